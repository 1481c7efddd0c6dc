// The series reader reads native grey slices itself, and decodes compressed ones (RLE, JPEG and
// JPEG 2000 Lossless) itself, straight into the volume: what it reads must be what GDCM (through
// ITK's GDCMImageIO) gives for the same files, whatever the bits above Bits Stored hold, signed or
// not, rescaled or not, also when several threads read a series.
#include "orvaDicomSeriesReader.h"
#include "orvaDicomSlice.h"
#include "orvaDicomSliceReader.h"
#include "orvaFileReader.h"
#include "orvaImage.h"

#include "OrvaDicomTesting.h"

#include "tarvicDicomSeries.h"
#include "tarvicProgramRunner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;
using tarvic::testing::DicomSeriesSpec;
using tarvic::testing::DicomStorage;
using tarvic::testing::TemporaryFolder;

/** Expects the volume read from `files` to hold, slice by slice, what GDCM reads from each file,
 *  in GDCM's pixel type. */
void ExpectAsGdcmReads(const orva::Image & volume, const std::vector<fs::path> & files)
{
  ASSERT_EQ(volume.GetDimension(2), files.size());
  const std::size_t sliceBytes = volume.GetVolumeSizeInBytes() / files.size();
  const auto * voxels = static_cast<const char *>(volume.GetData());
  for (std::size_t k = 0; k < files.size(); ++k)
  {
    const orva::testing::GdcmSlice slice = orva::testing::ReadWithGdcm(files[k]);
    const orva::PixelType type(slice.component, slice.pixel, 1);
    EXPECT_EQ(volume.GetPixelType(), type) << type.GetComponentTypeAsString();
    ASSERT_EQ(slice.bytes.size(), sliceBytes);
    EXPECT_EQ(std::memcmp(slice.bytes.data(), voxels + k * sliceBytes, sliceBytes), 0) << "slice " << k;
  }
}

TEST(DicomSliceReader, ReadsSlicesItselfAsGdcmReadsThemWhateverTheirUnusedBitsHold)
{
  struct Case
  {
    const char * name;
    unsigned int allocated, stored, highBit, sign;
    std::string slope, intercept, photometric;
    bool direct; // read by the reader itself, not through GDCM
  };
  const Case cases[] = {
    { "12 of 16 bits, unsigned, CT's rescale", 16, 12, 11, 0, "1", "-1024", "MONOCHROME2", true },
    { "12 of 16 bits, signed, CT's rescale", 16, 12, 11, 1, "1", "-1024", "MONOCHROME2", true },
    { "12 of 16 bits, unsigned, no rescale", 16, 12, 11, 0, "", "", "MONOCHROME2", true },
    { "12 of 16 bits, signed, slope 1 and intercept 0", 16, 12, 11, 1, "1", "0", "MONOCHROME2", true },
    { "10 of 16 bits, unsigned, a fractional rescale", 16, 10, 9, 0, "2.5", "0.3", "MONOCHROME2", true },
    { "15 of 16 bits, unsigned, slope 3 and intercept 7", 16, 15, 14, 0, "3", "7", "MONOCHROME2", true },
    { "9 of 16 bits, signed, slope -2", 16, 9, 8, 1, "-2", "100", "MONOCHROME2", true },
    { "16 of 16 bits, unsigned, CT's rescale", 16, 16, 15, 0, "1", "-1024", "MONOCHROME2", true },
    { "16 of 16 bits, signed, no rescale", 16, 16, 15, 1, "", "", "MONOCHROME2", true },
    { "8 of 8 bits, unsigned, CT's rescale", 8, 8, 7, 0, "1", "-1024", "MONOCHROME2", true },
    { "8 of 8 bits, signed, a fractional rescale", 8, 8, 7, 1, "0.5", "-3", "MONOCHROME2", true },
    { "32 of 32 bits, signed, no rescale", 32, 32, 31, 1, "", "", "MONOCHROME2", true },
    { "32 of 32 bits, unsigned, a fractional rescale", 32, 32, 31, 0, "0.25", "0", "MONOCHROME2", true },
    // GDCM's own reading: inverted grey. (Values above the low bits GDCM reads wrong: the table of
    // valid layouts reads them against their independent reading.)
    { "MONOCHROME1, 16 of 16 bits, unsigned", 16, 16, 15, 0, "", "", "MONOCHROME1", false },
    { "MONOCHROME1, 12 of 16 bits, unsigned, CT's rescale", 16, 12, 11, 0, "1", "-1024", "MONOCHROME1", false },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder("orva-dicom-bits");
    DicomSeriesSpec spec;
    spec.slices = 3;
    DicomStorage storage;
    storage.bitsAllocated = c.allocated;
    storage.bitsStored = c.stored;
    storage.highBit = c.highBit;
    storage.pixelRepresentation = c.sign;
    storage.word = [c](unsigned int x, unsigned int y, unsigned int k) {
      return orva::testing::GarbageWord(x, y, k, c.allocated, c.stored);
    };
    spec.storage = storage;
    spec.rescaleSlope = c.slope;
    spec.rescaleIntercept = c.intercept;
    spec.photometric = c.photometric;
    const std::vector<fs::path> files = tarvic::testing::WriteDicomSeries(spec, folder.Path());

    orva::DicomSliceReader reader;
    for (const fs::path & file : files)
    {
      const orva::DicomSlice slice = orva::DicomSlice::Scan(file.string());
      ASSERT_EQ(slice.problem, "");
      EXPECT_EQ(reader.ReadsDirectly(slice), c.direct) << file;
    }
    const auto read = orva::DicomSeriesReader().Read(files[1].string());
    ASSERT_EQ(read.size(), 1u);
    const auto * volume = dynamic_cast<const orva::Image *>(read.front().GetPointer());
    ASSERT_TRUE(volume);
    ExpectAsGdcmReads(*volume, files);
  }
}

