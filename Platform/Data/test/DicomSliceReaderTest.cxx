// The series reader reads native grey slices itself, straight into the volume: what it reads must be
// what GDCM (through ITK's GDCMImageIO) gives for the same files, whatever the bits above Bits
// Stored hold, signed or not, rescaled or not, also when two threads read a long series.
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

} // namespace
