// A long DICOM stack is read by two threads taking the slices by turns, a compressed one (RLE, JPEG
// and JPEG 2000 Lossless) by one thread for each open core: every slice lands in its place as GDCM
// reads it, the calling thread alone tells the progress, and a cancel or a slice that cannot be
// read ends every thread with the failure. Also run under ThreadSanitizer and AddressSanitizer
// (scripts/test-dicom-sanitized.sh), each test under a watchdog.
#include "OrvaDicomTesting.h"

#include "orvaDicomSlice.h"
#include "orvaDicomSliceReader.h"
#include "orvaDicomStackFill.h"

#include "tarvicDicomSeries.h"
#include "tarvicProgramRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{

namespace fs = std::filesystem;
using tarvic::testing::DicomSeriesSpec;
using tarvic::testing::TemporaryFolder;

/** A stack of 12-bit CT slices with garbage above the stored bits, long enough for two threads. */
struct LongStack
{
  TemporaryFolder folder{ "orva-dicom-stack" };
  std::vector<fs::path> files;
  std::vector<orva::DicomSlice> slices;
  std::size_t sliceBytes = 0;

  /** In the transfer syntax `syntax` (empty: native). GDCM's JPEG 2000 encoder overruns its
   *  buffer where the code stream comes out longer than the pixels, and takes 12-bit values for 16
   *  bits: JPEG 2000 slices are larger and hold the fixture's 16-bit gradient. */
  explicit LongStack(const std::string & syntax = std::string())
  {
    const bool jpeg2000 = syntax == tarvic::testing::DicomJpeg2000Lossless;
    DicomSeriesSpec spec;
    spec.slices = 96;
    spec.columns = jpeg2000 ? 64 : 16;
    spec.rows = jpeg2000 ? 40 : 10;
    spec.transferSyntax = syntax;
    if (!jpeg2000)
    {
      tarvic::testing::DicomStorage storage;
      storage.bitsStored = 12;
      storage.highBit = 11;
      storage.pixelRepresentation = 0;
      storage.word = [](unsigned int x, unsigned int y, unsigned int k) {
        return orva::testing::GarbageWord(x, y, k, 16, 12);
      };
      spec.storage = storage;
      spec.rescaleIntercept = "-1024";
    }
    files = tarvic::testing::WriteDicomSeries(spec, folder.Path());
    slices = orva::DicomSeriesStack::Of(files[0].string()).slices;
    sliceBytes = std::size_t(spec.columns) * spec.rows * 2; // signed 16-bit pixels
  }
};

struct Cancelled
{
};

TEST(DicomStackFill, TwoThreadsConvertEachSliceWithItsOwnRescaleIntoTheSeriesType)
{
  // PET-like: a slope of each slice's own; GDCM gives some slices doubles, others integers.
  TemporaryFolder folder("orva-dicom-rescales");
  DicomSeriesSpec spec;
  spec.slices = 80;
  spec.columns = 16;
  spec.rows = 10;
  tarvic::testing::DicomStorage storage;
  storage.bitsStored = 12;
  storage.highBit = 11;
  storage.pixelRepresentation = 0;
  storage.word = [](unsigned int x, unsigned int y, unsigned int k) { return orva::testing::GarbageWord(x, y, k, 16, 12); };
  spec.storage = storage;
  const char * slopes[] = { "0.5", "1", "-2", "0.25" };
  spec.sliceRescale = [&slopes](unsigned int k) { return std::pair<std::string, std::string>{ slopes[k % 4], "3" }; };
  const std::vector<fs::path> files = tarvic::testing::WriteDicomSeries(spec, folder.Path());
  const std::vector<orva::DicomSlice> slices = orva::DicomSeriesStack::Of(files[0].string()).slices;
  ASSERT_EQ(slices.size(), 80u);
  orva::DicomSliceReader reader;
  const orva::PixelType type = reader.SeriesType(slices);
  ASSERT_EQ(type.GetComponentType(), itk::IOComponentEnum::DOUBLE);
  reader.SetOutputType(type);
  const std::size_t pixels = std::size_t(spec.columns) * spec.rows;
  std::vector<double> volume(slices.size() * pixels);
  orva::FillDicomStack(slices, reader, reinterpret_cast<char *>(volume.data()), pixels * sizeof(double), [](std::size_t) {});
  ASSERT_TRUE(reader.ReadsDirectly(slices.front()));
  for (std::size_t k = 0; k < slices.size(); ++k)
  {
    // What GDCM reads of the slice, in its own type, converted to double.
    const orva::testing::GdcmSlice slice = orva::testing::ReadWithGdcm(slices[k].file);
    std::vector<double> expected(pixels);
    for (std::size_t i = 0; i < pixels; ++i)
    {
      switch (slice.component)
      {
        case itk::IOComponentEnum::DOUBLE:
          expected[i] = reinterpret_cast<const double *>(slice.bytes.data())[i];
          break;
        case itk::IOComponentEnum::USHORT:
          expected[i] = reinterpret_cast<const std::uint16_t *>(slice.bytes.data())[i];
          break;
        case itk::IOComponentEnum::SHORT:
          expected[i] = reinterpret_cast<const std::int16_t *>(slice.bytes.data())[i];
          break;
        default:
          FAIL() << "GDCM gave slice " << k << " a type unforeseen here";
      }
    }
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), volume.begin() + k * pixels)) << "slice " << k;
  }
}

