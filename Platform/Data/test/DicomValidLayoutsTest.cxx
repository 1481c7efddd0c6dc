// Valid DICOM series as archives hold them, in every layout the project's fixtures write, are read
// as an independent reader (pydicom) reads each of their files: every value, at its place in the
// world. What cannot be read as one volume is refused with the reason, or read in part with a
// notice saying what was found and what was loaded.
#include "OrvaDataTesting.h"
#include "OrvaDicomTesting.h"

#include "orvaIOUtil.h"
#include "orvaImage.h"
#include "orvaStandaloneDataStorage.h"

#include "tarvicDicomReference.h"
#include "tarvicDicomSeries.h"
#include "tarvicProgramRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>

namespace
{

namespace fs = std::filesystem;
using orva::testing::ExpectThrowMentioning;
using tarvic::testing::DicomReference;
using tarvic::testing::DicomSeriesSpec;
using tarvic::testing::DicomStorage;
using tarvic::testing::TemporaryFolder;

/** Expects `image` to hold the frames of `files` (in the order given where they have no image
 *  plane) as the independent reader read them: each value at the voxel that lies where the reader
 *  puts its pixel, every voxel once. */
void ExpectAsReadIndependently(const orva::Image & image, const std::vector<fs::path> & files,
                               const std::map<std::string, DicomReference> & references)
{
  const orva::BaseGeometry & geometry = *image.GetGeometry();
  // A 2-D image counts as a volume of one slice, so the loops and the voxel arithmetic below need
  // no second case.
  const unsigned int sizes[3] = { image.GetDimension(0), image.GetDimension(1),
                                  image.GetDimension() > 2 ? image.GetDimension(2) : 1 };
  // One counter per voxel, x running fastest, then y, then z. Comparing values alone would miss a
  // slice that no file filled or that two files share; the counters show both.
  std::vector<unsigned int> hits(std::size_t(sizes[0]) * sizes[1] * sizes[2], 0);
  std::size_t stacked = 0; // frames without a plane, in their order
  int wrong = 0;
  for (const fs::path & file : files)
  {
    const auto found = references.find(file.string());
    // ASSERT leaves this function only. The caller goes on with its next layout, so one unreadable
    // file does not hide the results of the others.
    ASSERT_NE(found, references.end()) << file;
    const DicomReference & reference = found->second;
    ASSERT_EQ(reference.error, "") << file;
    // Samples are checked before any pixel, because the loop below asks the image for component c
    // up to the reader's number of samples.
    ASSERT_EQ(image.GetPixelType().GetNumberOfComponents(), reference.samples) << file;
    for (const DicomReference::Frame & frame : reference.frames)
    {
      for (unsigned int j = 0; j < reference.rows; ++j)
      {
        for (unsigned int i = 0; i < reference.columns; ++i)
        {
          orva::Point3D index;
          if (frame.plane)
          {
            orva::Point3D world;
            for (unsigned int a = 0; a < 3; ++a)
            {
              // The steps already contain the pixel spacing. rowStep leads from one column to the
              // next and so goes with i; columnStep leads from one row to the next and goes with
              // j.
              world[a] = frame.origin[a] + i * frame.rowStep[a] + j * frame.columnStep[a];
            }
            geometry.WorldToIndex(world, index);
          }
          else
          {
            // Without a plane the rank of the frame stands for its slice, which is why `files` has
            // to come in slice order for such series. Rows and columns are then compared unturned.
            index[0] = i, index[1] = j, index[2] = static_cast<double>(stacked);
          }
          unsigned int voxel[3];
          bool inside = true;
          for (unsigned int a = 0; a < 3; ++a)
          {
            const double nearest = std::round(index[a]);
            // A pixel has to lie within a thousandth of a voxel step of a voxel's centre: index
            // 2.0004 is voxel 2, while 2.01 is a miss. Once one axis fails, `inside` stays false
            // and 0 is stored, so a negative or NaN index is never cast to unsigned. NaN fails the
            // first comparison.
            inside = inside && std::abs(index[a] - nearest) < 1e-3 && nearest >= 0 && nearest < sizes[a];
            voxel[a] = inside ? static_cast<unsigned int>(nearest) : 0;
          }
          if (!inside)
          {
            // Each misplaced pixel is counted, but only the first fault is described; a shifted
            // volume would otherwise print a message for every pixel. The values check below
            // shares this counter.
            if (wrong++ == 0)
            {
              ADD_FAILURE() << file << ": pixel (" << i << ", " << j << ") lies at index (" << index[0] << ", " << index[1]
                            << ", " << index[2] << "), no voxel of the volume";
            }
            continue;
          }
          // In a volume of 4 x 3 voxels per slice, voxel (1, 2, 1) has the counter (1 * 3 + 2) * 4
          // + 1 = 21.
          ++hits[(std::size_t(voxel[2]) * sizes[1] + voxel[1]) * sizes[0] + voxel[0]];
          for (unsigned int c = 0; c < reference.samples; ++c)
          {
            // The reader's values are interleaved by sample: with 4 columns of RGB, sample 2 of
            // pixel (1, 1) is value (1 * 4 + 1) * 3 + 2 = 17.
            const double expected = frame.values[(std::size_t(j) * reference.columns + i) * reference.samples + c];
            const double read = image.GetPixelValue(voxel[0], voxel[1], voxel[2], 0, c);
            // The tolerance grows with the value and never falls below 1e-9; at -1024 it is about
            // 1e-6. `wrong` goes up only where the values differ, since && stops before it
            // otherwise.
            if (std::abs(read - expected) > 1e-9 * (1.0 + std::abs(expected)) && wrong++ == 0)
            {
              ADD_FAILURE() << file << ": pixel (" << i << ", " << j << ") sample " << c << " is " << expected
                            << ", the volume holds " << read << " at (" << voxel[0] << ", " << voxel[1] << ", " << voxel[2]
                            << ")";
            }
          }
        }
      }
      // Only frames without a plane use up a slice number; the others are placed by their
      // position.
      stacked += frame.plane ? 0 : 1;
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels misplaced or of other values";
  // Counting the ones finds holes (0) and overlaps (2 or more) in one comparison.
  EXPECT_EQ(std::count(hits.begin(), hits.end(), 1u), static_cast<std::ptrdiff_t>(hits.size()))
    << "voxels that no pixel, or more than one, lies at";
}

/** A layout of a valid series, and what reading one of its files gives. */
struct Layout
{
  using Writer = std::function<std::vector<fs::path>(const fs::path &)>;
  // The defaults keep the table short: a name and a writer alone mean that file 0 is opened and
  // the whole series is read without a notice. To give a notice, `refused` has to be passed as {}
  // before it.
  Layout(const char * n, Writer w, std::size_t o = 0, std::vector<std::string> r = {}, std::vector<std::string> t = {})
    : name(n)
    , write(std::move(w))
    , opened(o)
    , refused(std::move(r))
    , notice(std::move(t))
  {
  }

  const char * name;
  Writer write;                     ///< writes the files into the folder; returns them in their order
  // An index into the list that `write` returns, so it must be below the number of files written.
  std::size_t opened = 0;           ///< the file opened, of those written
  // A layout with reasons here is expected to throw and to load nothing; its `notice` is then not
  // looked at.
  std::vector<std::string> refused; ///< the reason shown, where the read is refused
  std::vector<std::string> notice;  ///< the read notice, where one slice is loaded of several at a position
};

// Makes a writer that starts from a default spec, lets `change` alter it and writes the files.
// `change` is held by value because the writer runs long after this call, and the fresh spec in
// each run keeps one layout's settings out of the next.
std::function<std::vector<fs::path>(const fs::path &)> Series(const std::function<void(DicomSeriesSpec &)> & change)
{
  return [change](const fs::path & folder) {
    DicomSeriesSpec spec;
    change(spec);
    return tarvic::testing::WriteDicomSeries(spec, folder);
  };
}

// Makes a writer of one file with a frame for each entry of `frames`. An entry is the slice at
// whose position the frame lies: 9 down to 0 runs from head to feet, and four times 3 puts four
// frames at one place. Entries stay below the 10 slices set here.
std::function<std::vector<fs::path>(const fs::path &)> Enhanced(const std::vector<unsigned int> & frames)
{
  return [frames](const fs::path & folder) {
    DicomSeriesSpec spec;
    spec.slices = 10;
    spec.sliceSpacing = 1.25;
    return std::vector<fs::path>{ tarvic::testing::WriteEnhancedDicom(spec, frames, folder / "enhanced.dcm") };
  };
}

/** 12 bits stored of 16, at the bits High Bit ends, garbage in the others. */
DicomStorage TwelveBits(unsigned int highBit)
{
  DicomStorage storage;
  storage.bitsStored = 12;
  storage.highBit = highBit;
  // Pixel Representation 0 means unsigned, so the 12 bits span 0 to 4095 and the highest of them
  // is no sign.
  storage.pixelRepresentation = 0;
  storage.word = [highBit](unsigned int x, unsigned int y, unsigned int k) {
    const std::uint32_t garbage = orva::testing::GarbageWord(x, y, k, 16, 16);
    // The lowest stored bit. High Bit 11 gives a shift of 0 and the mask 0x0fff, High Bit 15 a
    // shift of 4 and the mask 0xfff0. A High Bit below 11 would wrap round in this unsigned
    // subtraction.
    const unsigned int shift = highBit + 1 - 12;
    // The garbage keeps only the four bits outside the mask. Value 0x5a3 is thus stored as 0x?5a3
    // with High Bit 11 and as 0x5a3? with High Bit 15, and a reader that does not mask and shift
    // gets another number.
    return (garbage & ~(0xfffu << shift)) | ((tarvic::testing::DicomPixelValue(x, y, k) & 0xfffu) << shift);
  };
  return storage;
}

TEST(DicomValidLayouts, EveryLayoutReadsAsAnIndependentReaderReadsItOrIsRefusedWithTheReason)
{
  const double a = 30.0 * M_PI / 180.0;
  const double b = 20.0 * M_PI / 180.0;
  // Row and column are unit vectors at right angles, as DICOM demands. Their normal is about
  // (0.171, -0.296, 0.940), along no axis of the world, so a reader that drops or swaps a
  // direction puts pixels off the grid.
  const std::array<double, 3> obliqueRow{ std::cos(a), std::sin(a), 0 };
  const std::array<double, 3> obliqueColumn{ -std::sin(a) * std::cos(b), std::cos(a) * std::cos(b), std::sin(b) };
  const std::string secondaryCapture = "1.2.840.10008.5.1.4.1.1.7";
  // Building the table writes nothing; the writers run in the loop below it. Those that capture by
  // reference use the directions and the UID above, which therefore have to live as long as the
  // table.
  const std::vector<Layout> layouts = {
    // Transfer syntaxes.
    { "implicit VR little endian, as ITK writes it", Series([](DicomSeriesSpec &) {}) },
    { "explicit VR little endian", Series([](DicomSeriesSpec & s) { s.transferSyntax = "1.2.840.10008.1.2.1"; }) },
    { "explicit VR big endian", Series([](DicomSeriesSpec & s) { s.transferSyntax = "1.2.840.10008.1.2.2"; }) },
    { "deflated explicit VR little endian", Series([](DicomSeriesSpec & s) { s.transferSyntax = "1.2.840.10008.1.2.1.99"; }),
      2 },
    { "RLE lossless", Series([](DicomSeriesSpec & s) { s.transferSyntax = "1.2.840.10008.1.2.5"; }) },
    { "JPEG lossless, process 14 first order",
      Series([](DicomSeriesSpec & s) { s.transferSyntax = "1.2.840.10008.1.2.4.70"; }) },
    { "JPEG 2000 lossless", Series([](DicomSeriesSpec & s) { s.transferSyntax = "1.2.840.10008.1.2.4.90"; }) },
    // Orientations, names, headers.
    { "oblique, file names in another order than the positions", Series([&](DicomSeriesSpec & s) {
        s.rowDirection = obliqueRow;
        s.columnDirection = obliqueColumn;
        // Slices 0 to 4 get the names img-0, img-3, img-1, img-4 and img-2. Sorting by name would
        // give slices 0, 2, 4, 1, 3, so only the positions lead to the right order.
        s.fileName = [](unsigned int k) { return "img-" + std::to_string(k * 3 % 5) + ".dcm"; };
      }),
      3 },
    { "sagittal, the normal against x", Series([](DicomSeriesSpec & s) {
        // The cross product of row (0, 1, 0) and column (0, 0, -1) is (-1, 0, 0): the slices are
        // stacked towards smaller x.
        s.rowDirection = { 0, 1, 0 };
        s.columnDirection = { 0, 0, -1 };
      }) },
    { "an icon image and a private sequence in every file", Series([](DicomSeriesSpec & s) {
        // An icon has Rows, Columns and Pixel Data of its own inside its sequence. A reader that
        // ignores the nesting could take them for those of the image.
        s.iconAndPrivateSequences = true;
        s.transferSyntax = "1.2.840.10008.1.2.1";
      }) },
    { "12 of 16 bits stored, the others set, CT's rescale", Series([](DicomSeriesSpec & s) {
        s.storage = TwelveBits(11);
        // The intercept applies after the garbage bits are masked off: a stored 0 has to read as
        // -1024.
        s.rescaleIntercept = "-1024";
      }) },
    { "a long series, read by two threads", Series([](DicomSeriesSpec & s) {
        // The file opened is number 35, in the middle, so the slices on both sides of it have to
        // be found.
        s.slices = 70;
        s.storage = TwelveBits(11);
        s.rescaleIntercept = "-1024";
      }),
      35 },
    // Enhanced multi-frame.
    { "enhanced multi-frame, frames from feet to head", Enhanced({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }) },
    { "enhanced multi-frame, frames from head to feet", Enhanced({ 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 }) },
    { "enhanced multi-frame, every frame at one position",
      Enhanced({ 3, 3, 3, 3 }),
      0,
      { "its 4 frames lie at one position" } },
    // Secondary Capture: its image plane as the files give it.
    { "Secondary Capture, axial", Series([&](DicomSeriesSpec & s) { s.sopClassUid = secondaryCapture; }) },
    { "Secondary Capture, oblique", Series([&](DicomSeriesSpec & s) {
        s.sopClassUid = secondaryCapture;
        s.rowDirection = obliqueRow;
        s.columnDirection = obliqueColumn;
      }) },
    { "Secondary Capture, RGB, oblique", Series([&](DicomSeriesSpec & s) {
        s.sopClassUid = secondaryCapture;
        s.rgb = true;
        s.rowDirection = obliqueRow;
        s.columnDirection = obliqueColumn;
      }) },
    { "Secondary Capture without an image plane, on a grid of 1 mm", Series([&](DicomSeriesSpec & s) {
        s.sopClassUid = secondaryCapture;
        // Image Position, Image Orientation and Pixel Spacing are left out. Frames for which the
        // reader gives no plane are compared in the order of the files.
        s.leftOut = { "0020|0032", "0020|0037", "0028|0030" };
      }) },
    // High Bit above Bits Stored - 1.
    { "12 bits stored up to High Bit 15", Series([](DicomSeriesSpec & s) { s.storage = TwelveBits(15); }) },
    { "12 bits stored up to High Bit 15, RLE lossless",
      Series([](DicomSeriesSpec & s) {
        s.storage = TwelveBits(15);
        s.transferSyntax = "1.2.840.10008.1.2.5";
      }),
      0,
      { "element (0028,0102) High Bit: 15 with 12 bits stored: the values lie above the low bits of their 16-bit "
        "words, which the DICOM library reads wrong" } },
    // A rescale of each slice's own.
    { "slopes that differ by slice, as PET has them", Series([](DicomSeriesSpec & s) {
        s.slices = 70;
        s.storage = TwelveBits(11);
        const char * slopes[] = { "0.5", "0.25", "1", "2", "1.5" };
        // `slopes` is captured by value, which copies the whole array. The spec keeps this
        // function and calls it after the enclosing lambda has returned, when the local array is
        // gone. Slice 7 takes slopes[2], which is 1; a slope of 0.25 turns a stored 3 into 0.75,
        // so the volume has to hold fractions.
        s.sliceRescale = [slopes](unsigned int k) { return std::pair<std::string, std::string>{ slopes[k % 5], "0" }; };
      }),
      4 },
    { "intercepts of 0 and -1024 mixed", Series([](DicomSeriesSpec & s) {
        s.storage = TwelveBits(11);
        // Odd slices get -1024 and even ones 0, so an intercept taken from one file and used for
        // all is wrong in every second slice.
        s.sliceRescale = [](unsigned int k) { return std::pair<std::string, std::string>{ "1", k % 2 ? "-1024" : "0" }; };
      }) },
    // Layouts the file check refused.
    { "pixel data longer than announced", Series([](DicomSeriesSpec & s) { s.extraPixelBytes = 20; }) },
    { "the preamble and \"DICM\" followed by the data set, no file meta header", Series([](DicomSeriesSpec & s) {
        s.transferSyntax = "1.2.840.10008.1.2.1";
        // The transfer syntax is named in the file meta header. Without it the reader has to tell
        // explicit VR from the data set itself.
        s.withoutMetaHeader = true;
      }) },
    // Several acquisitions at the same positions: one slice, and what was found.
    { "two acquisitions at the same positions",
      Series([](DicomSeriesSpec & s) { s.repeats = 2; }),
      2,
      {},
      { "The DICOM series of \"slice-2.dcm\" holds 2 images at each position (10 files",
        "At the position of \"slice-2.dcm\" lie \"slice-2.dcm\" and \"r1-slice-2.dcm\".",
        "Loaded: \"slice-2.dcm\" alone, as one slice." } },
    // A spacing of 0 places every pixel at one point: never read as 1 mm.
    { "Pixel Spacing 0\\0",
      Series([](DicomSeriesSpec & s) {
        s.columnSpacing = 0.0;
        s.rowSpacing = 0.0;
      }),
      0,
      { "element (0028,0030) Pixel Spacing", "value 1 \"0\" is no distance between pixels" } },
  };
  TemporaryFolder folder("orva-dicom-layouts");
  std::vector<std::vector<fs::path>> written;
  std::vector<fs::path> all;
  for (std::size_t i = 0; i < layouts.size(); ++i)
  {
    // Each layout gets a folder of its own, so that equal file names do not collide and a series
    // is not mixed with its neighbours. written[i] belongs to layouts[i].
    written.push_back(layouts[i].write(folder / ("layout-" + std::to_string(i))));
    all.insert(all.end(), written.back().begin(), written.back().end());
  }
  // All files go to the outside reader in one call, so Python need not be started for each layout.
  // The result also covers files that are to be refused; their entries are simply not looked at.
  const std::map<std::string, DicomReference> references =
    tarvic::testing::ReadDicomIndependently(TARVIC_SYSTEM_PYTHON, TARVIC_DICOM_INDEPENDENT_READING, all);
  for (std::size_t i = 0; i < layouts.size(); ++i)
  {
    const Layout & layout = layouts[i];
    SCOPED_TRACE(layout.name);
    const std::string opened = written[i][layout.opened].string();
    // A new storage for each layout lets the check after a refusal see what this one load left
    // behind.
    auto storage = orva::StandaloneDataStorage::New();
    if (!layout.refused.empty())
    {
      ExpectThrowMentioning([&] { orva::IOUtil::Load(opened, *storage); }, layout.refused);
      EXPECT_TRUE(storage->GetAll()->empty());
      continue;
    }
    orva::DataStorage::SetOfObjects::Pointer loaded;
    // Catching the exception here turns an unexpected refusal into a failure of this layout alone.
    // The ASSERTs further down, in contrast, end the whole test.
    try
    {
      loaded = orva::IOUtil::Load(opened, *storage);
    }
    catch (const orva::Exception & error)
    {
      ADD_FAILURE() << "refused: " << error.GetDescription();
      continue;
    }
    ASSERT_EQ(loaded->Size(), 1u);
    const auto * image = dynamic_cast<const orva::Image *>(loaded->front()->GetData());
    ASSERT_TRUE(image);
    const std::string notice = orva::IOUtil::GetReadNotice(*image);
    for (const std::string & part : layout.notice)
    {
      EXPECT_NE(notice.find(part), std::string::npos) << notice << "\n  lacks: " << part;
    }
    // A notice has to appear exactly where one is expected: a partial read without a word fails,
    // and so does a notice on a series read whole.
    EXPECT_EQ(notice.empty(), layout.notice.empty()) << notice;
    // With a notice only the opened file was loaded. Since the comparison wants every voxel hit
    // once, passing this file alone also proves that the volume is that single slice.
    const std::vector<fs::path> read = layout.notice.empty() ? written[i] : std::vector<fs::path>{ opened };
    ExpectAsReadIndependently(*image, read, references);
  }
}

} // namespace
