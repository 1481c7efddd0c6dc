/*
 * Gives random access to a data set that can only be inflated forward. The constructor inflates
 * the whole stream once to learn its size and find damage, then rewinds it; Read then moves a
 * window of inflated bytes forward and copies from it. A read before the window rewinds the stream
 * and inflates from its start again, so reads in rising order are the cheap ones. The window and
 * the stream's place must move together, or offsets would name the wrong bytes.
 */
#include "tarvicDicomInflatedBytes.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace tarvic
{
namespace
{

constexpr std::size_t WindowSize = 65536;
constexpr std::size_t InputSize = 65536;

} // namespace

/** The raw deflate stream of a file from an offset, inflated forward into the buffers given. */
class DicomInflatedBytes::Stream
{
public:
  Stream(const std::string & path, std::uint64_t start)
    : m_Start(start)
    , m_Input(InputSize)
  {
    m_File = std::fopen(path.c_str(), "rb");
    // Negative window bits: a raw deflate stream, without zlib's header, as the transfer syntax has it.
    m_Initialised = m_File != nullptr && inflateInit2(&m_Zlib, -MAX_WBITS) == Z_OK;
    // Restart seeks in the file and resets zlib, so it may run only once both are set up; the
    // order of the && keeps a null file from reaching it.
    m_Ready = m_Initialised && Restart();
  }

  ~Stream()
  {
    // Kept apart from m_Ready: when the first Restart fails, zlib's state is already allocated and
    // must still be released.
    if (m_Initialised)
    {
      inflateEnd(&m_Zlib);
    }
    if (m_File)
    {
      std::fclose(m_File);
    }
  }

  Stream(const Stream &) = delete;
  Stream & operator=(const Stream &) = delete;

  bool Ready() const { return m_Ready; }
  bool Ended() const { return m_Ended; }
  const std::string & Damage() const { return m_Damage; }

  /** Back to the start of the stream. */
  bool Restart()
  {
    m_Ended = false;
    m_Damage.clear();
    // Input buffered before the rewind belongs to another place in the file; dropping it makes the
    // next Inflate read afresh from m_Start.
    m_Zlib.next_in = nullptr;
    m_Zlib.avail_in = 0;
    // The reset keeps the raw-stream window bits given to inflateInit2.
    return fseeko(m_File, static_cast<off_t>(m_Start), SEEK_SET) == 0 && inflateReset(&m_Zlib) == Z_OK;
  }

  /** Inflates up to `capacity` bytes to `out`: how many, fewer at the end of the stream or where it
   *  is damaged (Damage() then says how). */
  std::size_t Inflate(unsigned char * out, std::size_t capacity)
  {
    m_Zlib.next_out = out;
    m_Zlib.avail_out = static_cast<uInt>(capacity);
    while (m_Zlib.avail_out > 0 && !m_Ended && m_Damage.empty())
    {
      if (m_Zlib.avail_in == 0)
      {
        const std::size_t read = std::fread(m_Input.data(), 1, m_Input.size(), m_File);
        if (read == 0)
        {
          m_Damage = "the file ends before its deflated data set does";
          break;
        }
        m_Zlib.next_in = m_Input.data();
        m_Zlib.avail_in = static_cast<uInt>(read);
      }
      const int status = inflate(&m_Zlib, Z_NO_FLUSH);
      if (status == Z_STREAM_END)
      {
        m_Ended = true;
      }
      else if (status != Z_OK)
      {
        m_Damage = std::string("its deflated data set cannot be inflated") +
                   (m_Zlib.msg ? std::string(": ") + m_Zlib.msg : "");
      }
    }
    // Bytes inflated before the end or the damage are counted too, so a short result can still
    // hold data.
    return capacity - m_Zlib.avail_out;
  }

private:
  std::FILE * m_File = nullptr;
  std::uint64_t m_Start = 0;
  z_stream m_Zlib{};
  bool m_Initialised = false;
  bool m_Ready = false;
  bool m_Ended = false;
  std::string m_Damage;
  std::vector<unsigned char> m_Input;
};

DicomInflatedBytes::DicomInflatedBytes(const std::string & path, std::uint64_t start, std::uint64_t limit)
  : m_Stream(std::make_unique<Stream>(path, start))
  , m_Window(WindowSize)
{
  if (!m_Stream->Ready())
  {
    m_Problem = "its deflated data set cannot be read";
    return;
  }
  // Its size, inflating it once whole.
  while (!m_Stream->Ended() && m_Stream->Damage().empty())
  {
    // Each round overwrites the window, as only the count matters here. m_WindowBytes stays 0, so
    // the first Read begins with NextWindow.
    m_Size += m_Stream->Inflate(m_Window.data(), m_Window.size());
    // Tested after each window, so a stream that inflates without bound is given up at most 65536
    // bytes past `limit`.
    if (m_Size > limit)
    {
      m_Problem = "its deflated data set inflates to more than " + std::to_string(limit) + " bytes, more than it can hold";
      return;
    }
  }
  m_Problem = m_Stream->Damage();
  if (m_Problem.empty() && !m_Stream->Restart())
  {
    m_Problem = "its deflated data set cannot be read";
  }
}

DicomInflatedBytes::~DicomInflatedBytes() = default;

bool DicomInflatedBytes::NextWindow()
{
  // The old window's length is added before it is replaced, which keeps m_WindowStart the inflated
  // offset of the window's first byte.
  m_WindowStart += m_WindowBytes;
  m_WindowBytes = m_Stream->Inflate(m_Window.data(), m_Window.size());
  return m_WindowBytes > 0;
}

bool DicomInflatedBytes::Read(std::uint64_t offset, void * out, std::size_t count)
{
  // Subtracting from m_Size, after `offset` is known not to exceed it, avoids the overflow that
  // `offset + count` could have.
  if (!IsOpen() || offset > m_Size || count > m_Size - offset)
  {
    return false;
  }
  if (offset < m_WindowStart)
  {
    if (!m_Stream->Restart())
    {
      return false;
    }
    // An empty window at 0 matches the rewound stream, so the next NextWindow yields the bytes
    // from offset 0.
    m_WindowStart = 0;
    m_WindowBytes = 0;
  }
  auto * bytes = static_cast<unsigned char *>(out);
  while (count > 0)
  {
    // Windows wholly before `offset` are inflated and passed over, since deflate data cannot be
    // entered midway.
    while (offset >= m_WindowStart + m_WindowBytes)
    {
      if (!NextWindow())
      {
        return false;
      }
    }
    const std::size_t at = static_cast<std::size_t>(offset - m_WindowStart);
    // A read may cross windows: 10 bytes at offset 65530 take 6 from the first full window and 4
    // from the next.
    const std::size_t taken = std::min(count, m_WindowBytes - at);
    std::memcpy(bytes, m_Window.data() + at, taken);
    bytes += taken;
    offset += taken;
    count -= taken;
  }
  return true;
}

} // namespace tarvic
