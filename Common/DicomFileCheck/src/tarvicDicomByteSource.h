#ifndef tarvicDicomByteSource_h
#define tarvicDicomByteSource_h

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tarvic
{

/** Reads bytes of a file at given offsets through a small window, so a walk over a file's headers
 *  that skips its pixel data reads only the headers. */
class DicomByteSource
{
public:
  explicit DicomByteSource(const std::string & path);
  ~DicomByteSource();
  DicomByteSource(const DicomByteSource &) = delete;
  DicomByteSource & operator=(const DicomByteSource &) = delete;

  bool IsOpen() const { return m_File != nullptr; }
  std::uint64_t Size() const { return m_Size; }
  /** Copies `count` bytes at `offset` to `out`; false when they do not all lie in the file. */
  bool Read(std::uint64_t offset, void * out, std::size_t count);

private:
  std::FILE * m_File = nullptr;
  std::uint64_t m_Size = 0;
  std::vector<unsigned char> m_Window;
  std::uint64_t m_WindowStart = 0;
  std::size_t m_WindowBytes = 0;
};

} // namespace tarvic

#endif
