// Our RLE Lossless decoder gives what GDCM's decoder gives for the same frames, whatever the layout
// (8, 16 and 32 bits, grey and RGB, by pixel and by plane, odd sizes) and however the runs are cut
// (at row ends or across them, no-op codes, padded segments); a damaged frame is refused with the
// reason. For 16-bit colour GDCM's decoder (3.0.21) puts the samples of each pixel in another order
// than they were encoded (the order dcmtk's encoder and GDCM's own give them, and dcmtk's dcmdrle
// decodes back): there the encoded pixels are the reference.
#include "orvaDicomRleDecoder.h"

#include "OrvaDicomTesting.h"

#include <gdcmImage.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

/** How the test's encoder cuts a segment into runs. */
struct Runs
{
  bool acrossRows = false; ///< runs go on past a row's end (the standard's encoders stop there)
  bool noOps = false;      ///< a no-op code (-128) before every run
  unsigned char pad = 0;   ///< the byte that pads a segment of odd length
};

/** Encodes `count` bytes at in, in + stride, ... as one byte-run segment; rows of `row` bytes. */
Bytes EncodeSegment(const unsigned char * in, std::size_t count, std::size_t stride, std::size_t row, const Runs & runs)
{
  Bytes out;
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return in[k * stride]; };
  while (i < count)
  {
    const std::size_t limit = std::min(count, runs.acrossRows ? count : (i / row + 1) * row);
    if (runs.noOps)
    {
      out.push_back(0x80);
    }
    std::size_t same = 1;
    while (i + same < limit && same < 128 && at(i + same) == at(i))
    {
      ++same;
    }
    if (same >= 2)
    {
      out.push_back(static_cast<unsigned char>(257 - same)); // -(same - 1)
      out.push_back(at(i));
      i += same;
      continue;
    }
    std::size_t literal = 1;
    while (i + literal < limit && literal < 128 && !(i + literal + 1 < limit && at(i + literal) == at(i + literal + 1)))
    {
      ++literal;
    }
    out.push_back(static_cast<unsigned char>(literal - 1));
    for (std::size_t k = 0; k < literal; ++k)
    {
      out.push_back(at(i + k));
    }
    i += literal;
  }
  if (out.size() % 2 == 1)
  {
    out.push_back(runs.pad);
  }
  return out;
}

void Put32(Bytes & bytes, std::size_t at, std::uint32_t value)
{
  for (int b = 0; b < 4; ++b)
  {
    bytes[at + b] = static_cast<unsigned char>(value >> (8 * b));
  }
}

/** An RLE frame of `pixels` (native little-endian layout of `layout`): header, then the segments. */
Bytes EncodeFrame(const Bytes & pixels, const orva::DicomRleLayout & layout, const Runs & runs)
{
  const std::size_t bytes = layout.bytesPerSample;
  const std::size_t samples = layout.samplesPerPixel;
  const std::size_t count = std::size_t(layout.rows) * layout.columns;
  Bytes frame(64, 0);
  Put32(frame, 0, static_cast<std::uint32_t>(samples * bytes));
  for (std::size_t s = 0; s < samples; ++s)
  {
    for (std::size_t b = 0; b < bytes; ++b)
    {
      Put32(frame, 4 * (s * bytes + b + 1), static_cast<std::uint32_t>(frame.size()));
      const std::size_t first = layout.planar ? s * count * bytes + (bytes - 1 - b) : s * bytes + (bytes - 1 - b);
      const Bytes segment = EncodeSegment(pixels.data() + first, count, layout.planar ? bytes : samples * bytes,
                                          layout.columns, runs);
      frame.insert(frame.end(), segment.begin(), segment.end());
    }
  }
  return frame;
}

/** GDCM's decoding of the frame (its image's buffer, as GDCM's RLE codec gives it). */
Bytes DecodeWithGdcm(const Bytes & frame, const orva::DicomRleLayout & layout)
{
  gdcm::Image image;
  image.SetNumberOfDimensions(2);
  image.SetDimension(0, layout.columns);
  image.SetDimension(1, layout.rows);
  const auto bits = static_cast<unsigned short>(8 * layout.bytesPerSample);
  image.SetPixelFormat(gdcm::PixelFormat(static_cast<unsigned short>(layout.samplesPerPixel), bits, bits,
                                         static_cast<unsigned short>(bits - 1), 0));
  image.SetPhotometricInterpretation(layout.samplesPerPixel == 3 ? gdcm::PhotometricInterpretation::RGB
                                                                 : gdcm::PhotometricInterpretation::MONOCHROME2);
  image.SetPlanarConfiguration(layout.planar ? 1 : 0);
  image.SetTransferSyntax(gdcm::TransferSyntax::RLELossless);
  return orva::testing::DecodeFrameWithGdcm(image, frame);
}

/** Pixels with long runs (flat areas, crossing rows) and short ones (noise) in every byte. */
Bytes TestPixels(std::size_t count)
{
  Bytes pixels(count);
  std::uint32_t h = 12345;
  for (std::size_t i = 0; i < count; ++i)
  {
    h = h * 1103515245u + 12345u;
    pixels[i] = (i / 11) % 3 == 0 ? static_cast<unsigned char>(h >> 16) : static_cast<unsigned char>((i / 23) * 37);
  }
  return pixels;
}

