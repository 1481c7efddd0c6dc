/*
 * Serves a file through one buffer that holds the bytes from m_BufferStart to m_BufferStart +
 * m_End, with m_At as the next one to take. Refill moves this window forward once it is used up,
 * and Seek only places it, leaving the reading to the next Refill.
 */
#include "tarvicFileCursor.h"

#include "tarvicMeshFileDamage.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tarvic::meshfile
{
namespace
{

constexpr std::size_t BufferSize = 64 * 1024;

} // namespace

FileCursor::FileCursor(const std::string & path)
  : m_Path(path)
  , m_File(path, std::ios::binary)
  , m_Buffer(BufferSize)
{
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (!m_File || error)
  {
    throw MeshFileDamage("it cannot be opened for reading");
  }
  m_Size = size;
}

bool FileCursor::Refill()
{
  // Adding m_End before it is cleared keeps Position unchanged, since a refill happens with m_At
  // at m_End.
  m_BufferStart += m_End;
  m_At = 0;
  m_End = 0;
  if (m_BufferStart >= m_Size)
  {
    return false;
  }
  // A short read at the file's end sets failbit, which would make later seeks fail.
  m_File.clear();
  m_File.seekg(static_cast<std::streamoff>(m_BufferStart));
  m_File.read(m_Buffer.data(), static_cast<std::streamsize>(m_Buffer.size()));
  m_End = static_cast<std::size_t>(std::max<std::streamsize>(m_File.gcount(), 0));
  return m_End > 0;
}

std::size_t FileCursor::Read(char * out, std::size_t count)
{
  std::size_t taken = 0;
  while (taken < count && (m_At < m_End || Refill()))
  {
    const std::size_t run = std::min(count - taken, m_End - m_At);
    std::memcpy(out + taken, m_Buffer.data() + m_At, run);
    m_At += run;
    taken += run;
  }
  return taken;
}

void FileCursor::Seek(std::uint64_t position)
{
  position = std::min(position, m_Size);
  if (position >= m_BufferStart && position <= m_BufferStart + m_End)
  {
    m_At = static_cast<std::size_t>(position - m_BufferStart);
    return;
  }
  m_BufferStart = position;
  m_At = 0;
  m_End = 0;
}

} // namespace tarvic::meshfile
