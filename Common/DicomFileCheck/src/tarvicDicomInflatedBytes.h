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
class DicomInflatedBytes : public DicomByteSource
{
public:
  DicomInflatedBytes(const std::string & path, std::uint64_t start, std::uint64_t limit);
  ~DicomInflatedBytes() override;
  DicomInflatedBytes(const DicomInflatedBytes &) = delete;
  DicomInflatedBytes & operator=(const DicomInflatedBytes &) = delete;

  bool IsOpen() const override { return m_Problem.empty(); }
  std::uint64_t Size() const override { return m_Size; }
  bool Read(std::uint64_t offset, void * out, std::size_t count) override;
  /** Why the data set cannot be inflated, or an empty text. */
  const std::string & Problem() const { return m_Problem; }

private:
  class Stream;
  /** Inflates the next window's bytes; false at the end of the stream or on damage. */
  bool NextWindow();

  std::unique_ptr<Stream> m_Stream;
  std::string m_Problem;
  std::uint64_t m_Size = 0;
  std::vector<unsigned char> m_Window;
  std::uint64_t m_WindowStart = 0;
  std::size_t m_WindowBytes = 0;
};

} // namespace tarvic

#endif
