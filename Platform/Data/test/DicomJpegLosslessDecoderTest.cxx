// Our lossless JPEG decoder gives what GDCM's JPEG codec gives for the same frames, for every
// predictor, point transforms, restart intervals and precisions from 2 to 16 bits, and leaves to
// GDCM (false) every frame it does not decode whole, without reading outside it. Frames that GDCM
// itself encodes are read through the whole series reader in DicomSliceReaderTest.
#include "orvaDicomJpegLosslessDecoder.h"

#include "OrvaDicomTesting.h"

#include <gdcmImage.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

/** Writes entropy-coded bits, a 0 byte stuffed after each 0xff. */
class BitWriter
{
public:
  explicit BitWriter(Bytes & out)
    : m_Out(out)
  {
  }
  // Sends the low `count` bits, highest first, so Put(5, 3) writes 1, 0, 1. A count of 0 writes
  // nothing.
  void Put(std::uint32_t bits, int count)
  {
    for (int i = count - 1; i >= 0; --i)
    {
      m_Byte = static_cast<unsigned char>(m_Byte << 1 | ((bits >> i) & 1));
      if (++m_Count == 8)
      {
        Flush();
      }
    }
  }
  /** Pads the last byte with 1 bits. */
  void Align()
  {
    // At a byte boundary this adds nothing. After 3 bits it adds five, and a byte that comes out
    // as 0xff still gets its stuffed 0 through Flush.
    while (m_Count != 0)
    {
      Put(1, 1);
    }
  }

private:
  void Flush()
  {
    m_Out.push_back(m_Byte);
    // Inside the scan a 0xff followed by a nonzero byte reads as a marker; the 0 tells the decoder
    // that this one is data.
    if (m_Byte == 0xff)
    {
      m_Out.push_back(0);
    }
    m_Byte = 0;
    m_Count = 0;
  }
  // The caller's own vector, which the caller also appends markers to. That is in order only right
  // after Align, since pending bits sit in m_Byte and not yet here.
  Bytes & m_Out;
  unsigned char m_Byte = 0;
  int m_Count = 0;
};

// The tests fill this by position, so the order of the members matters: { 13, 9, 16, 7, 0, 2 } is
// 13 columns, 9 rows, 16 bits, predictor 7, no point transform, a restart every 2 rows.
struct Encoding
{
  unsigned int columns, rows, precision;
  int predictor = 1;
  unsigned int pointTransform = 0;
  unsigned int restartRows = 0; ///< 0: no restart intervals
};

// High byte first, as JPEG stores its numbers: 300 becomes 0x01 0x2c. Bits above the sixteenth are
// dropped.
void Put16(Bytes & out, unsigned int value)
{
  out.push_back(static_cast<unsigned char>(value >> 8));
  out.push_back(static_cast<unsigned char>(value));
}

/** A lossless JPEG frame of the samples (T.81 Annex H), its Huffman table giving every category
 *  a 5-bit code. */