TEST(DicomSliceReader, ALongSeriesReadByTwoThreadsIsWhatGdcmReadsAndACancelStopsIt)
{
  // Long enough for two threads: 12-bit CT with garbage above the stored bits.
  TemporaryFolder folder("orva-dicom-threads");
  DicomSeriesSpec spec;
  spec.slices = 80;
  spec.columns = 16;
  spec.rows = 10;
  DicomStorage storage;
  storage.bitsStored = 12;
  storage.highBit = 11;
  storage.pixelRepresentation = 0;
  storage.word = [](unsigned int x, unsigned int y, unsigned int k) { return orva::testing::GarbageWord(x, y, k, 16, 12); };
  spec.storage = storage;
  spec.rescaleIntercept = "-1024";
  const std::vector<fs::path> files = tarvic::testing::WriteDicomSeries(spec, folder.Path());
  const orva::DicomSeriesReader reader;
  const auto read = reader.Read(files[40].string());
  ASSERT_EQ(read.size(), 1u);
  ExpectAsGdcmReads(*dynamic_cast<const orva::Image *>(read.front().GetPointer()), files);
  EXPECT_THROW(reader.ReadWithProgress(files[0].string(), [](std::size_t done, std::size_t) { return done < 30; }),
               orva::ReadCancelled);
}