/** The transfer syntaxes of the stacks read: native, then the compressed ones. */
const char * const Syntaxes[] = { "", tarvic::testing::DicomRleLossless, tarvic::testing::DicomJpegLossless,
                                  tarvic::testing::DicomJpeg2000Lossless };

void ReadsAsGdcmTellingTheProgressInOrder(const LongStack & stack)
{
  ASSERT_EQ(stack.slices.size(), 96u);
  orva::DicomSliceReader reader;
  std::vector<char> volume(stack.slices.size() * stack.sliceBytes);
  std::vector<std::size_t> told;
  const std::thread::id caller = std::this_thread::get_id();
  orva::FillDicomStack(stack.slices, reader, volume.data(), stack.sliceBytes, [&](std::size_t done) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    told.push_back(done);
  });
  ASSERT_TRUE(reader.ReadsDirectly(stack.slices.front()));
  for (std::size_t k = 0; k < stack.files.size(); ++k)
  {
    const orva::testing::GdcmSlice slice = orva::testing::ReadWithGdcm(stack.files[k]);
    EXPECT_EQ(slice.component, itk::IOComponentEnum::SHORT);
    ASSERT_EQ(slice.bytes.size(), stack.sliceBytes);
    EXPECT_EQ(std::memcmp(slice.bytes.data(), volume.data() + k * stack.sliceBytes, stack.sliceBytes), 0) << "slice " << k;
  }
  ASSERT_FALSE(told.empty());
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  EXPECT_EQ(std::adjacent_find(told.begin(), told.end()), told.end()) << "a count told twice";
  EXPECT_EQ(told.back(), 96u);
}

void EndsWithTheFailure(const LongStack & stack)
{
  orva::DicomSliceReader reader;
  std::vector<char> volume(stack.slices.size() * stack.sliceBytes);

  // What the progress throws ends the read where the calling thread is (how far the helper got
  // then is the scheduler's affair).
  std::size_t last = 0;
  EXPECT_THROW(orva::FillDicomStack(stack.slices, reader, volume.data(), stack.sliceBytes,
                                    [&last](std::size_t done) {
                                      last = done;
                                      if (done >= 30)
                                      {
                                        throw Cancelled();
                                      }
                                    }),
               Cancelled);
  EXPECT_GE(last, 30u);

  // A file cut short after it was checked fails in whichever thread reads it; that failure is thrown.
  for (const std::size_t cut : { std::size_t(1), std::size_t(50), std::size_t(95) })
  {
    SCOPED_TRACE(cut);
    const fs::path file = stack.slices[cut].file;
    const auto size = fs::file_size(file);
    std::string bytes(size, '\0'); // to put back: compressed data cannot end in zeros
    std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
    fs::resize_file(file, size - 100);
    try
    {
      orva::FillDicomStack(stack.slices, reader, volume.data(), stack.sliceBytes, [](std::size_t) {});
      ADD_FAILURE() << "no failure thrown";
    }
    catch (const orva::DicomSeriesProblem & problem)
    {
      EXPECT_NE(
        std::string(problem.what()).find(orva::QuotedFileName(file.string()) + " cannot be read: its pixel data ends early"),
        std::string::npos)
        << problem.what();
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(size));
  }
}

TEST(DicomStackFill, SeveralThreadsPutEverySliceInItsPlaceAsGdcmReadsItTellingTheProgressInOrder)
{
  for (const char * syntax : Syntaxes)
  {
    SCOPED_TRACE(syntax);
    ReadsAsGdcmTellingTheProgressInOrder(LongStack(syntax));
  }
}

TEST(DicomStackFill, ACancelOrASliceThatCannotBeReadEndsEveryThreadWithTheFailure)
{
  for (const char * syntax : Syntaxes)
  {
    SCOPED_TRACE(syntax);
    EndsWithTheFailure(LongStack(syntax));
  }
}

} // namespace
