/*
 * Decodes lossless Huffman-coded JPEG of one component to samples of one or two bytes, and returns
 * false for whatever it does not handle. DecodeDicomJpegLossless walks the marker segments and
 * gathers the tables and the frame's parameters, both of which must precede the scan. DecodeScan
 * then unstuffs the entropy-coded data and cuts it at the restart markers, and DecodeRows rebuilds
 * the rows of each interval by adding coded differences to predictions from neighbouring samples.
 * Rows are written as they are decoded, so a false result may leave part of the output filled.
 */
#include "orvaDicomJpegLosslessDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orva
{
namespace
{

/** A Huffman table of DC (lossless) codes: a look-up of the codes up to LookBits bits long, the
 *  longer ones by their lengths' largest codes (T.81 F.2.2.3). */
struct HuffmanTable
{
  static constexpr int LookBits = 9;
  bool defined = false;
  std::uint8_t lookLength[1 << LookBits] = {}; ///< 0: a longer code
  std::uint8_t lookSymbol[1 << LookBits] = {};
  std::int32_t maxCode[17] = {};     ///< the largest code of each length, -1 where none
  std::int32_t valueOffset[17] = {}; ///< a code's value index less the code
  std::uint8_t values[256] = {};
};

/** Builds the table from its code counts by length (1 to 16) and values; false for counts that
 *  no prefix code has. */
bool BuildTable(const std::uint8_t * counts, const std::uint8_t * values, int total, HuffmanTable & table)
{
  // A later segment may define the same table again, so old look-ups must go. Clearing the lengths
  // is enough, as a symbol is read only where its length is not 0.
  std::fill(std::begin(table.lookLength), std::end(table.lookLength), std::uint8_t(0));
  std::memcpy(table.values, values, static_cast<std::size_t>(total));
  std::int32_t code = 0;
  int k = 0;
  for (int length = 1; length <= 16; ++length)
  {
    // Codes of one length are consecutive, so one offset maps them to their values. With two codes
    // of 2 bits (00, 01) and one of 3, the latter is 100: k is 2 and code 4, the offset -2, and
    // code 4 finds value 2.
    table.valueOffset[length] = k - code;
    for (int i = 0; i < counts[length - 1]; ++i, ++k, ++code)
    {
      // The code no longer fits its length: two codes of 1 bit use up 0 and 1, a third would be 2.
      if (code >= (1 << length))
      {
        return false;
      }
      if (length <= HuffmanTable::LookBits)
      {
        // A short code owns every entry that begins with it: code 5 of 7 bits has a shift of 2 and
        // fills entries 20 to 23.
        const int shift = HuffmanTable::LookBits - length;
        for (int j = 0; j < (1 << shift); ++j)
        {
          table.lookLength[(code << shift) + j] = static_cast<std::uint8_t>(length);
          table.lookSymbol[(code << shift) + j] = values[k];
        }
      }
    }
    // The bits compared with this are never negative, so -1 matches nothing.
    table.maxCode[length] = counts[length - 1] ? code - 1 : -1;
    code <<= 1;
  }
  table.defined = true;
  return true;
}

/** Reads the bits of entropy-coded data (unstuffed), most significant first; zeros past the end,
 *  counted so that a stream that runs out shows. */
class BitReader
{
public:
  BitReader(const std::uint8_t * begin, const std::uint8_t * end)
    : m_Next(begin)
    , m_End(end)
  {
  }

  /** At least 32 bits ready. */
  void Fill()
  {
    // Adds bytes while a whole one fits, ending with 57 to 64 bits. A sample takes at most 16 bits
    // of code and 15 extra bits, so one call for each sample is enough.
    while (m_Count <= 56)
    {
      std::uint64_t byte = 0;
      if (m_Next < m_End)
      {
        byte = *m_Next++;
      }
      else
      {
        ++m_Padding;
      }
      m_Bits |= byte << (56 - m_Count);
      m_Count += 8;
    }
  }

  /** The next Huffman-coded value of the table; -1 for a code it does not hold. */
  int Decode(const HuffmanTable & table)
  {
    const auto look = static_cast<std::uint32_t>(m_Bits >> (64 - HuffmanTable::LookBits));
    const int length = table.lookLength[look];
    if (length)
    {
      Skip(length);
      return table.lookSymbol[look];
    }
    // Longer codes are tried by rising length; the first length whose largest code is not below
    // the bits read is the right one, since the shorter codes are all numerically smaller
    // prefixes.
    for (int l = HuffmanTable::LookBits + 1; l <= 16; ++l)
    {
      const auto code = static_cast<std::int32_t>(m_Bits >> (64 - l));
      if (code <= table.maxCode[l])
      {
        Skip(l);
        return table.values[code + table.valueOffset[l]];
      }
    }
    return -1;
  }

  /** The next `n` bits (1 to 16). */
  std::uint32_t Take(int n)
  {
    // `n` must not be 0, as a shift by 64 is undefined; Difference returns before that for
    // category 0.
    const auto value = static_cast<std::uint32_t>(m_Bits >> (64 - n));
    Skip(n);
    return value;
  }

  /** Whether more bits were taken than the data holds. */
  bool Overrun() const { return std::size_t(m_Padding) * 8 > std::size_t(m_Count); }

private:
  void Skip(int n)
  {
    m_Bits <<= n;
    m_Count -= n;
  }

  const std::uint8_t * m_Next;
  const std::uint8_t * m_End;
  // The unread bits stand at the top, the next one highest, with zeros below the m_Count valid
  // ones.
  std::uint64_t m_Bits = 0;
  int m_Count = 0;
  // Zero bytes added past the end. They are the last bits in, so they are still untouched while at
  // least that many bits remain: with 3 added, 24 bits left is fine, but 20 left means that 4 of
  // them were used.
  unsigned int m_Padding = 0;
};

/** The difference coded by category `ssss` and its extra bits (T.81 H.1.2.2 and F.1.2.1.1). */
inline std::int32_t Difference(BitReader & bits, int ssss)
{
  if (ssss == 0)
  {
    return 0;
  }
  if (ssss == 16)
  {
    // No extra bits follow this category. The sign does not matter, as DecodeRows keeps 16 bits,
    // where 32768 and -32768 are the same.
    return 32768;
  }
  const auto value = static_cast<std::int32_t>(bits.Take(ssss));
  // The lower half of the values stands for negative differences: in category 3, 4 to 7 mean
  // themselves and 0 to 3 mean -7 to -4, so 2 gives 2 - 8 + 1 = -5.
  return value < (1 << (ssss - 1)) ? value - (1 << ssss) + 1 : value;
}

/** What the frame header and the scan header say. */
struct Frame
{
  unsigned int precision = 0;
  unsigned int rows = 0;
  unsigned int columns = 0;
  int component = -1;
  // Counted in samples; 0 when the stream has no restarts.
  unsigned int restartInterval = 0;
  int predictor = 0;
  // The number of low bits left out of the coded samples; DecodeRows shifts the values back up by
  // it.
  unsigned int pointTransform = 0;
  int table = 0;
};

// JPEG segments store the high byte first: 02 00 gives 512.
unsigned int Get16(const std::uint8_t * bytes)
{
  return unsigned(bytes[0]) << 8 | bytes[1];
}

/** Decodes rows [first, last) from one restart interval's entropy-coded data. */
bool DecodeRows(const Frame & frame, const HuffmanTable & table, const std::uint8_t * begin, const std::uint8_t * end,
                unsigned int first, unsigned int last, std::vector<std::int32_t> & above, std::vector<std::int32_t> & row,
                const DicomJpegLosslessLayout & layout, void * out)
{
  BitReader bits(begin, end);
  const unsigned int columns = frame.columns;
  // The middle of the coded range, 2048 for 12 bits without a point transform. The scan check
  // keeps the transform below the precision, so the shift is not negative.
  const std::int32_t initial = 1 << (frame.precision - frame.pointTransform - 1);
  const unsigned int shift = frame.pointTransform;
  for (unsigned int y = first; y < last; ++y)
  {
    for (unsigned int x = 0; x < columns; ++x)
    {
      bits.Fill();
      const int ssss = bits.Decode(table);
      if (ssss < 0 || ssss > 16)
      {
        return false;
      }
      std::int32_t prediction;
      // The first row of an interval predicts from the left whatever the predictor, so what an
      // earlier interval left in `above` is not used.
      if (y == first)
      {
        prediction = x == 0 ? initial : row[x - 1];
      }
      else if (x == 0)
      {
        prediction = above[0];
      }
      else
      {
        const std::int32_t a = row[x - 1];
        const std::int32_t b = above[x];
        const std::int32_t c = above[x - 1];
        switch (frame.predictor)
        {
          case 1:
            prediction = a;
            break;
          case 2:
            prediction = b;
            break;
          case 3:
            prediction = c;
            break;
          case 4:
            prediction = a + b - c;
            break;
          case 5:
            // The shift rounds down where a division would round towards zero: -3 becomes -2, not
            // -1.
            prediction = a + ((b - c) >> 1);
            break;
          case 6:
            prediction = b + ((a - c) >> 1);
            break;
          // Predictor 7, the only one left, as the scan check admits 1 to 7.
          default:
            prediction = (a + b) >> 1;
            break;
        }
      }
      // Sums wrap modulo 65536 at every precision: prediction 5 and difference -7 give 65534.
      row[x] = (prediction + Difference(bits, ssss)) & 0xffff;
    }
    const std::size_t at = std::size_t(y) * columns;
    if (layout.bytesPerSample == 1)
    {
      auto * target = static_cast<std::uint8_t *>(out) + at;
      for (unsigned int x = 0; x < columns; ++x)
      {
        target[x] = static_cast<std::uint8_t>(row[x] << shift);
      }
    }
    else
    {
      // Written bytewise, low byte first, so the output is little-endian on any host and `out`
      // needs no alignment.
      auto * target = static_cast<std::uint8_t *>(out) + 2 * at;
      for (unsigned int x = 0; x < columns; ++x)
      {
        const auto value = static_cast<std::uint16_t>(row[x] << shift);
        target[2 * x] = static_cast<std::uint8_t>(value);
        target[2 * x + 1] = static_cast<std::uint8_t>(value >> 8);
      }
    }
    // The finished row becomes the one above; the older one is overwritten next.
    above.swap(row);
  }
  // Past the end the reader supplies zeros, so a stream that is too short shows only here, after
  // the interval's rows are written.
  return !bits.Overrun();
}

/** Decodes the scan whose entropy-coded data begins at `at`; sets `at` to the marker after it. */
bool DecodeScan(const Frame & frame, const HuffmanTable & table, const std::uint8_t * data, std::size_t size,
                std::size_t & at, const DicomJpegLosslessLayout & layout, void * out)
{
  // The data unstuffed, cut at its restart markers.
  std::vector<std::uint8_t> clean;
  clean.reserve(size - at);
  // Offsets into `clean`, one more than there are intervals: interval i runs from entry i to entry
  // i + 1.
  std::vector<std::size_t> intervals{ 0 };
  while (at < size)
  {
    const std::uint8_t byte = data[at];
    if (byte != 0xff)
    {
      clean.push_back(byte);
      ++at;
      continue;
    }
    if (at + 1 >= size)
    {
      return false;
    }
    const std::uint8_t next = data[at + 1];
    // ff 00 stands for a data byte ff; the 00 is dropped.
    if (next == 0x00)
    {
      clean.push_back(0xff);
      at += 2;
    }
    else if (next >= 0xd0 && next <= 0xd7)
    {
      intervals.push_back(clean.size());
      at += 2;
    }
    else if (next == 0xff)
    {
      ++at; // fill bytes before a marker
    }
    else
    {
      // Another marker ends the scan. `at` stays on its ff, where the caller's loop expects to go
      // on.
      break;
    }
  }
  intervals.push_back(clean.size());

  const unsigned int rowsPerInterval = frame.restartInterval ? frame.restartInterval / frame.columns : frame.rows;
  // The number of intervals must match the rows: a restart interval of 1024 with 512 columns
  // covers 2 rows, so 5 rows need 3 intervals, the last one shorter. An image without rows is
  // refused before the division.
  if (rowsPerInterval == 0 || intervals.size() - 1 != (frame.rows + rowsPerInterval - 1) / rowsPerInterval)
  {
    return false;
  }
  std::vector<std::int32_t> above(frame.columns);
  std::vector<std::int32_t> row(frame.columns);
  for (std::size_t i = 0; i + 1 < intervals.size(); ++i)
  {
    const auto first = static_cast<unsigned int>(i * rowsPerInterval);
    const unsigned int last = std::min(frame.rows, first + rowsPerInterval);
    if (!DecodeRows(frame, table, clean.data() + intervals[i], clean.data() + intervals[i + 1], first, last, above, row,
                    layout, out))
    {
      return false;
    }
  }
  return true;
}

} // namespace

// `out` must have room for the layout's rows * columns * bytesPerSample bytes. The stream's own
// size is compared with the layout before any row is written.
bool DecodeDicomJpegLossless(const unsigned char * data, std::size_t size, const DicomJpegLosslessLayout & layout,
                             void * out)
{
  if (size < 4 || data[0] != 0xff || data[1] != 0xd8 || layout.bytesPerSample < 1 || layout.bytesPerSample > 2)
  {
    return false;
  }
  HuffmanTable tables[4];
  Frame frame;
  bool framed = false;
  bool scanned = false;
  std::size_t at = 2;
  for (;;)
  {
    if (at >= size || data[at] != 0xff)
    {
      return false;
    }
    while (at < size && data[at] == 0xff)
    {
      ++at;
    }
    if (at >= size)
    {
      return false;
    }
    const std::uint8_t marker = data[at++];
    if (marker == 0xd9) // end of image
    {
      return scanned;
    }
    // These markers have no length field and do not belong between segments; the others need two
    // bytes for theirs.
    if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7) || at + 2 > size)
    {
      return false;
    }
    const unsigned int length = Get16(data + at);
    if (length < 2 || at + length > size)
    {
      return false;
    }
    const std::uint8_t * segment = data + at + 2;
    // The length counts its own two bytes.
    const unsigned int bytes = length - 2;
    // Moved on before the segment is handled, so for a scan header `at` is already at the first
    // entropy-coded byte.
    at += length;
    if (marker == 0xc3) // the lossless frame, Huffman coded
    {
      // Six bytes for the frame and three for its one component.
      if (framed || bytes != 9 || segment[5] != 1)
      {
        return false;
      }
      frame.precision = segment[0];
      frame.rows = Get16(segment + 1);
      frame.columns = Get16(segment + 3);
      frame.component = segment[6];
      framed = true;
      // The stream may hold more bits than the header says, up to the sample's size: 16 passes for
      // 12 stored in two bytes. Zero columns must be refused here because the restart interval is
      // later divided by them.
      if (frame.precision < layout.bitsStored || frame.precision < 2 || frame.precision > 8 * layout.bytesPerSample ||
          frame.rows != layout.rows || frame.columns != layout.columns || frame.columns == 0)
      {
        return false;
      }
    }
    else if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4) // another process
    {
      return false;
    }
    else if (marker == 0xc4) // Huffman tables
    {
      unsigned int k = 0;
      while (k < bytes)
      {
        // One segment may hold several tables, each with a byte of class and number, 16 counts and
        // the values: 12 values make 29 bytes. Only class 0 and numbers 0 to 3 are accepted.
        if (k + 17 > bytes || (segment[k] >> 4) != 0 || (segment[k] & 15) > 3)
        {
          return false;
        }
        const std::uint8_t * counts = segment + k + 1;
        int total = 0;
        for (int i = 0; i < 16; ++i)
        {
          total += counts[i];
        }
        if (total > 256 || k + 17 + unsigned(total) > bytes ||
            !BuildTable(counts, segment + k + 17, total, tables[segment[k] & 15]))
        {
          return false;
        }
        k += 17 + unsigned(total);
      }
    }
    else if (marker == 0xdd) // restart interval
    {
      if (bytes != 2)
      {
        return false;
      }
      frame.restartInterval = Get16(segment);
      // The interval may come before the frame, when the columns are still unknown; the scan check
      // tests it again. DecodeScan needs intervals of whole rows.
      if (framed && frame.restartInterval % frame.columns != 0)
      {
        return false;
      }
    }
    else if (marker == 0xda) // the scan
    {
      if (!framed || scanned || bytes != 6 || segment[0] != 1 || segment[1] != frame.component)
      {
        return false;
      }
      frame.table = segment[2] >> 4;
      frame.predictor = segment[3];
      frame.pointTransform = segment[5] & 15;
      if (frame.table > 3 || !tables[frame.table].defined || frame.predictor < 1 || frame.predictor > 7 ||
          frame.pointTransform >= frame.precision || frame.restartInterval % frame.columns != 0)
      {
        return false;
      }
      // Moves `at` past the entropy-coded data, to the marker that the loop reads next.
      if (!DecodeScan(frame, tables[frame.table], data, size, at, layout, out))
      {
        return false;
      }
      scanned = true;
    }
    // Other segments (application data, comments, ...) are skipped.
  }
}

} // namespace orva