orva::DicomRleLayout RleLayout(unsigned int columns, unsigned int rows, unsigned int samples, unsigned int bytes,
                               bool planar)
{
  orva::DicomRleLayout layout;
  layout.columns = columns;
  layout.rows = rows;
  layout.samplesPerPixel = samples;
  layout.bytesPerSample = bytes;
  layout.planar = planar;
  return layout;
}

TEST(DicomRleDecoder, DecodesWhatGdcmDecodesWhateverTheLayoutAndTheRuns)
{
  struct Case
  {
    const char * name;
    orva::DicomRleLayout layout;
    Runs runs;
    bool asGdcm = true; // else as encoded
  };
  const Case cases[] = {
    { "8-bit grey, odd size, runs cut at row ends", RleLayout(7, 5, 1, 1, false), Runs{} },
    { "8-bit grey, runs across rows", RleLayout(7, 5, 1, 1, false), Runs{ true, false, 0 } },
    { "16-bit grey, two segments, runs across rows", RleLayout(33, 9, 1, 2, false), Runs{ true, false, 0 } },
    { "16-bit grey, odd size, no-op codes, segments padded with a no-op", RleLayout(9, 7, 1, 2, false),
      Runs{ false, true, 0x80 } },
    { "32-bit grey, four segments", RleLayout(13, 6, 1, 4, false), Runs{} },
    { "8-bit RGB by pixel, three segments", RleLayout(11, 5, 3, 1, false), Runs{ true, false, 0 } },
    { "8-bit RGB by plane", RleLayout(11, 5, 3, 1, true), Runs{} },
    { "16-bit RGB by pixel, six segments", RleLayout(5, 3, 3, 2, false), Runs{}, false },
    { "one pixel", RleLayout(1, 1, 1, 2, false), Runs{} },
    { "a row of 300 pixels: runs longer than 128 bytes", RleLayout(300, 2, 1, 1, false), Runs{ true, false, 0 } },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::size_t size = std::size_t(c.layout.rows) * c.layout.columns * c.layout.samplesPerPixel *
                             c.layout.bytesPerSample;
    Bytes pixels = TestPixels(size);
    if (std::string(c.name).find("300") != std::string::npos)
    {
      std::fill(pixels.begin() + 20, pixels.begin() + 280, 0x5a);
    }
    const Bytes frame = EncodeFrame(pixels, c.layout, c.runs);
    const Bytes expected = c.asGdcm ? DecodeWithGdcm(frame, c.layout) : pixels;
    ASSERT_EQ(expected.size(), size);
    EXPECT_EQ(expected, pixels) << "the test's encoder or GDCM";
    Bytes decoded(size, 0xee);
    EXPECT_EQ(orva::DecodeDicomRle(frame.data(), frame.size(), c.layout, decoded.data()), "");
    EXPECT_EQ(decoded, expected);
  }
}

TEST(DicomRleDecoder, RefusesADamagedFrameWithTheReason)
{
  const orva::DicomRleLayout layout = RleLayout(8, 4, 1, 2, false);
  const Bytes pixels = TestPixels(64);
  const Bytes good = EncodeFrame(pixels, layout, Runs{});
  const std::size_t second = good[8] | good[9] << 8; // segment 2's offset
  struct Case
  {
    const char * name;
    std::function<void(Bytes &)> damage;
    std::string reason;
  };
  const Case cases[] = {
    { "shorter than its header", [](Bytes & f) { f.resize(40); }, "its RLE header needs 64 bytes, the frame holds 40" },
    { "three segments for one 16-bit sample", [](Bytes & f) { f[0] = 3; },
      "its RLE header announces 3 segments, where 1 samples of 2 bytes need 2" },
    { "no segments", [](Bytes & f) { f[0] = 0; }, "its RLE header announces 0 segments" },
    { "a segment past the end", [](Bytes & f) { Put32(f, 8, 5000); }, "segment 2 at byte 5000, past the frame's" },
    { "segments out of order", [](Bytes & f) { Put32(f, 8, 64); }, "segment 2 at byte 64, before the end of segment 1" },
    { "the first segment inside the header", [](Bytes & f) { Put32(f, 4, 60); },
      "segment 1 at byte 60, before the end of the header" },
    { "the last segment cut after its first run",
      [second](Bytes & f) { f.resize(second + (f[second] < 0x80 ? 2 + f[second] : 2)); }, "segment 2 gives only" },
    { "a run cut by the segment's end",
      [second](Bytes & f) {
        f.resize(second + 4);
        f[second] = 20;
      },
      "segment 2 ends inside a run of 21 bytes at byte " + std::to_string(second) },
    { "a run past the bytes a segment gives", [second](Bytes & f) { f[second] = 0x81; }, // 128 times the next byte
      "segment 2 gives more than the 32 bytes it must give: a run of 128 bytes at byte " + std::to_string(second) },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    Bytes frame = good;
    c.damage(frame);
    Bytes decoded(64);
    const std::string problem = orva::DecodeDicomRle(frame.data(), frame.size(), layout, decoded.data());
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
  }
}

} // namespace
