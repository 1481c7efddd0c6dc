/*
 * Turns the byte-run segments of one frame into native samples. The header is checked first: the
 * segment count must match the layout and the offsets must rise within the frame, so that each
 * segment's range is known before a byte is decoded. Each segment then supplies one byte position
 * of one sample for all pixels, and is scattered to its place by a start address and a stride. The
 * first problem found ends the work and is returned as text.
 */
#include "orvaDicomRleDecoder.h"

#include <cstdint>
#include <cstring>

namespace orva
{
namespace
{

/** The RLE header: the number of segments and the offsets of up to 15 of them, 32-bit little endian. */
constexpr std::size_t HeaderBytes = 64;
// The count and 15 offsets of 4 bytes each fill the 64 header bytes exactly.
constexpr std::size_t MaxSegments = 15;

// Assembles the value byte by byte, so neither the host's byte order nor the alignment of `bytes`
// matters.
std::uint32_t Get32(const unsigned char * bytes)
{
  return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
         std::uint32_t(bytes[3]) << 24;
}

/** Decodes the byte-run segment in [begin, end) of the frame (`first`: the frame's first byte, for
 *  the messages) to `count` bytes at out, out + stride, ... Returns the problem, or an empty text. */
std::string DecodeSegment(const unsigned char * first, std::size_t begin, std::size_t end, unsigned int segment,
                          unsigned char * out, std::size_t count, std::size_t stride)
{
  const std::string name = "segment " + std::to_string(segment + 1);
  const auto tooLong = [&](std::size_t length, std::size_t at) {
    return name + " gives more than the " + std::to_string(count) + " bytes it must give: a run of " +
           std::to_string(length) + " bytes at byte " + std::to_string(at) + " goes past them";
  };
  std::size_t at = begin;
  std::size_t done = 0;
  // Stops as soon as `count` bytes are out, wherever the segment ends; a count of 0 reads nothing
  // and succeeds.
  while (done < count)
  {
    if (at >= end)
    {
      return name + " gives only " + std::to_string(done) + " of the " + std::to_string(count) +
             " bytes it must give before it ends at byte " + std::to_string(end);
    }
    // The sign selects the kind of run: byte 0x02 is 2 and copies the next 3 bytes, byte 0xFE is
    // -2 and repeats the next byte 1 + 2 = 3 times.
    const auto code = static_cast<signed char>(first[at]);
    if (code >= 0) // the next code + 1 bytes as they are
    {
      const std::size_t length = std::size_t(code) + 1;
      // Here at < end, so the subtraction cannot wrap; it gives the bytes left after the control
      // byte.
      if (length > end - at - 1)
      {
        return name + " ends inside a run of " + std::to_string(length) + " bytes at byte " + std::to_string(at);
      }
      // Tested before writing, since a longer run would land outside this segment's share of
      // `out`.
      if (length > count - done)
      {
        return tooLong(length, at);
      }
      const unsigned char * from = first + at + 1;
      unsigned char * to = out + done * stride;
      if (stride == 1)
      {
        std::memcpy(to, from, length);
      }
      else
      {
        for (std::size_t i = 0; i < length; ++i)
        {
          to[i * stride] = from[i];
        }
      }
      at += 1 + length;
      done += length;
    }
    else if (code != -128) // the next byte 1 - code times; -128 is no run at all
    {
      const std::size_t length = std::size_t(1 - code);
      if (at + 1 >= end)
      {
        return name + " ends inside a run of " + std::to_string(length) + " bytes at byte " + std::to_string(at);
      }
      if (length > count - done)
      {
        return tooLong(length, at);
      }
      const unsigned char value = first[at + 1];
      unsigned char * to = out + done * stride;
      if (stride == 1)
      {
        std::memset(to, value, length);
      }
      else
      {
        for (std::size_t i = 0; i < length; ++i)
        {
          to[i * stride] = value;
        }
      }
      at += 2;
      done += length;
    }
    else
    {
      // Yields no output but still moves on, so a segment of such bytes alone reaches `end` and is
      // reported as too short.
      ++at;
    }
  }
  return std::string();
}

} // namespace

std::string DecodeDicomRle(const unsigned char * frame, std::size_t size, const DicomRleLayout & layout, void * out)
{
  if (size < HeaderBytes)
  {
    return "its RLE header needs " + std::to_string(HeaderBytes) + " bytes, the frame holds " + std::to_string(size);
  }
  const std::size_t bytes = layout.bytesPerSample;
  const std::size_t samples = layout.samplesPerPixel;
  const std::size_t expected = samples * bytes;
  const std::uint32_t segments = Get32(frame);
  // The limit on `expected` also keeps the offsets within their array.
  if (segments != expected || expected > MaxSegments)
  {
    return "its RLE header announces " + std::to_string(segments) + " segments, where " + std::to_string(samples) +
           " samples of " + std::to_string(bytes) + " bytes need " + std::to_string(expected);
  }
  std::size_t offsets[MaxSegments + 1];
  for (std::size_t s = 0; s < segments; ++s)
  {
    offsets[s] = Get32(frame + 4 * (s + 1));
    // Offsets must rise strictly, so each segment has at least one byte and DecodeSegment gets
    // begin < end.
    const std::size_t floor = s == 0 ? HeaderBytes : offsets[s - 1] + 1;
    if (offsets[s] < floor || offsets[s] >= size)
    {
      return "its RLE header puts segment " + std::to_string(s + 1) + " at byte " + std::to_string(offsets[s]) +
             (offsets[s] >= size
                ? ", past the frame's " + std::to_string(size) + " bytes"
                : ", before the end of " + (s == 0 ? std::string("the header") : "segment " + std::to_string(s)));
    }
  }
  // The extra entry closes the last segment, which has no following offset to end it.
  offsets[segments] = size;
  const std::size_t pixels = std::size_t(layout.rows) * layout.columns;
  auto * target = static_cast<unsigned char *>(out);
  for (std::size_t sample = 0; sample < samples; ++sample)
  {
    for (std::size_t b = 0; b < bytes; ++b) // the most significant byte first, as the segments come
    {
      const std::size_t segment = sample * bytes + b;
      const std::size_t little = bytes - 1 - b;
      // With 3 samples of 2 bytes, segment 3 is the low byte of sample 1 (b = 1, little = 0):
      // interleaved it starts at byte 2 with stride 6, planar with 100 pixels at byte 200 with
      // stride 2.
      unsigned char * start = layout.planar ? target + sample * pixels * bytes + little : target + sample * bytes + little;
      const std::size_t stride = layout.planar ? bytes : expected;
      const std::string problem = DecodeSegment(frame, offsets[segment], offsets[segment + 1],
                                                static_cast<unsigned int>(segment), start, pixels, stride);
      if (!problem.empty())
      {
        return problem;
      }
    }
  }
  return std::string();
}

} // namespace orva
