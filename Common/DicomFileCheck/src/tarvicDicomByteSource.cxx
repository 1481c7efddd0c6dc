/*
 * Serves reads at arbitrary offsets of a file from one buffered window, which is refilled only
 * when an offset falls outside it. A file that is not regular or cannot be opened leaves m_File
 * null, and Read then refuses.
 */
#include "tarvicDicomByteSource.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace tarvic
{
namespace
{
/** Bytes read at once: more than most headers, little beside a slice's pixels. */
constexpr std::size_t WindowSize = 16384;
} // namespace

DicomFileBytes::DicomFileBytes(const std::string & path)
  : m_Window(WindowSize)
{
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
  {
    return;
  }
  m_Size = std::filesystem::file_size(path, error);
  if (error)
  {
    return;
  }
  m_File = std::fopen(path.c_str(), "rb");
}

DicomFileBytes::~DicomFileBytes()
{
  if (m_File)
  {
    std::fclose(m_File);
  }
}

bool DicomFileBytes::Read(std::uint64_t offset, void * out, std::size_t count)
{
  // Subtracting instead of adding keeps a huge offset from wrapping round: of 100 bytes, offset 90
  // admits a count of 10 but not 11.
  if (!m_File || offset > m_Size || count > m_Size - offset)
  {
    return false;
  }
  auto * bytes = static_cast<unsigned char *>(out);
  while (count > 0)
  {
    if (offset < m_WindowStart || offset >= m_WindowStart + m_WindowBytes)
    {
      if (fseeko(m_File, static_cast<off_t>(offset), SEEK_SET) != 0)
      {
        return false;
      }
      m_WindowStart = offset;
      // Longer reads go round the loop: 20000 bytes from offset 0 take 16384, then 3616.
      m_WindowBytes = std::fread(m_Window.data(), 1, m_Window.size(), m_File);
      if (m_WindowBytes == 0)
      {
        return false;
      }
    }
    const std::size_t at = static_cast<std::size_t>(offset - m_WindowStart);
    const std::size_t taken = std::min(count, m_WindowBytes - at);
    std::memcpy(bytes, m_Window.data() + at, taken);
    bytes += taken;
    offset += taken;
    count -= taken;
  }
  return true;
}

} // namespace tarvic
