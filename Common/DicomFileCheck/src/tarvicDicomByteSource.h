#ifndef tarvicDicomByteSource_h
#define tarvicDicomByteSource_h

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tarvic
{

/** Bytes of a DICOM file, or of a part of it, read at given offsets. */
class DicomByteSource
{
public:
  virtual ~DicomByteSource() = default;

  virtual bool IsOpen() const = 0;
  virtual std::uint64_t Size() const = 0;
  /** Copies `count` bytes at `offset` to `out`; false when they do not all lie in the source. */
  virtual bool Read(std::uint64_t offset, void * out, std::size_t count) = 0;
};

/** Reads bytes of a file at given offsets through a small window, so a walk over a file's headers
 *  that skips its pixel data reads only the headers. */
class DicomFileBytes : public DicomByteSource
{
public:
  explicit DicomFileBytes(const std::string & path);
  ~DicomFileBytes() override;
  DicomFileBytes(const DicomFileBytes &) = delete;
  DicomFileBytes & operator=(const DicomFileBytes &) = delete;

  bool IsOpen() const override { return m_File != nullptr; }
  std::uint64_t Size() const override { return m_Size; }
  bool Read(std::uint64_t offset, void * out, std::size_t count) override;

private:
  std::FILE * m_File = nullptr;
  std::uint64_t m_Size = 0;
  std::vector<unsigned char> m_Window;
  std::uint64_t m_WindowStart = 0;
  std::size_t m_WindowBytes = 0;
};

} // namespace tarvic

#endif