Bytes Encode(const std::vector<std::uint16_t> & samples, const Encoding & e)
{
  Bytes out{ 0xff, 0xd8, 0xff, 0xc3 };
  // Segment lengths count their own two bytes but not the marker: 2 + 1 for the precision + 4 for
  // the size + 1 for the component count + 3 for the one component.
  Put16(out, 11);
  out.push_back(static_cast<unsigned char>(e.precision));
  Put16(out, e.rows);
  Put16(out, e.columns);
  out.insert(out.end(), { 1, 1, 0x11, 0 });
  out.insert(out.end(), { 0xff, 0xc4 });
  Put16(out, 2 + 17 + 17);
  out.push_back(0);
  for (int length = 1; length <= 16; ++length)
  {
    // All 17 codes have length 5 and are numbered from 0 in the order of the list below, so the
    // code of a category is the category itself. Codes 17 to 31 stay unassigned.
    out.push_back(length == 5 ? 17 : 0);
  }
  for (unsigned char category = 0; category <= 16; ++category)
  {
    out.push_back(category);
  }
  if (e.restartRows)
  {
    out.insert(out.end(), { 0xff, 0xdd });
    Put16(out, 4);
    // The interval counts samples, not rows: 2 rows of 13 columns give 26. It has to fit in 16
    // bits.
    Put16(out, e.restartRows * e.columns);
  }
  out.insert(out.end(), { 0xff, 0xda });
  Put16(out, 8);
  out.insert(out.end(), { 1, 1, 0 });
  out.push_back(static_cast<unsigned char>(e.predictor));
  out.push_back(0);
  out.push_back(static_cast<unsigned char>(e.pointTransform));
  BitWriter bits(out);
  const auto value = [&](unsigned int x, unsigned int y) {
    // Predictions and differences both use the shifted sample, so the low bits are lost: with a
    // point transform of 3, 13 is coded as 1.
    return static_cast<std::int32_t>(samples[std::size_t(y) * e.columns + x] >> e.pointTransform);
  };
  unsigned int restart = 0;
  for (unsigned int y = 0; y < e.rows; ++y)
  {
    const bool first = e.restartRows ? y % e.restartRows == 0 : y == 0;
    if (first && y > 0)
    {
      // Marker bytes go straight into `out`, so the bits still pending must be written before them
      // or they would land in the next interval.
      bits.Align();
      // The marker number wraps after eight: with a restart at every one of 12 rows, row 8 gets
      // 0xd7 and row 9 gets 0xd0 again.
      out.insert(out.end(), { 0xff, static_cast<unsigned char>(0xd0 + restart++ % 8) });
    }
    for (unsigned int x = 0; x < e.columns; ++x)
    {
      std::int32_t prediction;
      if (first)
      {
        // At the start of the scan and of each restart interval nothing earlier may be used: the
        // first sample is predicted as half the range (32768 for 16 bits), the rest of the row
        // from the left, whatever the predictor.
        prediction = x == 0 ? 1 << (e.precision - e.pointTransform - 1) : value(x - 1, y);
      }
      else if (x == 0)
      {
        prediction = value(0, y - 1);
      }
      else
      {
        const std::int32_t a = value(x - 1, y), b = value(x, y - 1), c = value(x - 1, y - 1);
        // Left, above and above-left. With a = 10, b = 20, c = 14, predictors 4 to 7 give 16, 13,
        // 18 and 15.
        const std::int32_t predictions[] = { a, b, c, a + b - c, a + ((b - c) >> 1), b + ((a - c) >> 1), (a + b) >> 1 };
        prediction = predictions[e.predictor - 1];
      }
      // Differences are taken modulo 65536 and brought into -32768 to 32767: a sample of 65535
      // predicted as 0 is coded as -1.
      std::int32_t difference = (value(x, y) - prediction) & 0xffff;
      if (difference >= 32768)
      {
        difference -= 65536;
      }
      int category = 0;
      // The category is the number of bits the magnitude needs: 0 gives 0, 5 gives 3, and -32768
      // alone gives 16.
      while (category < 16 && (difference < 0 ? -difference : difference) >= (1 << category))
      {
        ++category;
      }
      bits.Put(static_cast<std::uint32_t>(category), 5);
      if (category > 0 && category < 16)
      {
        // A negative difference is sent one below its low bits, so its first bit is 0: in category
        // 3, 5 goes out as 101 and -5 as 2, that is 010. Category 16 stands for a single value and
        // needs no further bits.
        bits.Put(static_cast<std::uint32_t>(difference < 0 ? difference + (1 << category) - 1 : difference), category);
      }
    }
  }
  bits.Align();
  out.insert(out.end(), { 0xff, 0xd9 });
  return out;
}

