#ifndef tarvicXmlArrayBytes_h
#define tarvicXmlArrayBytes_h

#include "tarvicCompressedBlock.h"
#include "tarvicFileCursor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvic::meshfile
{

/** How the binary data of a VTK XML file is laid out: the attributes of its VTKFile element. */
struct XmlBinaryLayout
{
  bool bigEndian = false;
  std::uint64_t headerBytes = 4; ///< UInt32 or UInt64 header words
  bool compressed = false;
  BlockCompressor compressor = BlockCompressor::ZLib;
};

/** The decoded bytes of one binary data array of a VTK XML file, read through once: from an
 *  inline base64 text or from the appended data (raw or base64), after the header that gives their
 *  length (or, compressed, their blocks and the size of each), with compressed blocks decompressed
 *  as they are read (CompressedBlock). Every length is checked against the bytes the
 *  file holds before anything is read, and every block must decompress to its size. Throws
 *  MeshFileDamage naming `array` (in messages: "the DataArray \"offsets\" of piece 0") and the
 *  place. */
class XmlArrayBytes
{
public:
  XmlArrayBytes(const std::string & path, std::uint64_t start, bool base64, const XmlBinaryLayout & layout,
                const std::string & array);

  /** The bytes the header promises. */
  std::uint64_t Size() const { return m_Size; }
  /** Takes up to `count` bytes; fewer only after the last. */
  std::size_t Read(unsigned char * out, std::size_t count);

private:
  // The encoded bytes, from the file as they are (raw) or decoded from base64 in runs of groups.
  std::size_t ReadEncoded(unsigned char * out, std::size_t count);
  /** Ends a base64 run: the next bytes begin a new group of four characters. */
  void EndRun();
  std::uint64_t HeaderWord();
  std::uint64_t EncodedLeft() const;
  void ReadHeader();
  bool NextBlock();
  [[noreturn]] void Damage(const std::string & problem) const;

  FileCursor m_File;
  bool m_Base64;
  XmlBinaryLayout m_Layout;
  std::string m_Array;
  std::uint64_t m_Size = 0;
  std::uint64_t m_Given = 0;
  // base64: the bytes of the group decoded last that are not yet taken
  unsigned char m_Group[3] = {};
  int m_GroupBytes = 0;
  int m_GroupTaken = 0;
  bool m_RunEnded = false;
  // compressed blocks
  std::vector<std::uint64_t> m_BlockSizes; ///< compressed sizes
  std::uint64_t m_BlockSize = 0;
  std::uint64_t m_LastBlockSize = 0;
  std::size_t m_Block = 0; ///< the next block
  std::unique_ptr<CompressedBlock> m_Current;
  std::uint64_t m_CurrentLeft = 0; ///< bytes of the current block not yet given
};

} // namespace tarvic::meshfile

#endif
