// The one road from an image file's name to checked data: the reader it chooses for each family,
// the order of its checks, and the rule for headers downloaded from the archive.
#include "tarvicImageFileRead.h"

#include "tarvicDicomSeries.h"
#include "tarvicFileCheck.h"
#include "tarvicMaskFixture.h"
#include "tarvicProgramRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace
{

using namespace tarvic::testing;
namespace fs = std::filesystem;

void WriteText(const fs::path & path, const std::string & text)
{
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

/** Opens the file along the road and reads its voxels: the refusal, or the voxels' bytes. */
std::string ReadAlongTheRoad(const fs::path & path, tarvic::FileOrigin origin, std::vector<char> & voxels)
{
  std::string refusal;
  const itk::ImageIOBase::Pointer io = tarvic::OpenImageFile(path.string(), origin, refusal);
  if (!io)
  {
    return refusal;
  }
  itk::ImageIORegion region(io->GetNumberOfDimensions());
  for (unsigned axis = 0; axis < io->GetNumberOfDimensions(); ++axis)
  {
    region.SetSize(axis, io->GetDimensions(axis));
  }
  io->SetIORegion(region);
  voxels.assign(io->GetImageSizeInBytes(), 0);
  return tarvic::ReadImageVoxels(*io, [&] { io->Read(voxels.data()); });
}

TEST(ImageFileRead, EveryFamilyGoesToItsReaderAndReadsItsVoxels)
{
  TemporaryFolder folder("image-read-families");
  MaskSpec spec;
  spec.size = { 12, 10, 8 };
  spec.radii = { 4, 3, 3 };
  spec.compressed = false;
  const std::size_t objectVoxels = spec.CountObjectVoxels();
  DicomSeriesSpec series;
  series.slices = 1;
  const fs::path slice = WriteDicomSeries(series, folder / "dicom").front();
  // A DICOM file not named so: found by its preamble, walked all the same.
  fs::copy_file(slice, folder / "slice-without-extension");

  const struct
  {
    std::string file;
    const char * reader;
  } cases[] = { { "mask.nii.gz", "Nifti1ImageIO" },     { "mask.nii", "Nifti1ImageIO" },
                { "mask.nrrd", "NrrdImageIO" },         { "mask.mha", "MetaImageIO" },
                { "dicom/slice-0.dcm", "GDCMImageIO" }, { "slice-without-extension", "GDCMImageIO" } };
  for (const auto & c : cases)
  {
    SCOPED_TRACE(c.file);
    const fs::path path = folder / c.file;
    if (!fs::exists(path))
    {
      WriteMask(spec, path);
    }
    std::string refusal;
    const itk::ImageIOBase::Pointer io = tarvic::OpenImageFile(path.string(), tarvic::FileOrigin::OwnDisk, refusal);
    ASSERT_TRUE(io) << refusal;
    EXPECT_STREQ(io->GetNameOfClass(), c.reader);
    EXPECT_TRUE(tarvic::CanOpenImageFile(path.string()));
    std::vector<char> voxels;
    ASSERT_EQ(ReadAlongTheRoad(path, tarvic::FileOrigin::OwnDisk, voxels), "");
    if (c.file.find("mask") == 0)
    {
      EXPECT_EQ(static_cast<std::size_t>(std::count(voxels.begin(), voxels.end(), 1)), objectVoxels);
    }
    else
    {
      EXPECT_EQ(voxels.size(), std::size_t{ series.columns * series.rows * 2 });
    }
  }
}

TEST(ImageFileRead, RefusesBeforeAnyLibraryReadsAndSaysWhyOnOneLine)
{
  TemporaryFolder folder("image-read-refusals");
  DicomSeriesSpec series;
  series.slices = 1;
  const fs::path slice = WriteDicomSeries(series, folder / "dicom").front();
  std::string bytes = ReadText(slice);
  // Cut inside the meta header, where GDCM itself would crash: the walk refuses it first, whether
  // the name says DICOM or only the preamble does.
  WriteText(folder / "cut.dcm", bytes.substr(0, 150));
  WriteText(folder / "cut-without-extension", bytes.substr(0, 150));
  WriteText(folder / "notes.txt", "no image\n");
  // A header whose data file is missing, and one ITK fails on with a message of several lines.
  WriteText(folder / "missing.mhd", "NDims = 3\nDimSize = 2 2 2\nElementType = MET_UCHAR\nElementDataFile = none.raw\n");

  const struct
  {
    const char * file;
    const char * reason;
  } cases[] = { { "cut.dcm", "ends inside" },
                { "cut-without-extension", "ends inside" },
                { "notes.txt", "no image reader recognises the file" },
                { "missing.mhd", "none.raw" } };
  for (const auto & c : cases)
  {
    SCOPED_TRACE(c.file);
    std::string refusal;
    EXPECT_FALSE(tarvic::OpenImageFile((folder / c.file).string(), tarvic::FileOrigin::OwnDisk, refusal));
    EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find('\n'), std::string::npos) << refusal;
  }
}

/** A header downloaded into `download`, naming its data files as the case says, and the files. */
struct ArchiveCase
{
  std::string name;
  std::string header; // relative to the download folder
  std::string text;   // the header's text
  bool inside;        // whether every data file lies inside the download folder
  bool existsOutside; // whether the files outside exist (the user's disk reads them)
};

TEST(ImageFileRead, AHeaderFromTheArchiveNamesOnlyFilesInsideItsFolder)
{
  TemporaryFolder root("image-read-archive");
  const fs::path download = root / "downloads/host_8080/data/resource";
  // Eight voxels of bytes, where a header could point: outside the download folder, and in it.
  const std::string eight = "ABCDEFGH";
  WriteText(root / "secret.raw", eight);
  WriteText(root / "downloads/secret.raw", eight);
  for (const char * name : { "a.raw", "b.raw", "sub/c.raw", "d001.raw", "d002.raw" })
  {
    WriteText(download / name, std::string(name[0] == 'd' ? 4 : 8, 'x'));
  }
  WriteText(root / "e001.raw", "wxyz");
  WriteText(root / "e002.raw", "wxyz");
  fs::create_symlink(root / "secret.raw", download / "link.raw");
  const std::string meta = "ObjectType = Image\nNDims = 3\nDimSize = 2 2 2\nElementType = MET_UCHAR\n";
  const std::string nrrd = "NRRD0004\ntype: uchar\ndimension: 3\nsizes: 2 2 2\nencoding: raw\n";

  const std::vector<ArchiveCase> cases = {
    { "beside", "a.mhd", meta + "ElementDataFile = a.raw\n", true, true },
    { "in a folder below", "c.mhd", meta + "ElementDataFile = sub/c.raw\n", true, true },
    { "list beside", "list.mhd", meta + "ElementDataFile = LIST 2D\n" + "d001.raw\nd002.raw\n", true, true },
    { "local", "local.mha", meta + "ElementDataFile = LOCAL\n" + eight, true, true },
    { "nrrd beside", "a.nhdr", nrrd + "data file: b.raw\n", true, true },
    { "nrrd pattern beside", "p.nhdr", nrrd + "data file: d%03d.raw 1 2 1 2\n", true, true },
    { "one up", "up.mhd", meta + "ElementDataFile = ../../../secret.raw\n", false, true },
    { "far up", "far.mhd", meta + "ElementDataFile = ../../../../secret.raw\n", false, true },
    { "absolute", "absolute.mhd", meta + "ElementDataFile = " + (root / "secret.raw").string() + "\n", false, true },
    { "system file", "passwd.mhd", meta + "ElementDataFile = ../../../../../../../../../../etc/passwd\n", false, false },
    { "through a link", "link.mhd", meta + "ElementDataFile = link.raw\n", false, true },
    { "list leaving", "leave.mhd", meta + "ElementDataFile = LIST 2D\n" + "d001.raw\n../../../../e002.raw\n", false, true },
    { "nrrd up", "up.nhdr", nrrd + "data file: ../../../../secret.raw\n", false, true },
    { "nrrd list leaving", "list.nhdr", nrrd + "data file: LIST 2\nd001.raw\n../../../../e002.raw\n", false, true },
    { "nrrd pattern leaving", "pattern.nhdr", nrrd + "data file: ../../../../e%03d.raw 1 2 1 2\n", false, true },
  };
  for (const ArchiveCase & c : cases)
  {
    SCOPED_TRACE(c.name);
    const fs::path header = download / c.header;
    WriteText(header, c.text);
    std::vector<char> voxels;
    const std::string fromArchive = ReadAlongTheRoad(header, tarvic::FileOrigin::Archive, voxels);
    const std::string checked = tarvic::CheckFileAs(header.string(), tarvic::CheckedFileKind::Image,
                                                    tarvic::FileOrigin::Archive);
    if (c.inside)
    {
      EXPECT_EQ(fromArchive, "");
      EXPECT_EQ(checked, "");
      EXPECT_EQ(voxels.size(), 8u);
    }
    else
    {
      EXPECT_NE(fromArchive.find("lies outside the folder"), std::string::npos) << fromArchive;
      EXPECT_NE(fromArchive.find("came from the archive"), std::string::npos) << fromArchive;
      EXPECT_EQ(checked, fromArchive);
    }
    // Opened from the user's own disk, the format's rule holds: the files are read where they are.
    if (c.existsOutside)
    {
      EXPECT_EQ(ReadAlongTheRoad(header, tarvic::FileOrigin::OwnDisk, voxels), "");
      EXPECT_EQ(tarvic::CheckFile(header.string()), "");
      if (!c.inside && c.name.find("list") == std::string::npos && c.name.find("pattern") == std::string::npos)
      {
        EXPECT_EQ(std::string(voxels.begin(), voxels.end()), eight);
      }
    }
  }
}

} // namespace