/** GDCM's decoding of the frame (JPEG Lossless, any predictor). */
Bytes DecodeWithGdcm(const Bytes & frame, const orva::DicomJpegLosslessLayout & layout)
{
  gdcm::Image image;
  image.SetNumberOfDimensions(2);
  image.SetDimension(0, layout.columns);
  image.SetDimension(1, layout.rows);
  image.SetPixelFormat(gdcm::PixelFormat(1, static_cast<unsigned short>(8 * layout.bytesPerSample),
                                         static_cast<unsigned short>(layout.bitsStored),
                                         static_cast<unsigned short>(layout.bitsStored - 1), 0));
  image.SetPhotometricInterpretation(gdcm::PhotometricInterpretation::MONOCHROME2);
  image.SetTransferSyntax(gdcm::TransferSyntax::JPEGLosslessProcess14);
  return orva::testing::DecodeFrameWithGdcm(image, frame);
}

/** Samples of `precision` bits: noise, flat areas, the extremes, jumps across the whole range. */
std::vector<std::uint16_t> TestSamples(unsigned int columns, unsigned int rows, unsigned int precision)
{
  std::vector<std::uint16_t> samples(std::size_t(columns) * rows);
  const std::uint32_t top = (1u << precision) - 1;
  // A fixed start value gives the same samples on every run, so a failure can be repeated.
  std::uint32_t h = 2463534242u;
  for (std::size_t i = 0; i < samples.size(); ++i)
  {
    h ^= h << 13;
    h ^= h >> 17;
    h ^= h << 5;
    const std::size_t kind = (i / 7) % 4;
    // The kinds change every 7 samples and repeat after 28. The last mask keeps small precisions
    // in range: at 2 bits, 8 + 1 becomes 1.
    samples[i] = static_cast<std::uint16_t>(kind == 0   ? h & top
                                            : kind == 1 ? top / 3
                                            : kind == 2 ? (i % 2 ? top : 0)
                                                        : ((h >> 8) % 9 + top / 2) & top);
  }
  return samples;
}

orva::DicomJpegLosslessLayout JpegLayout(const Encoding & e)
{
  orva::DicomJpegLosslessLayout layout;
  layout.columns = e.columns;
  layout.rows = e.rows;
  layout.bitsStored = e.precision;
  layout.bytesPerSample = e.precision == 8 ? 1 : 2; // GDCM decodes fewer than 8 bits in 16-bit words alone
  return layout;
}

TEST(DicomJpegLosslessDecoder, DecodesWhatGdcmDecodesForEveryPredictorTransformAndRestart)
{
  std::vector<std::pair<std::string, Encoding>> cases;
  for (int predictor = 1; predictor <= 7; ++predictor)
  {
    cases.emplace_back("16 bits, predictor " + std::to_string(predictor), Encoding{ 23, 9, 16, predictor, 0, 0 });
  }
  cases.emplace_back("12 bits, predictor 1", Encoding{ 17, 8, 12, 1, 0, 0 });
  cases.emplace_back("8 bits, predictor 6", Encoding{ 15, 6, 8, 6, 0, 0 });
  cases.emplace_back("2 bits, predictor 4", Encoding{ 9, 5, 2, 4, 0, 0 });
  cases.emplace_back("15 bits, point transform 3", Encoding{ 11, 7, 15, 1, 3, 0 });
  cases.emplace_back("16 bits, a restart every 2 rows, predictor 7", Encoding{ 13, 9, 16, 7, 0, 2 });
  cases.emplace_back("10 bits, a restart every row, point transform 1", Encoding{ 10, 12, 10, 5, 1, 1 });
  cases.emplace_back("one sample", Encoding{ 1, 1, 16, 1, 0, 0 });
  for (const auto & [name, encoding] : cases)
  {
    SCOPED_TRACE(name);
    const Bytes frame = Encode(TestSamples(encoding.columns, encoding.rows, encoding.precision), encoding);
    const orva::DicomJpegLosslessLayout layout = JpegLayout(encoding);
    // The reference is GDCM's output and not the samples, since a point transform drops their low
    // bits.
    const Bytes expected = DecodeWithGdcm(frame, layout);
    // The filler makes bytes that the decoder leaves unwritten show up in the comparison.
    Bytes decoded(expected.size(), 0xee);
    ASSERT_TRUE(orva::DecodeDicomJpegLossless(frame.data(), frame.size(), layout, decoded.data()));
    EXPECT_EQ(decoded, expected);
  }
}

