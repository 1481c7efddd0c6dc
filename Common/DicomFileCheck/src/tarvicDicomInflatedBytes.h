#ifndef tarvicDicomInflatedBytes_h
#define tarvicDicomInflatedBytes_h

#include "tarvicDicomByteSource.h"

#include <memory>

namespace tarvic
{

/** The data set of a file of the Deflated Explicit VR Little Endian transfer syntax: the bytes that
 *  the raw deflate stream from `start` of the file inflates to, read at offsets of that inflated
 *  data set. The stream is inflated once whole when the source is made, to learn its size (nothing
 *  of it kept), then again as the reads go forward through it (a read behind the last begins the
 *  inflating anew). A stream that is damaged, ends early, or inflates to more than `limit` bytes
 *  leaves the source closed, Problem() saying why. */
class DicomInflatedBytes : public DicomWindowedBytes
{
public:
  DicomInflatedBytes(const std::string & path, std::uint64_t start, std::uint64_t limit);
  ~DicomInflatedBytes() override;
  DicomInflatedBytes(const DicomInflatedBytes &) = delete;
  DicomInflatedBytes & operator=(const DicomInflatedBytes &) = delete;

  bool IsOpen() const override { return m_Problem.empty(); }
  std::uint64_t Size() const override { return m_Size; }
  /** Why the data set cannot be inflated, or an empty text. */
  const std::string & Problem() const { return m_Problem; }

private:
  class Stream;
  bool MoveWindowTo(std::uint64_t offset) override;
  /** Inflates the next window's bytes; false at the end of the stream or on damage. */
  bool NextWindow();

  std::unique_ptr<Stream> m_Stream;
  std::string m_Problem;
  std::uint64_t m_Size = 0;
};

} // namespace tarvic

#endif
