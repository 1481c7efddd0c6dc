#ifndef tarvicFileCursor_h
#define tarvicFileCursor_h

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace tarvic::meshfile
{

/** Reads a file byte by byte or in runs through a buffer of its own, from wherever it is placed:
 *  the checks walk files of any size without holding them. */
class FileCursor
{
public:
  /** Opens the file; throws MeshFileDamage when it cannot be read. */
  explicit FileCursor(const std::string & path);

  const std::string & Path() const { return m_Path; }
  std::uint64_t Size() const { return m_Size; }
  /** The byte that the next Get reads, counted from 0. */
  std::uint64_t Position() const { return m_BufferStart + m_At; }
  bool AtEnd() { return Peek() < 0; }

  /** The next byte (0 to 255) without taking it, or -1 at the end of the file. */
  int Peek() { return m_At < m_End || Refill() ? static_cast<unsigned char>(m_Buffer[m_At]) : -1; }
  /** The next byte, taken, or -1 at the end of the file. */
  int Get()
  {
    const int c = Peek();
    m_At += c >= 0 ? 1 : 0;
    return c;
  }
  /** Takes up to `count` bytes into `out`: the number taken, fewer only at the end of the file. */
  std::size_t Read(char * out, std::size_t count);
  /** Places the cursor at `position` (at most the file's size). */
  void Seek(std::uint64_t position);

private:
  bool Refill();

  std::string m_Path;
  std::ifstream m_File;
  std::uint64_t m_Size = 0;
  std::vector<char> m_Buffer;
  std::uint64_t m_BufferStart = 0;
  std::size_t m_At = 0;
  std::size_t m_End = 0;
};

} // namespace tarvic::meshfile

#endif