TEST(DicomSliceReader, DecodesCompressedSlicesItselfAsGdcmReadsThem)
{
  using namespace tarvic::testing;
  struct Case
  {
    const char * name;
    const char * syntax;
    unsigned int allocated, stored, sign;
    bool noise; // noise in every bit, the unused ones too (GDCM's JPEG encoder takes 12 bits for 16); else a
                // gradient through the stored range
    std::string slope, intercept, photometric;
    bool direct;
  };
  // GDCM's JPEG 2000 encoder overruns its buffer where the code stream is longer than the pixels:
  // noise is not written in JPEG 2000.
  const Case cases[] = {
    { "RLE, 16 of 16 bits, signed, no rescale", DicomRleLossless, 16, 16, 1, true, "", "", "MONOCHROME2", true },
    { "RLE, 12 of 16 bits, unsigned, CT's rescale", DicomRleLossless, 16, 12, 0, true, "1", "-1024", "MONOCHROME2", true },
    { "RLE, 8 of 8 bits, unsigned, a fractional rescale", DicomRleLossless, 8, 8, 0, true, "0.5", "-3", "MONOCHROME2",
      true },
    { "RLE, 32 of 32 bits, signed", DicomRleLossless, 32, 32, 1, true, "", "", "MONOCHROME2", true },
    { "JPEG Lossless, 16 of 16 bits, signed, no rescale", DicomJpegLossless, 16, 16, 1, true, "", "", "MONOCHROME2", true },
    { "JPEG Lossless, 12 of 16 bits, unsigned, CT's rescale", DicomJpegLossless, 16, 12, 0, true, "1", "-1024",
      "MONOCHROME2", true },
    { "JPEG Lossless, 8 of 8 bits, unsigned", DicomJpegLossless, 8, 8, 0, true, "2", "0", "MONOCHROME2", true },
    { "JPEG 2000 Lossless, 16 of 16 bits, signed, no rescale", DicomJpeg2000Lossless, 16, 16, 1, false, "", "",
      "MONOCHROME2", true },
    { "JPEG 2000 Lossless, 12 of 16 bits, unsigned, CT's rescale", DicomJpeg2000Lossless, 16, 12, 0, false, "1", "-1024",
      "MONOCHROME2", true },
    { "JPEG 2000 Lossless, 8 of 8 bits, signed, a fractional rescale", DicomJpeg2000Lossless, 8, 8, 1, false, "0.25", "1",
      "MONOCHROME2", true },
    // GDCM's own reading: inverted grey.
    { "RLE, MONOCHROME1", DicomRleLossless, 16, 16, 0, true, "", "", "MONOCHROME1", false },
    { "JPEG Lossless, MONOCHROME1", DicomJpegLossless, 16, 16, 0, true, "", "", "MONOCHROME1", false },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder("orva-dicom-compressed");
    DicomSeriesSpec spec;
    spec.slices = 5;
    spec.columns = 33; // odd
    spec.rows = 20;
    DicomStorage storage;
    storage.bitsAllocated = c.allocated;
    storage.bitsStored = c.stored;
    storage.highBit = c.stored - 1;
    storage.pixelRepresentation = c.sign;
    storage.word = [c](unsigned int x, unsigned int y, unsigned int k) {
      if (c.noise)
      {
        return orva::testing::GarbageWord(x, y, k, c.allocated, c.stored);
      }
      // From the lowest stored value (the sign bit alone, or 0) up to near the highest.
      const std::uint32_t range = 1u << c.stored;
      const std::uint32_t step = range / (33 + 20 + 5);
      const std::uint32_t value = (x + y + k) * step + (c.sign ? range / 2 : 0);
      return value & (range - 1);
    };
    spec.storage = storage;
    spec.rescaleSlope = c.slope;
    spec.rescaleIntercept = c.intercept;
    spec.photometric = c.photometric;
    spec.transferSyntax = c.syntax;
    const std::vector<fs::path> files = tarvic::testing::WriteDicomSeries(spec, folder.Path());

    orva::DicomSliceReader reader;
    for (const fs::path & file : files)
    {
      const orva::DicomSlice slice = orva::DicomSlice::Scan(file.string());
      ASSERT_EQ(slice.problem, "");
      ASSERT_EQ(slice.header.transferSyntaxUid, c.syntax);
      EXPECT_EQ(reader.ReadsDirectly(slice), c.direct) << file;
    }
    const auto read = orva::DicomSeriesReader().Read(files[2].string());
    ASSERT_EQ(read.size(), 1u);
    const auto * volume = dynamic_cast<const orva::Image *>(read.front().GetPointer());
    ASSERT_TRUE(volume);
    ExpectAsGdcmReads(*volume, files);
  }
}

TEST(DicomSliceReader, ADamagedRleSliceRefusesTheSeriesWithTheFileAndTheReason)
{
  TemporaryFolder folder("orva-dicom-rle-damaged");
  DicomSeriesSpec spec;
  spec.slices = 6;
  spec.transferSyntax = tarvic::testing::DicomRleLossless;
  const std::vector<fs::path> files = tarvic::testing::WriteDicomSeries(spec, folder.Path());
  // Slice 3's RLE header (right after its offset table's empty item) announces 3 segments.
  const orva::DicomSlice slice = orva::DicomSlice::Scan(files[3].string());
  ASSERT_EQ(slice.problem, "");
  {
    std::fstream file(files[3], std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(slice.header.pixelDataOffset + 8 + 8));
    file.put(3);
  }
  try
  {
    orva::DicomSeriesReader().Read(files[0].string());
    ADD_FAILURE() << "the series was read";
  }
  catch (const std::exception & error)
  {
    EXPECT_NE(std::string(error.what())
                .find(orva::QuotedFileName(files[3].string()) +
                      " cannot be read: its RLE header announces 3 segments, where 1 samples of 2 "
                      "bytes need 2"),
              std::string::npos)
      << error.what();
  }
}

} // namespace
