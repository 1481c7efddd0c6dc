// A DICOM file is read as the volume of its series: the slices of its Series Instance UID in its
// folder, stacked along their normal, with the series' geometry and name.
#include "OrvaDataTesting.h"

#include "orvaDicomSeriesReader.h"
#include "orvaIOUtil.h"
#include "orvaImage.h"
#include "orvaStandaloneDataStorage.h"

#include "tarvicDicomSeries.h"
#include "tarvicProgramRunner.h"

#include <itkGDCMImageIO.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

namespace fs = std::filesystem;
using orva::testing::ExpectThrowMentioning;
using tarvic::testing::DicomSeriesSpec;
using tarvic::testing::TemporaryFolder;

// Null for a null node as well as for data of another type, so callers assert on the result before
// they use it.
orva::Image * ImageOf(const orva::DataNode * node)
{
  return node ? dynamic_cast<orva::Image *>(node->GetData()) : nullptr;
}

/** Checks sizes, geometry and every voxel of a volume read from the series `spec` describes. */
void ExpectVolumeOf(const orva::Image & image, const DicomSeriesSpec & spec)
{
  // A failed ASSERT leaves only this helper, and the calling test goes on. It is used where the
  // lines below would otherwise ask for a third dimension or for slices that are not there.
  ASSERT_EQ(image.GetDimension(), 3u);
  EXPECT_EQ(image.GetDimension(0), spec.columns);
  EXPECT_EQ(image.GetDimension(1), spec.rows);
  ASSERT_EQ(image.GetDimension(2), spec.slices);
  const orva::BaseGeometry & geometry = *image.GetGeometry();
  // In the order of the volume's axes: x runs along a row, so its spacing is the distance between
  // columns.
  const std::array<double, 3> spacing{ spec.columnSpacing, spec.rowSpacing, spec.sliceSpacing };
  const std::array<std::array<double, 3>, 3> axes{ spec.rowDirection, spec.columnDirection, spec.Normal() };
  // The volume starts at the spec's own first slice, which is not 0 for the later stacks of the
  // localizer test.
  const std::array<double, 3> origin = spec.Position(spec.firstSlice);
  for (unsigned int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(geometry.GetSpacing()[i], spacing[i], 1e-5) << i;
    EXPECT_NEAR(geometry.GetOrigin()[i], origin[i], 1e-4) << i;
    for (unsigned int axis = 0; axis < 3; ++axis)
    {
      // Each axis is a column of the direction matrix, hence the swapped indices: (i, 2) holds
      // component i of the slice normal.
      EXPECT_NEAR(geometry.GetDirection()(i, axis), axes[axis][i], 1e-5) << i << ", " << axis;
    }
  }
  // Mismatches are counted and checked once, so a wrong volume gives one failure instead of one
  // for each voxel.
  int wrong = 0;
  for (unsigned int k = 0; k < spec.slices; ++k)
  {
    for (unsigned int y = 0; y < spec.rows; ++y)
    {
      for (unsigned int x = 0; x < spec.columns; ++x)
      {
        // The expected value depends on the slice number, so slices stacked in a wrong order are
        // counted as well as wrong pixels. Numbers go on from firstSlice: voxel slice 1 of a stack
        // starting at 3 is compared with slice 4.
        wrong += image.GetPixelValue(x, y, k) != tarvic::testing::DicomPixelValue(x, y, spec.firstSlice + k);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(DicomSeries, AFileLoadsItsSeriesAsOneVolumeWhateverItsOrientationAndFileNames)
{
  // Two angles turn the oblique plane out of all three coordinate planes. Its directions stay
  // perpendicular: the products -cos a sin a cos b and sin a cos a cos b cancel.
  const double a = 30.0 * M_PI / 180.0;
  const double b = 20.0 * M_PI / 180.0;
  struct Case
  {
    const char * name;
    std::array<double, 3> row, column;
  };
  // The normal is the row direction times the column direction. For the last case (0, 1, 0) x (0,
  // 0, -1) gives (-1, 0, 0), so the slices advance towards smaller x.
  const Case cases[] = {
    { "axial", { 1, 0, 0 }, { 0, 1, 0 } },
    { "oblique", { std::cos(a), std::sin(a), 0 }, { -std::sin(a) * std::cos(b), std::cos(a) * std::cos(b), std::sin(b) } },
    { "normal against x", { 0, 1, 0 }, { 0, 0, -1 } },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder("orva-dicom");
    DicomSeriesSpec head;
    head.rowDirection = c.row;
    head.columnDirection = c.column;
    // Names in another order than the positions: img-0, img-3, img-1, img-4, img-2.
    head.fileName = [](unsigned int k) { return "img-" + std::to_string(k * 3 % 5) + ".dcm"; };
    const std::vector<fs::path> headFiles = tarvic::testing::WriteDicomSeries(head, folder.Path());
    // A second series in the same folder.
    DicomSeriesSpec scout;
    // Only the series UID separates these files from the head's in the shared folder; the volume
    // checks below fail if slices of one get into the other.
    scout.seriesUid = "1.2.826.0.1.3680043.9.7433.1.2";
    scout.description = "Scout";
    scout.slices = 3;
    scout.sliceSpacing = 5.0;
    scout.origin = { 3, -4, -10 };
    scout.fileName = [](unsigned int k) { return "scout-" + std::to_string(k) + ".dcm"; };
    const std::vector<fs::path> scoutFiles = tarvic::testing::WriteDicomSeries(scout, folder.Path());

    auto storage = orva::StandaloneDataStorage::New();
    // Opens a slice from the middle of the stack: any file of the series has to bring in the whole
    // of it.
    const auto loaded = orva::IOUtil::Load(headFiles[2].string(), *storage);
    ASSERT_EQ(loaded->Size(), 1u);
    EXPECT_EQ(loaded->front()->GetName(), "Head CT");
    std::string path;
    loaded->front()->GetStringProperty("path", path);
    // The node's path is the file that was opened, not the first file of its series.
    EXPECT_EQ(path, headFiles[2].string());
    const orva::Image * image = ImageOf(loaded->front());
    ASSERT_TRUE(image);
    ExpectVolumeOf(*image, head);
    std::vector<std::string> read;
    for (const fs::path & file : headFiles)
    {
      read.push_back(file.string());
    }
    // The files are expected in the order of their positions. Sorted by name, img-2.dcm would come
    // third, but it is the last slice.
    EXPECT_EQ(orva::IOUtil::GetFilesRead(*image), read);

    const auto other = orva::IOUtil::Load(scoutFiles[0].string(), *storage);
    ASSERT_EQ(other->Size(), 1u);
    EXPECT_EQ(other->front()->GetName(), "Scout");
    ExpectVolumeOf(*ImageOf(other->front()), scout);
    // Both loads went into the same storage, and each added exactly one node.
    EXPECT_EQ(storage->GetAll()->Size(), 2u);
  }
}

TEST(DicomSeries, ALoneFileLoadsAsOneSliceNamedAfterItsSeriesOrItsFile)
{
  TemporaryFolder folder("orva-dicom-lone");
  DicomSeriesSpec lone;
  lone.slices = 1;
  // Both files come from one spec and so share their series UID; separate subfolders keep each of
  // them alone in its series.
  const fs::path named = tarvic::testing::WriteDicomSeries(lone, folder / "named").front();
  lone.description.clear();
  const fs::path unnamed = tarvic::testing::WriteDicomSeries(lone, folder / "unnamed").front();
  auto storage = orva::StandaloneDataStorage::New();
  // With the description cleared, the name falls back to the file name without its extension.
  for (const auto & [file, name] : { std::pair{ named, "Head CT" }, std::pair{ unnamed, "slice-0" } })
  {
    const auto loaded = orva::IOUtil::Load(file.string(), *storage);
    ASSERT_EQ(loaded->Size(), 1u);
    EXPECT_EQ(loaded->front()->GetName(), name);
    const orva::Image * image = ImageOf(loaded->front());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetDimension(0), 8u);
    EXPECT_EQ(image->GetDimension(1), 6u);
    // The last pixel of the 8 by 6 slice, which would differ if rows and columns were swapped or
    // the data cut.
    EXPECT_EQ(image->GetPixelValue(7, 5, 0), tarvic::testing::DicomPixelValue(7, 5, 0));
    EXPECT_NEAR(image->GetGeometry()->GetOrigin()[2], 40.0, 1e-4);
    // For a file read alone the list stays empty; it is filled when several files make up the
    // volume.
    EXPECT_TRUE(orva::IOUtil::GetFilesRead(*image).empty());
  }

  // Without Image Position and Orientation (Patient) a lone file opens all the same, at the origin.
  lone.leftOut = { "0020|0032", "0020|0037" };
  const fs::path unplaced = tarvic::testing::WriteDicomSeries(lone, folder / "unplaced").front();
  const auto loaded = orva::IOUtil::Load(unplaced.string(), *storage);
  ASSERT_EQ(loaded->Size(), 1u);
  const orva::Image * image = ImageOf(loaded->front());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetPixelValue(7, 5, 0), tarvic::testing::DicomPixelValue(7, 5, 0));
  // Position 0 and not the 40 of the files above, since this file does not say where it lies.
  EXPECT_NEAR(image->GetGeometry()->GetOrigin()[2], 0.0, 1e-4);
}

TEST(DicomSeries, AFileOfASeriesOfSeveralVolumesLoadsAloneAsOneSlice)
{
  // Dynamic, diffusion, multi-echo: the same number of files at each position, one per volume.
  struct Case
  {
    const char * name;
    unsigned int slices, repeats;
  };
  for (const Case & c : { Case{ "five positions, three volumes", 5, 3 }, Case{ "one position, four volumes", 1, 4 } })
  {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder("orva-dicom-volumes");
    DicomSeriesSpec volumes;
    volumes.slices = c.slices;
    volumes.repeats = c.repeats;
    const std::vector<fs::path> files = tarvic::testing::WriteDicomSeries(volumes, folder.Path());
    ASSERT_EQ(files.size(), c.slices * c.repeats);
    // The middle position: 2 of five, and 0 where there is only one.
    const unsigned int k = c.slices / 2;
    // Files are listed volume by volume, so with five slices this is file 7, and with one slice
    // file 1.
    const fs::path chosen = files[c.slices + k]; // slice k of the second volume
    // Several files at each position cannot be stacked into one volume, so the reader narrows the
    // series down to the file that was asked for.
    EXPECT_EQ(orva::DicomSeriesReader::GetSeriesFiles(chosen.string()), std::vector<std::string>{ chosen.string() });
    auto storage = orva::StandaloneDataStorage::New();
    const auto loaded = orva::IOUtil::Load(chosen.string(), *storage);
    ASSERT_EQ(loaded->Size(), 1u);
    EXPECT_EQ(loaded->front()->GetName(), "Head CT");
    const orva::Image * image = ImageOf(loaded->front());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetDimension(0), volumes.columns);
    EXPECT_EQ(image->GetDimension(1), volumes.rows);
    // A single slice may come as a 2D image or as a 3D one of depth 1; both are accepted.
    EXPECT_TRUE(image->GetDimension() == 2 || image->GetDimension(2) == 1);
    EXPECT_EQ(image->GetPixelValue(7, 5, 0), tarvic::testing::DicomPixelValue(7, 5, k));
    EXPECT_NEAR(image->GetGeometry()->GetOrigin()[2], volumes.Position(k)[2], 1e-4);
    EXPECT_TRUE(orva::IOUtil::GetFilesRead(*image).empty());
  }
}

TEST(DicomSeries, SlicesThatMakeNoVolumeAreRefusedWithTheReason)
{
  struct Case
  {
    const char * name;
    std::function<void(const fs::path &)> spoil; // spoils the series written in the folder
    std::vector<std::string> said;
  };
  // Adds one file to the default series, which holds slices 0 to 4 with 8 columns. With k = 2 it
  // doubles a position; with k = 5 it continues the stack evenly, so that only its 10 columns are
  // wrong.
  const auto extraSlice = [](const fs::path & folder, unsigned int k, unsigned int columns) {
    DicomSeriesSpec extra;
    extra.firstSlice = k;
    extra.slices = 1;
    extra.columns = columns;
    extra.fileName = [](unsigned int n) { return "extra-" + std::to_string(n) + ".dcm"; };
    tarvic::testing::WriteDicomSeries(extra, folder);
  };
  // The series written anew, changed.
  const auto rewritten = [](const std::function<void(DicomSeriesSpec &)> & change) {
    // `change` is captured by value because the returned function runs long after the argument
    // given to `rewritten` is gone. The files have the same names as the default series and so
    // replace it.
    return [change](const fs::path & folder) {
      DicomSeriesSpec spec;
      change(spec);
      tarvic::testing::WriteDicomSeries(spec, folder);
    };
  };
  // The texts in the last member must all occur in the error; they are parts of the message, so
  // that its wording around them may change.
  const Case cases[] = {
    { "a slice missing",
      [](const fs::path & folder) { fs::remove(folder / "slice-2.dcm"); },
      { "not evenly spaced", "slice-1.dcm" } },
    { "two slices at one position", [&](const fs::path & folder) { extraSlice(folder, 2, 8); }, { "not evenly spaced" } },
    { "a slice of another size",
      [&](const fs::path & folder) { extraSlice(folder, 5, 10); },
      { "differ in size", "extra-5.dcm", "10 x 6" } },
    { "a tilted gantry",
      rewritten([](DicomSeriesSpec & spec) {
        spec.drift = { 0.0, 0.3, 0.0 };
      }),
      { "not stacked along their normal" } },
    { "no Image Position (Patient)",
      rewritten([](DicomSeriesSpec & spec) { spec.leftOut = { "0020|0032" }; }),
      { "has no Image Position (Patient)" } },
    { "no Image Orientation (Patient)",
      rewritten([](DicomSeriesSpec & spec) { spec.leftOut = { "0020|0037" }; }),
      { "has no Image Orientation (Patient)" } },
    { "a slice cut short",
      [](const fs::path & folder) { fs::resize_file(folder / "slice-3.dcm", fs::file_size(folder / "slice-3.dcm") - 40); },
      { "slice-3.dcm" } },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder("orva-dicom-bad");
    // Each case starts from an intact series in a folder of its own, and only then is it spoiled.
    tarvic::testing::WriteDicomSeries(DicomSeriesSpec(), folder.Path());
    c.spoil(folder.Path());
    auto storage = orva::StandaloneDataStorage::New();
    // The cases that spoil a single file leave this one alone, so the refusal has to come from
    // looking at the rest of the series.
    const std::string chosen = (folder / "slice-0.dcm").string();
    std::vector<std::string> said = c.said;
    // Whatever the reason, the message must also name the file the user opened.
    said.push_back("Could not read the DICOM series of \"" + chosen + "\"");
    ExpectThrowMentioning([&] { orva::IOUtil::Load(chosen, *storage); }, said);
    // A refused series leaves no node behind, not even a partly filled one.
    EXPECT_TRUE(storage->GetAll()->empty());
  }
}

TEST(DicomSeries, AGapIsNamedByTheSlicesOnEitherSideOfItTheirDistanceAndTheSpacing)
{
  // 48 slices 3 mm apart, instance 20 removed.
  TemporaryFolder folder("orva-dicom-gap");
  DicomSeriesSpec spec;
  spec.slices = 48;
  spec.sliceSpacing = 3.0;
  // Slices count from 0 and the file names from 1, so slice 19 is the missing CT020.dcm.
  spec.omitted = { 19 };
  spec.fileName = [](unsigned int k) {
    const std::string number = std::to_string(k + 1);
    // Pads the number to three digits: slice 0 becomes CT001.dcm and slice 47 CT048.dcm. It holds
    // for numbers up to 999; beyond that the subtraction would wrap around.
    return "CT" + std::string(3 - number.size(), '0') + number + ".dcm";
  };
  tarvic::testing::WriteDicomSeries(spec, folder.Path());
  auto storage = orva::StandaloneDataStorage::New();
  // The neighbours of the gap are two steps apart, 2 x 3 mm = 6 mm, and the message gives both
  // this distance and the usual one.
  ExpectThrowMentioning([&] { orva::IOUtil::Load((folder / "CT001.dcm").string(), *storage); },
                        { "not evenly spaced (a slice missing, or two at one position)",
                          "\"CT021.dcm\" lies 6 mm from \"CT019.dcm\" along the slice normal, 3 mm expected" });
  EXPECT_TRUE(storage->GetAll()->empty());
}

TEST(DicomSeries, ADamagedSliceRefusesTheSeriesBeforeAnyIsRead)
{
  const auto at = [](const std::string & bytes, std::uint16_t group, std::uint16_t element) {
    // Tags are stored with the low byte first, group before element: (0020,0037) is 20 00 37 00.
    const std::string tag{ static_cast<char>(group & 0xff), static_cast<char>(group >> 8), static_cast<char>(element & 0xff),
                           static_cast<char>(element >> 8) };
    // The search starts after the 128-byte preamble and the four letters DICM, which hold no
    // elements.
    return bytes.find(tag, 132);
  };
  struct Case
  {
    const char * name;
    std::function<void(std::string &)> damage;
    std::string said;
  };
  // For these elements, tag and length fill the first 8 bytes. So +8 is the first byte of the
  // value, +7 the highest byte of the length, and a cut at +12 leaves 4 bytes of the value.
  const Case cases[] = {
    { "a cut inside an element", [&](std::string & b) { b.resize(at(b, 0x0020, 0x0037) + 12); },
      "element (0020,0037) Image Orientation (Patient)" },
    { "a cut file meta header", [](std::string & b) { b.resize(160); }, "ends inside" },
    { "Bits Allocated 12 on 16-bit data", [&](std::string & b) { b[at(b, 0x0028, 0x0100) + 8] = 12; },
      "element (0028,0100) Bits Allocated: 12" },
    { "a length past the end of the file", [&](std::string & b) { b[at(b, 0x0008, 0x103e) + 7] = '\x7f'; },
      "element (0008,103E) Series Description" },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder("orva-dicom-damaged");
    tarvic::testing::WriteDicomSeries(DicomSeriesSpec(), folder.Path());
    const fs::path damaged = folder / "slice-3.dcm";
    std::string bytes;
    {
      // The block closes the input stream before the same file is opened for writing.
      std::ifstream stream(damaged, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    c.damage(bytes);
    // The temporary stream is closed at the end of this statement, so the damaged bytes are on
    // disk before the reads below.
    std::ofstream(damaged, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::string chosen = (folder / "slice-0.dcm").string();
    // Counts the progress calls. The damage is in the fourth slice, so a reader that checked each
    // file only when reaching it would already have told of the three before.
    std::size_t told = 0;
    EXPECT_THROW(orva::DicomSeriesReader().ReadWithProgress(chosen,
                                                            [&told](std::size_t, std::size_t) {
                                                              ++told;
                                                              return true;
                                                            }),
                 orva::Exception);
    EXPECT_EQ(told, 0u); // no slice was read
    auto storage = orva::StandaloneDataStorage::New();
    // The same refusal through the general loader: the message names the opened file, the damaged
    // one and the element or place at fault.
    ExpectThrowMentioning([&] { orva::IOUtil::Load(chosen, *storage); },
                          { "Could not read the DICOM series of \"" + chosen + "\"", "\"slice-3.dcm\"", c.said });
    // The damaged file opened itself is refused all the same.
    ExpectThrowMentioning([&] { orva::IOUtil::Load(damaged.string(), *storage); }, { "\"slice-3.dcm\"", c.said });
    EXPECT_TRUE(storage->GetAll()->empty());
  }
}

TEST(DicomSeries, AFileWhoseElementHasAnotherVrThanTheDictionarysRefusesItsSeriesAndNoOther)
{
  // Rows given VR DS in explicit VR: the DICOM library stopped the process on it, also when the
  // user opened an intact slice of its series (the library read the damaged one's header first).
  TemporaryFolder folder("orva-dicom-vr");
  DicomSeriesSpec head;
  // Explicit VR Little Endian, in which each element carries its VR in the file; the search for
  // "US" below depends on it.
  head.transferSyntax = "1.2.840.10008.1.2.1";
  const std::vector<fs::path> headFiles = tarvic::testing::WriteDicomSeries(head, folder.Path());
  // A copy, so that the second series has the same transfer syntax and differs in UID, description
  // and file names.
  DicomSeriesSpec other = head;
  other.seriesUid = "1.2.826.0.1.3680043.9.7433.1.2";
  other.description = "Other";
  other.fileName = [](unsigned int k) { return "other-" + std::to_string(k) + ".dcm"; };
  const std::vector<fs::path> otherFiles = tarvic::testing::WriteDicomSeries(other, folder.Path());
  const auto rowsAsDs = [](const fs::path & file) {
    std::string bytes;
    {
      std::ifstream stream(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    // The length is given because the text contains zero bytes; without it the string would end
    // after its first character. It is the tag (0028,0010), low bytes first, followed by its VR.
    const std::size_t at = bytes.find(std::string("\x28\x00\x10\x00US", 6));
    ASSERT_NE(at, std::string::npos);
    // Two letters replace two letters, so all later elements stay where they are and only the VR
    // is wrong.
    bytes.replace(at + 4, 2, "DS");
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  rowsAsDs(otherFiles[0]);
  auto storage = orva::StandaloneDataStorage::New();
  // Another series' damage leaves this one readable.
  const auto loaded = orva::IOUtil::Load(headFiles[3].string(), *storage);
  ASSERT_EQ(loaded->Size(), 1u);
  ExpectVolumeOf(*ImageOf(loaded->front()), head);
  // Its own refuses it, named, whichever slice is opened.
  for (const fs::path & opened : { otherFiles[3], otherFiles[0] })
  {
    // Opened through the intact slice 3 or through the damaged slice 0, the error has to name
    // other-0.dcm.
    ExpectThrowMentioning([&] { orva::IOUtil::Load(opened.string(), *storage); },
                          { "\"other-0.dcm\"", "element (0028,0010) Rows at byte",
                            "VR \"DS\", where the DICOM dictionary gives it VR \"US\"" });
  }
  // Only the node of the readable series is there; the two refused loads added none.
  EXPECT_EQ(storage->GetAll()->Size(), 1u);
}

TEST(DicomSeries, AFileOfASeriesInSeveralPlanesLoadsTheStackOfItsOwnPlane)
{
  // A localizer: one series, three slices in each of three planes, numbered through.
  TemporaryFolder folder("orva-dicom-localizer");
  struct Plane
  {
    const char * name;
    std::array<double, 3> row, column;
  };
  // The normals of these planes are +z, -x and +y, so no two stacks can be taken for one.
  const Plane planes[] = { { "axial", { 1, 0, 0 }, { 0, 1, 0 } },
                           { "sagittal", { 0, 1, 0 }, { 0, 0, -1 } },
                           { "coronal", { 1, 0, 0 }, { 0, 0, -1 } } };
  std::vector<DicomSeriesSpec> stacks;
  std::vector<std::vector<fs::path>> files;
  for (unsigned int p = 0; p < 3; ++p)
  {
    // The series UID is left at its default for all three stacks, which is what makes them one
    // series.
    DicomSeriesSpec stack;
    stack.description = "Localizer";
    stack.slices = 3;
    stack.sliceSpacing = 10.0;
    stack.rowDirection = planes[p].row;
    stack.columnDirection = planes[p].column;
    // The stacks start at slices 0, 3 and 6, so a slice taken from another plane shows in the
    // voxel check.
    stack.firstSlice = 3 * p; // instances 1 to 9, pixel values apart
    const std::string plane = planes[p].name;
    // The plane's name is captured by value, since the function is kept in `stacks` after this
    // pass of the loop has ended.
    stack.fileName = [plane](unsigned int k) { return "loc-" + plane + "-" + std::to_string(k) + ".dcm"; };
    files.push_back(tarvic::testing::WriteDicomSeries(stack, folder.Path()));
    stacks.push_back(stack);
  }
  // Loading starts only when all nine files are in the folder, so each load has to pick its three
  // out of the whole series.
  for (unsigned int p = 0; p < 3; ++p)
  {
    SCOPED_TRACE(planes[p].name);
    auto storage = orva::StandaloneDataStorage::New();
    const auto loaded = orva::IOUtil::Load(files[p][1].string(), *storage);
    ASSERT_EQ(loaded->Size(), 1u);
    EXPECT_EQ(loaded->front()->GetName(), "Localizer");
    const orva::Image * image = ImageOf(loaded->front());
    ASSERT_TRUE(image);
    ExpectVolumeOf(*image, stacks[p]);
    std::vector<std::string> read;
    for (const fs::path & file : files[p])
    {
      read.push_back(file.string());
    }
    // The list holds the files of this plane alone, although the others belong to the same series.
    EXPECT_EQ(orva::IOUtil::GetFilesRead(*image), read);
  }
}

TEST(DicomSeries, AReadTellsItsProgressFileByFileAndStopsWhenCancelled)
{
  TemporaryFolder folder("orva-dicom-progress");
  const DicomSeriesSpec spec;
  const std::vector<fs::path> files = tarvic::testing::WriteDicomSeries(spec, folder.Path());
  const orva::DicomSeriesReader reader;

  std::vector<std::pair<std::size_t, std::size_t>> told;
  const auto read = reader.ReadWithProgress(files[1].string(), [&told](std::size_t done, std::size_t total) {
    told.emplace_back(done, total);
    return true;
  });
  // The count includes the file just finished, so it runs from 1 to the total and the last call
  // reads 5 of 5.
  const std::vector<std::pair<std::size_t, std::size_t>> everyFile{ { 1, 5 }, { 2, 5 }, { 3, 5 }, { 4, 5 }, { 5, 5 } };
  EXPECT_EQ(told, everyFile);
  ASSERT_EQ(read.size(), 1u);
  ExpectVolumeOf(*dynamic_cast<orva::Image *>(read.front().GetPointer()), spec);

  // Answering false after the second file stops the read there, and nothing is returned.
  told.clear();
  EXPECT_THROW(reader.ReadWithProgress(files[1].string(),
                                       [&told](std::size_t done, std::size_t total) {
                                         told.emplace_back(done, total);
                                         // True at 1 and false at 2: the read goes on after the
                                         // first file and ends at the second.
                                         return done < 2;
                                       }),
               orva::ReadCancelled);
  const std::vector<std::pair<std::size_t, std::size_t>> twoFiles{ { 1, 5 }, { 2, 5 } };
  // No third call follows the refusal, and the total stays the size of the series.
  EXPECT_EQ(told, twoFiles);

  // A file read alone is one step.
  TemporaryFolder loneFolder("orva-dicom-progress-lone");
  DicomSeriesSpec lone;
  lone.slices = 1;
  const fs::path file = tarvic::testing::WriteDicomSeries(lone, loneFolder.Path()).front();
  told.clear();
  // The answer counts even at the last step: false at 1 of 1 ends in ReadCancelled although no
  // file is left to read.
  EXPECT_THROW(reader.ReadWithProgress(file.string(),
                                       [&told](std::size_t done, std::size_t total) {
                                         told.emplace_back(done, total);
                                         return false;
                                       }),
               orva::ReadCancelled);
  EXPECT_EQ(told, (std::vector<std::pair<std::size_t, std::size_t>>{ { 1, 1 } }));
}

/** The pixels of one DICOM file as GDCM reads it. */
std::vector<unsigned short> SlicePixels(const fs::path & file)
{
  // An independent reading to compare the volume with. The header has to be read before the size
  // is asked for, and the buffer fits only files with one 16-bit sample per pixel.
  itk::GDCMImageIO::Pointer io = itk::GDCMImageIO::New();
  io->SetFileName(file.string());
  io->ReadImageInformation();
  std::vector<unsigned short> pixels(io->GetImageSizeInPixels());
  io->Read(pixels.data());
  return pixels;
}

TEST(DicomSeries, TheStandInServersMrSlicesLoadAsOneVolume)
{
  TemporaryFolder folder("orva-dicom-mr");
  // The instances are written in the order 3, 1, 4, 2, so the order of the slices cannot come from
  // the order in which the files were made.
  const tarvic::testing::ProgramRun written = tarvic::testing::RunProgram(TARVIC_SYSTEM_PYTHON,
                                                                          { "-B", TARVIC_XNAT_DICOM_SLICES_WRITER,
                                                                            folder.Path().string(), "--series", "4",
                                                                            "--instances", "3", "1", "4", "2", "--rows", "6",
                                                                            "--columns", "5" },
                                                                          folder.Path());
  // Stops here with the script's own error output, as there would be nothing to load.
  ASSERT_EQ(written.exitStatus, 0) << written.err;
  auto storage = orva::StandaloneDataStorage::New();
  const auto loaded = orva::IOUtil::Load((folder / "3.dcm").string(), *storage);
  ASSERT_EQ(loaded->Size(), 1u);
  EXPECT_EQ(loaded->front()->GetName(), "synthetic series 4");
  const orva::Image * image = ImageOf(loaded->front());
  ASSERT_TRUE(image);
  // The sizes are asserted because the comparison at the end steps through the raw voxels by them.
  ASSERT_EQ(image->GetDimension(0), 5u);
  ASSERT_EQ(image->GetDimension(1), 6u);
  ASSERT_EQ(image->GetDimension(2), 4u);
  // One millimetre apart along z from instance 1 at z = 1, 0.5 mm pixels.
  const orva::BaseGeometry & geometry = *image->GetGeometry();
  EXPECT_NEAR(geometry.GetOrigin()[2], 1.0, 1e-6);
  EXPECT_NEAR(geometry.GetSpacing()[0], 0.5, 1e-6);
  EXPECT_NEAR(geometry.GetSpacing()[2], 1.0, 1e-6);
  EXPECT_NEAR(geometry.GetDirection()(2, 2), 1.0, 1e-6);
  // Slice k of the volume is instance k + 1.
  const auto * voxels = static_cast<const unsigned short *>(image->GetData());
  for (unsigned int k = 0; k < 4; ++k)
  {
    const std::vector<unsigned short> slice = SlicePixels(folder / (std::to_string(k + 1) + ".dcm"));
    // One slice is 5 x 6 = 30 voxels, so slice 2 starts at voxel 60 and is compared with the
    // pixels of 3.dcm.
    EXPECT_TRUE(std::equal(slice.begin(), slice.end(), voxels + k * 30)) << k;
  }
}

} // namespace