TEST(DicomJpegLosslessDecoder, LeavesToGdcmWhatItDoesNotDecodeWhole)
{
  const Encoding encoding{ 12, 6, 16, 1, 0, 2 };
  const Bytes good = Encode(TestSamples(12, 6, 16), encoding);
  const orva::DicomJpegLosslessLayout layout = JpegLayout(encoding);
  // Each segment is a 2-byte marker plus its length: 13 for the frame header, 38 for the table, 6
  // for the restart interval, which is there only because `encoding` has restarts. The scan starts
  // at 59.
  const std::size_t sof = 2, dht = sof + 13, scan = dht + 38 + 6;
  ASSERT_EQ(good[sof + 1], 0xc3);
  ASSERT_EQ(good[dht + 1], 0xc4);
  ASSERT_EQ(good[scan + 1], 0xda);
  struct Case
  {
    const char * name;
    std::function<void(Bytes &, orva::DicomJpegLosslessLayout &)> change;
  };
  // From the frame marker, byte 4 is the precision and byte 9 the component count; from the scan
  // marker, byte 6 selects the table, byte 7 is the predictor, and the coded data start at byte
  // 10.
  const Case cases[] = {
    { "a baseline (lossy) frame", [](Bytes & f, auto &) { f[sof + 1] = 0xc0; } },
    { "an arithmetic-coded frame", [](Bytes & f, auto &) { f[sof + 1] = 0xcb; } },
    { "a precision below Bits Stored", [](Bytes & f, auto &) { f[sof + 4] = 12; } },
    { "a precision above Bits Allocated", [](Bytes &, auto & l) { l.bytesPerSample = 1; } },
    { "another size", [](Bytes &, auto & l) { l.rows = 7; } },
    { "three components", [](Bytes & f, auto &) { f[sof + 9] = 3; } },
    { "no Huffman table for the scan", [](Bytes & f, auto &) { f[scan + 6] = 0x10; } },
    { "predictor 0", [](Bytes & f, auto &) { f[scan + 7] = 0; } },
    { "no start of image", [](Bytes & f, auto &) { f[1] = 0xd9; } },
    { "cut in its entropy-coded data", [](Bytes & f, auto &) { f.resize(f.size() - 20); } },
    { "cut in its header", [](Bytes & f, auto &) { f.resize(dht + 10); } },
    { "a restart marker missing",
      [](Bytes & f, auto &) {
        // Byte stuffing keeps 0xff 0xd0 out of the coded data, so the first match is the marker
        // after row 1.
        for (std::size_t i = scan; i + 1 < f.size(); ++i)
        {
          if (f[i] == 0xff && f[i + 1] == 0xd0)
          {
            f.erase(f.begin() + static_cast<std::ptrdiff_t>(i), f.begin() + static_cast<std::ptrdiff_t>(i + 2));
            return;
          }
        }
      } },
    { "codes its table does not hold",
      [](Bytes & f, auto &) {
        for (std::size_t i = scan + 10; i + 2 < f.size(); ++i)
        {
          f[i] = 0xff; // the all-ones code of 5 bits is not one of the 17
          f[i + 1] = 0x00;
          ++i;
        }
      } },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    Bytes frame = good;
    orva::DicomJpegLosslessLayout changed = layout;
    c.change(frame, changed);
    // Sized from the changed layout, since that is what the decoder is told it may fill.
    Bytes decoded(std::size_t(changed.rows) * changed.columns * changed.bytesPerSample);
    EXPECT_FALSE(orva::DecodeDicomJpegLossless(frame.data(), frame.size(), changed, decoded.data()));
  }
}

} // namespace
