#ifndef tarvicHeaderBytes_h
#define tarvicHeaderBytes_h

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tarvic
{
namespace imagecheck
{

/** Reads the numbers of a binary header (at least as long as the offsets read) in its own byte order. */
class HeaderBytes
{
public:
  HeaderBytes(const std::vector<unsigned char> & bytes, bool swap)
    : m_Bytes(bytes)
    , m_Swap(swap)
  {
  }

  template <typename T>
  T Get(std::size_t offset) const
  {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, m_Bytes.data() + offset, sizeof(T));
    if (m_Swap)
    {
      std::reverse(raw, raw + sizeof(T));
    }
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
  }

  /** A whole number of `size` bytes (2, 4 or 8). */
  std::int64_t Whole(std::size_t offset, std::size_t size) const
  {
    return size == 2 ? Get<std::int16_t>(offset) : (size == 4 ? Get<std::int32_t>(offset) : Get<std::int64_t>(offset));
  }

  /** A real number of `size` bytes (4 or 8). */
  double Real(std::size_t offset, std::size_t size) const
  {
    return size == 4 ? static_cast<double>(Get<float>(offset)) : Get<double>(offset);
  }

private:
  const std::vector<unsigned char> & m_Bytes;
  bool m_Swap;
};

} // namespace imagecheck
} // namespace tarvic

#endif
