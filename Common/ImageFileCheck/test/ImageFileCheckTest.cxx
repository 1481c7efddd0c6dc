// The image file checks against files of every format they read: whole, cut short, damaged, with
// headers that promise more than their files hold, and with geometry that is not finite.
#include "tarvicImageFileCheck.h"

#include "tarvicDamagedImageFiles.h"
#include "tarvicMaskFixture.h"
#include "tarvicProgramRunner.h"

#include <itkImageFileReader.h>
#include <itkImageIOFactory.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace
{

using namespace tarvic::testing;
namespace fs = std::filesystem;
using ImageType = itk::Image<unsigned char, 3>;

/** A reading as every reader of the project makes it: the refusal (the checks' reason or the
 *  reader's own error), or the number of object voxels read. */
struct Reading
{
  // Empty after a reading that went through; only then does objectVoxels mean anything.
  std::string refusal;
  std::size_t objectVoxels = 0;
};

// Takes the steps in the order the checks need: the header check before ITK parses the header, the
// geometry check once ITK has read it, then the voxels through the same ImageIO object. The first
// refusal ends the reading, with objectVoxels still 0.
Reading ReadChecked(const fs::path & path)
{
  Reading reading;
  itk::ImageIOBase::Pointer io = itk::ImageIOFactory::CreateImageIO(path.c_str(), itk::IOFileModeEnum::ReadMode);
  // CreateImageIO gives null when no registered reader accepts the file. A text here lets the
  // tests treat that like any other refusal.
  if (!io)
  {
    reading.refusal = "no reader recognises it";
    return reading;
  }
  io->SetFileName(path.string());
  try
  {
    reading.refusal = tarvic::CheckImageHeader(*io);
    if (!reading.refusal.empty())
    {
      return reading;
    }
    io->ReadImageInformation();
    reading.refusal = tarvic::CheckImageGeometry(*io);
    if (!reading.refusal.empty())
    {
      return reading;
    }
    auto reader = itk::ImageFileReader<ImageType>::New();
    reader->SetImageIO(io);
    reader->SetFileName(path.string());
    // The update is passed as a callback, which leaves it to ReadVoxelsChecked whether and when
    // the reader runs around its own checks.
    reading.refusal = tarvic::ReadVoxelsChecked(*io, [&] { reader->Update(); });
    if (reading.refusal.empty())
    {
      const ImageType * image = reader->GetOutput();
      const unsigned char * voxel = image->GetBufferPointer();
      for (std::size_t i = 0; i < image->GetBufferedRegion().GetNumberOfPixels(); ++i)
      {
        reading.objectVoxels += voxel[i] != 0;
      }
    }
  }
  catch (const itk::ExceptionObject & e)
  {
    // The prefix tells the reader's own errors from the checks' reasons in a failing test's
    // output.
    reading.refusal = std::string("the reader: ") + e.GetDescription();
  }
  return reading;
}

// Binary mode and the stream buffer iterators keep line ends, blanks and zero bytes as they are. A
// file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path & path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so the file is flushed and closed at the end of the statement and can
// be read by the next one. Existing content is replaced, which lets a test damage a file in place.
void WriteBytes(const fs::path & path, const std::string & bytes)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Writes the bytes as one gzip file. ASSERT_TRUE leaves the function with a plain return, so the
// function has to be void, and after such a failure the caller goes on.
void WriteGzip(const fs::path & path, const std::string & bytes)
{
  gzFile file = gzopen(path.c_str(), "wb");
  ASSERT_TRUE(file);
  gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(file);
}

// Replaces the first occurrence only. When the text is missing the test fails and the input comes
// back unchanged, so a case whose header lacks the expected line is reported rather than quietly
// run on a whole file.
std::string Replaced(std::string text, const std::string & from, const std::string & to)
{
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Overwrites the bytes at the offset with those of the value, in this machine's order. T must have
// the exact size of the header field: an int16_t changes 2 bytes, a float 4. The offset plus that
// size must lie within the string.
template <typename T>
std::string Patched(std::string bytes, std::size_t offset, T value)
{
  std::memcpy(&bytes[offset], &value, sizeof(T));
  return bytes;
}

// The mask most tests here start from: 24 x 24 x 24 = 13824 voxels. The header replacements below
// search for the text "24 24 24", and VoxelsAsText breaks its lines after 24 values, so a change
// of size has to be made there too.
MaskSpec SmallSphere()
{
  MaskSpec spec;
  spec.shape = MaskShape::Sphere;
  spec.size = { 24, 24, 24 };
  spec.radii = { 8, 8, 8 };
  return spec;
}

/** The mask in each single-file format, and with its voxels in a file of their own. */
std::vector<ImageFileCase> EveryLayout(const MaskSpec & spec, const TemporaryFolder & folder)
{
  std::vector<ImageFileCase> files = WriteMaskInEachFormat(spec, folder.Path(), "mask");
  MaskSpec raw = spec;
  raw.compressed = false;
  WriteMask(raw, folder / "pair.hdr");
  WriteMask(raw, folder / "detached.mhd");
  // Written from the spec as given, not from the raw copy, because the case below is marked
  // compressed; DataFileOf goes by that mark to choose between .zraw and .raw.
  WriteMask(spec, folder / "zdetached.mhd");
  WriteMask(raw, folder / "detached.nhdr");
  files.push_back({ "Analyze header with its data file", folder / "pair.hdr", false });
  files.push_back({ "MetaImage header with its raw data file", folder / "detached.mhd", false });
  files.push_back({ "MetaImage header with its compressed data file", folder / "zdetached.mhd", true });
  files.push_back({ "NRRD header with its data file", folder / "detached.nhdr", false });
  return files;
}

/** The file that holds the voxels of a case. */
fs::path DataFileOf(const ImageFileCase & file)
{
  // The data file's name follows from the header's: pair.hdr gives pair.img and zdetached.mhd
  // gives zdetached.zraw, while detached.mhd and detached.nhdr both lead to detached.raw. Any
  // other extension gives the path itself back, which callers take as the sign that header and
  // voxels share one file.
  const std::string extension = file.path.extension().string();
  if (extension == ".hdr")
  {
    return fs::path(file.path).replace_extension(".img");
  }
  if (extension == ".mhd")
  {
    return fs::path(file.path).replace_extension(file.compressed ? ".zraw" : ".raw");
  }
  if (extension == ".nhdr")
  {
    return fs::path(file.path).replace_extension(".raw");
  }
  return file.path;
}

// Guards against checks that refuse too much. The voxel count is compared as well, so a file that
// is accepted but read with too few or too many object voxels fails too.
TEST(ImageFileCheck, WholeFilesOfEveryLayoutAreReadAsWritten)
{
  TemporaryFolder folder("image-check-whole");
  const MaskSpec spec = SmallSphere();
  for (const ImageFileCase & file : EveryLayout(spec, folder))
  {
    const Reading reading = ReadChecked(file.path);
    EXPECT_EQ(reading.refusal, "") << file.name;
    EXPECT_EQ(reading.objectVoxels, spec.CountObjectVoxels()) << file.name;
  }
}

TEST(ImageFileCheck, FilesCutShortAreRefusedWhereverTheCutFalls)
{
  TemporaryFolder folder("image-check-cut");
  std::vector<ImageFileCase> cases = WriteTruncatedCopies(WriteMaskInEachFormat(SmallSphere(), folder.Path(), "mask"));
  // The voxels in a file of their own, cut short in that file.
  for (const ImageFileCase & file : EveryLayout(SmallSphere(), folder))
  {
    const fs::path data = DataFileOf(file);
    if (data != file.path)
    {
      const std::string bytes = ReadBytes(data);
      // The header stays whole, so the cut shows in the data file alone. Multiplying before
      // dividing keeps the share exact up to rounding down: 13824 bytes give 82944 / 10 = 8294.
      WriteBytes(data, bytes.substr(0, bytes.size() * 6 / 10));
      cases.push_back({ file.name + ", that file cut at 60%", file.path, file.compressed });
    }
  }
  // Six single-file formats with four cuts each, and the four layouts whose voxels have a file of
  // their own, make 28. The exact count keeps the test from passing on cases that were never made.
  ASSERT_EQ(cases.size(), 6u * 4u + 4u);
  for (const ImageFileCase & file : cases)
  {
    const Reading reading = ReadChecked(file.path);
    EXPECT_NE(reading.refusal, "") << file.name << " was read with " << reading.objectVoxels << " object voxels";
  }
}

// Only CheckImageHeader is called, not ITK's reading, so the refusal has to come before ITK could
// allocate a buffer for the promised voxels.
TEST(ImageFileCheck, HeadersPromisingMoreThanTheirFilesHoldAreRefusedBeforeAnythingIsAllocated)
{
  TemporaryFolder folder("image-check-promise");
  const std::vector<ImageFileCase> files = WriteMaskInEachFormat(SmallSphere(), folder.Path(), "mask");
  std::vector<ImageFileCase> cases;
  // NIfTI: 1200^3 voxels in the dimensions of the header, plain and compressed.
  const std::string nifti = ReadBytes(files[0].path);
  // Bytes 42, 44 and 46 hold the first three image dimensions of a NIfTI-1 header as 16-bit
  // numbers. 1200 x 1200 x 1200 promises 1728000000 voxels where the file holds 13824.
  const std::string huge = Patched(Patched(Patched(nifti, 42, std::int16_t(1200)), 44, std::int16_t(1200)), 46,
                                   std::int16_t(1200));
  WriteBytes(folder / "huge.nii", huge);
  // The file's size is no direct measure here, but deflate shrinks data by at most about 1032 to
  // 1, so 1728000000 bytes would need a stream of some 1.67 million bytes, far more than this
  // small mask takes.
  WriteGzip(folder / "huge.nii.gz", huge);
  cases.push_back({ "nii", folder / "huge.nii" });
  cases.push_back({ "nii.gz", folder / "huge.nii.gz" });
  // NRRD and MetaImage: 2000^3 voxels in the sizes of the text header.
  for (std::size_t k = 2; k < files.size(); ++k)
  {
    // The sizes are changed in the header text alone and the voxels after it stay as they were.
    // 2000 x 2000 x 2000 is 8000000000 voxels, a number that does not fit in 32 bits.
    const bool nrrd = files[k].path.extension() == ".nrrd";
    const fs::path path = folder / ("huge-" + files[k].path.filename().string());
    WriteBytes(path, nrrd ? Replaced(ReadBytes(files[k].path), "sizes: 24 24 24", "sizes: 2000 2000 2000")
                          : Replaced(ReadBytes(files[k].path), "DimSize = 24 24 24", "DimSize = 2000 2000 2000"));
    cases.push_back({ files[k].name, path });
  }
  for (const ImageFileCase & file : cases)
  {
    itk::ImageIOBase::Pointer io = itk::ImageIOFactory::CreateImageIO(file.path.c_str(), itk::IOFileModeEnum::ReadMode);
    ASSERT_TRUE(io) << file.name;
    io->SetFileName(file.path.string());
    const std::string refusal = tarvic::CheckImageHeader(*io);
    // The reason must speak of the amount of voxel data, so a refusal on other grounds, such as a
    // header line that does not parse, does not pass.
    EXPECT_NE(refusal.find("bytes of voxel data"), std::string::npos) << file.name << ": " << refusal;
  }
}

TEST(ImageFileCheck, GeometryThatIsNotFiniteIsRefused)
{
  TemporaryFolder folder("image-check-geometry");
  const std::vector<ImageFileCase> files = WriteMaskInEachFormat(SmallSphere(), folder.Path(), "mask");
  const std::string nifti = ReadBytes(files[0].path);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case
  {
    const char * name;
    std::string bytes;
    const char * file;
  };
  // In the NIfTI header, 80 and 84 are the spacings of the first two axes, 252 and 254 the codes
  // of the quaternion and affine transforms, 268 the first quaternion offset and 284 the second
  // number of the affine's first row. A code is set to 1 along with the bad number because 0 marks
  // its transform as unused. The text cases put nan in front of the numbers already there, so it
  // is read as the first of them.
  const Case cases[] = {
    // sform code 1 with a NaN in its first row: the numerics library aborts on it
    { "affine transform with NaN", Patched(Patched(nifti, 254, std::int16_t(1)), 284, nan), "sform.nii" },
    { "spacing NaN", Patched(nifti, 80, nan), "spacing.nii" },
    { "spacing infinite", Patched(nifti, 84, inf), "spacing-inf.nii" },
    { "quaternion offset infinite", Patched(Patched(nifti, 252, std::int16_t(1)), 268, inf), "qoffset.nii" },
    { "MetaImage origin NaN", Replaced(ReadBytes(files[4].path), "Offset = ", "Offset = nan "), "origin.mha" },
    { "NRRD origin NaN", Replaced(ReadBytes(files[2].path), "space origin: (", "space origin: (nan,"), "origin.nrrd" },
  };
  for (const Case & c : cases)
  {
    WriteBytes(folder / c.file, c.bytes);
    const Reading reading = ReadChecked(folder / c.file);
    EXPECT_NE(reading.refusal, "") << c.name;
  }
  // The loop is content with a refusal from anywhere, the reader's own errors included. These two
  // also want the wording of the checks, the second with the value found.
  EXPECT_NE(ReadChecked(folder / "sform.nii").refusal.find("not finite"), std::string::npos);
  EXPECT_NE(ReadChecked(folder / "spacing.nii").refusal.find("spacing is not finite (nan"), std::string::npos);
}

TEST(ImageFileCheck, DamagedCompressedStreamsAreRefused)
{
  TemporaryFolder folder("image-check-damage");
  const std::vector<ImageFileCase> files = WriteMaskInEachFormat(SmallSphere(), folder.Path(), "mask");
  for (const ImageFileCase & file : files)
  {
    if (!file.compressed || file.path.extension() == ".nrrd")
    {
      continue; // NRRD's reader checks its own streams
    }
    std::string bytes = ReadBytes(file.path);
    // A run of bytes in the middle of the stream overwritten.
    for (std::size_t k = bytes.size() / 2; k < bytes.size() / 2 + 8; ++k)
    {
      // XOR with a number other than 0 changes each of the eight bytes for certain, where writing
      // a fixed value could leave one as it was. The file keeps its length, so a check by size
      // alone cannot notice the damage.
      bytes[k] = static_cast<char>(bytes[k] ^ 0x5a);
    }
    const fs::path damaged = folder / ("damaged-" + file.path.filename().string());
    WriteBytes(damaged, bytes);
    EXPECT_NE(ReadChecked(damaged).refusal, "") << file.name;
  }
}

TEST(ImageFileCheck, DamagedHeadersAndStreamsAreRefusedWithTheirPlaceAlikeByTheFileAndTheReaderChecks)
{
  TemporaryFolder folder("image-check-headers");
  const std::vector<RefusedImageCase> cases = WriteDamagedHeaders(folder.Path());
  // Fixed so that a case lost from WriteDamagedHeaders fails here instead of going untested; a
  // case added there needs this number raised.
  ASSERT_EQ(cases.size(), 34u);
  for (const RefusedImageCase & file : cases)
  {
    SCOPED_TRACE(file.name);
    // The whole check without ITK, as tarvic::CheckFile makes it, and the checks around ITK's
    // reading give one reason.
    EXPECT_NE(tarvic::CheckImageFile(file.path.string()).find(file.reason), std::string::npos)
      << tarvic::CheckImageFile(file.path.string());
    // The same reason is wanted from the second route, so a check made in only one of the two
    // shows up here.
    const Reading reading = ReadChecked(file.path);
    EXPECT_NE(reading.refusal.find(file.reason), std::string::npos) << reading.refusal;
  }
}

TEST(ImageFileCheck, WholeFilesOfEveryLayoutAndTheRealDataPassTheFileCheck)
{
  TemporaryFolder folder("image-check-pass");
  MaskSpec oblique = SmallSphere();
  oblique.spacing = { 0.7, 0.8, 2.5 };
  const double c = std::cos(0.3);
  const double s = std::sin(0.3);
  // A rotation by 0.3 radians, about 17 degrees, in the plane of the first two axes. Its sine and
  // cosine are rounded when stored, so the check that directions are orthonormal must leave room
  // for rounding or whole oblique images would be refused.
  oblique.direction = { c, -s, 0, s, c, 0, 0, 0, 1 };
  oblique.origin = { -12.5, 40.25, 3 };
  std::vector<ImageFileCase> files = EveryLayout(SmallSphere(), folder);
  // The oblique masks get a base name of their own, so they do not overwrite the files of the
  // first set, which are checked in the same loop.
  for (const ImageFileCase & file : WriteMaskInEachFormat(oblique, folder.Path(), "oblique"))
  {
    files.push_back(file);
  }
  for (const ImageFileCase & file : files)
  {
    EXPECT_EQ(tarvic::CheckImageFile(file.path.string()), "") << file.name;
  }
  // The data files of the pairs are checked through their headers.
  EXPECT_EQ(tarvic::CheckImageFile((folder / "pair.img").string()), "");
  std::size_t real = 0;
  for (const auto & entry : fs::recursive_directory_iterator(SharedDataDir()))
  {
    const std::string name = entry.path().filename().string();
    // Searching anywhere in the name finds ".nii.gz" along with ".nii".
    if (name.find(".nii") != std::string::npos || name.find(".nrrd") != std::string::npos)
    {
      ++real;
      EXPECT_EQ(tarvic::CheckImageFile(entry.path().string()), "") << entry.path();
      EXPECT_EQ(ReadChecked(entry.path()).refusal, "") << entry.path();
    }
  }
  // Without a least number the test would pass on a folder that holds no images, where the loop
  // checks nothing.
  EXPECT_GE(real, 30u);
}

TEST(ImageFileCheck, StreamsAreReadToTheirEndWhateverTheTrailerLacks)
{
  TemporaryFolder folder("image-check-trailer");
  const std::vector<ImageFileCase> files = WriteMaskInEachFormat(SmallSphere(), folder.Path(), "mask");
  for (const ImageFileCase & file : files)
  {
    if (!file.compressed)
    {
      continue;
    }
    const std::string bytes = ReadBytes(file.path);
    // gzip: 8 bytes of CRC32 and length, then one of the last block; zlib (with the stream's
    // length in the header): 4 bytes of Adler-32.
    for (std::size_t missing = 1; missing <= 9; ++missing)
    {
      // While only trailer bytes are missing, up to 8 for gzip and 4 for zlib, the voxels still
      // decode in full. Such a file is refused only when the stream is followed to its very end
      // and not just to the last voxel.
      const fs::path cut = folder / ("short-" + std::to_string(missing) + "-" + file.path.filename().string());
      WriteBytes(cut, bytes.substr(0, bytes.size() - missing));
      EXPECT_NE(tarvic::CheckImageFile(cut.string()), "") << file.name << " without " << missing << " bytes";
      EXPECT_NE(ReadChecked(cut).refusal, "") << file.name << " without " << missing << " bytes";
    }
    // A damaged check sum: the voxels all there, the stream not what was written.
    std::string flipped = bytes;
    // The flipped bit lies in the check sum itself. A zlib stream ends in 4 bytes of Adler-32, so
    // 2 from the end is inside it; gzip ends in 4 bytes of CRC32 and 4 of length, so 6 from the
    // end hits the CRC32 and leaves the length right.
    flipped[flipped.size() - (file.path.extension() == ".mha" ? 2 : 6)] ^= 0x10;
    const fs::path damaged = folder / ("sum-" + file.path.filename().string());
    WriteBytes(damaged, flipped);
    EXPECT_NE(tarvic::CheckImageFile(damaged.string()).find("check"), std::string::npos) << file.name;
  }
}

TEST(ImageFileCheck, VoxelsSplitOverSeveralDataFilesAreCheckedFileByFile)
{
  TemporaryFolder folder("image-check-pieces");
  // Four slices of 4 x 4 voxels, half of them 1, raw and gzip, and two halves of the image; named
  // by patterns and by lists.
  const std::string slice("\1\0\1\0\1\0\1\0\1\0\1\0\1\0\1\0", 16);
  // A slice is 16 bytes, 8 of them 1, so four slices make the 64 voxels of the image and the 32
  // object voxels counted below.
  for (int number = 0; number < 4; ++number)
  {
    WriteBytes(folder / ("slice0" + std::to_string(number) + ".raw"), slice);
    WriteGzip(folder / ("slice0" + std::to_string(number) + ".gz"), slice);
  }
  WriteBytes(folder / "half00.raw", slice + slice);
  WriteBytes(folder / "half01.raw", slice + slice);
  const std::string nrrd = "NRRD0004\ntype: uchar\ndimension: 3\nsizes: 4 4 4\nspacings: 1 1 1\nencoding: raw\n";
  const std::string nrrdGzip = Replaced(nrrd, "raw", "gzip");
  const std::string meta = "ObjectType = Image\nNDims = 3\nBinaryData = True\nDimSize = 4 4 4\nElementSpacing = 1 1 1\n"
                           "ElementType = MET_UCHAR\n";
  const std::string metaCompressed = meta + "CompressedData = True\n";
  const std::string rawList = "slice00.raw\nslice01.raw\nslice02.raw\nslice03.raw\n";
  const std::string gzipList = "slice00.gz\nslice01.gz\nslice02.gz\nslice03.gz\n";
  // A pattern is followed by its first number, last number and step: "slice%02d.raw 0 3 1" names
  // slice00.raw to slice03.raw. A further number in NRRD tells how many axes one file spans; with
  // "LIST 3" each half is a block of 32 bytes, two slices thick.
  const std::vector<std::pair<std::string, std::string>> whole = {
    { "pattern.nhdr", nrrd + "data file: slice%02d.raw 0 3 1 2\n" },
    { "list.nhdr", nrrd + "data file: LIST\n" + rawList },
    { "halves.nhdr", nrrd + "data file: LIST 3\nhalf00.raw\nhalf01.raw\n" },
    { "gzip-pattern.nhdr", nrrdGzip + "data file: slice%02d.gz 0 3 1\n" },
    { "gzip-list.nhdr", nrrdGzip + "data file: LIST\n" + gzipList },
    { "pattern.mhd", meta + "ElementDataFile = slice%02d.raw 0 3 1\n" },
    { "list.mhd", meta + "ElementDataFile = LIST\n" + rawList },
    { "list-2d.mhd", meta + "ElementDataFile = LIST 2D\n" + rawList },
    { "compressed-list.mhd", metaCompressed + "ElementDataFile = LIST\n" + gzipList },
  };
  for (const auto & [name, header] : whole)
  {
    WriteBytes(folder / name, header);
    EXPECT_EQ(tarvic::CheckImageFile((folder / name).string()), "") << name;
    EXPECT_EQ(ReadChecked(folder / name).objectVoxels, 32u) << name;
  }

  // Files that the readers would read in part, past the image, or in the wrong places.
  const std::vector<std::array<std::string, 3>> refused = {
    { "format.nhdr", nrrd + "data file: slice%s%n.raw 0 3 1 2\n", "line 7: the data file pattern" },
    { "two-for-four.nhdr", nrrd + "data file: LIST\nhalf00.raw\nhalf01.raw\n",
      "line 7: the header names 2 data files of 2 axes each, where the sizes of the image's other axes want 4" },
    { "five-for-four.nhdr", nrrd + "data file: slice%02d.raw 0 4 1\n", "line 7: the header names 5 data files" },
    { "four-axes.nhdr", nrrd + "data file: LIST 4\n" + rawList, "line 7: the data file list gives no number of axes" },
    { "two-for-four.mhd", meta + "ElementDataFile = LIST\nhalf00.raw\nhalf01.raw\n",
      "line 7: the header names 2 data files of 2 axes each, where the sizes of the image's other axes want 4" },
    { "eight-for-four.mhd", meta + "ElementDataFile = slice%02d.raw 0 7 1\n", "line 7: the header names 8 data files" },
    { "pattern-axes.mhd", meta + "ElementDataFile = slice%02d.raw 0 3 1 2\n",
      "line 7: ElementDataFile gives its pattern's files a number of axes of their own" },
    { "list-3d.mhd", meta + "ElementDataFile = LIST 3D\n" + rawList,
      "its data file \"" + (folder / "slice00.raw").string() + "\" ends before its voxel data does" },
  };
  // Where no number of axes is given, a file counts as one slice of 4 x 4 and the third size wants
  // 4 files. That is why the two halves are refused here, though "LIST 3" accepts them above.
  for (const auto & [name, header, reason] : refused)
  {
    WriteBytes(folder / name, header);
    EXPECT_NE(tarvic::CheckImageFile((folder / name).string()).find(reason), std::string::npos)
      << name << ": " << tarvic::CheckImageFile((folder / name).string());
    // Position 0 leaves no room for the prefix ReadChecked puts before ITK's errors, so the
    // refusal must come from the checks themselves.
    EXPECT_EQ(ReadChecked(folder / name).refusal.find(reason), 0u) << name;
  }

  // One piece cut short or damaged: the readers would read the image with what follows, or garbage.
  WriteBytes(folder / "slice03.raw", std::string(10, '\1'));
  // Kept from before the damage, so that both variants start from the whole file: the first lacks
  // the last 3 bytes of its trailer, the second has its full length and one bit changed.
  const std::string gzip = ReadBytes(folder / "slice03.gz");
  std::string flipped = gzip;
  flipped[gzip.size() / 2] ^= 0x10;
  for (const std::string & damaged : { gzip.substr(0, gzip.size() - 3), flipped })
  {
    WriteBytes(folder / "slice03.gz", damaged);
    for (const char * name :
         { "pattern.nhdr", "list.nhdr", "list.mhd", "gzip-pattern.nhdr", "gzip-list.nhdr", "compressed-list.mhd" })
    {
      // The header's name tells which kind of piece it lists, and so which file and which wording
      // to expect. Only the fourth piece is damaged, so a reason that names it shows that the
      // check went past the three whole ones.
      const bool compressed = std::string(name).find("gzip") == 0 || std::string(name).find("compressed") == 0;
      const std::string problem = tarvic::CheckImageFile((folder / name).string());
      EXPECT_EQ(problem.find("its data file \"" + (folder / (compressed ? "slice03.gz" : "slice03.raw")).string() + "\""),
                0u)
        << name << ": " << problem;
      EXPECT_NE(problem.find(compressed ? "its compressed" : "ends before its voxel data does"), std::string::npos) << name;
      EXPECT_NE(ReadChecked(folder / name).refusal, "") << name;
    }
  }
}

/** An NRRD or MetaImage file of raw voxels (each one byte) with its voxels written as text, the
 *  first as `first` where it is given, after its header up to `headerEnd`. */
std::string VoxelsAsText(const std::string & bytes, const std::string & headerEnd, const std::string & first = "")
{
  // `headerEnd` must occur in the bytes: an NRRD header closes with an empty line, "\n\n", and a
  // MetaImage header with voxels in its own file ends in "LOCAL\n". The first match counts, and
  // everything after it is taken as voxels.
  const std::size_t start = bytes.find(headerEnd) + headerEnd.size();
  std::string text = bytes.substr(0, start);
  for (std::size_t k = start; k < bytes.size(); ++k)
  {
    // The cast to unsigned makes a byte of 255 the text "255" and not "-1". Only the first value
    // can be replaced, so the number of values stays right and a refusal is due to that one value.
    text += k == start && !first.empty() ? first : std::to_string(static_cast<unsigned char>(bytes[k]));
    // A line ends after the 24th value, where (k - start) % 24 is 23, and so on; a blank parts the
    // others.
    text += (k - start) % 24 == 23 ? '\n' : ' ';
  }
  return text;
}

// Voxels and spacings the libraries would read as other than they are: values written as text that
// overflow the NRRD library's buffer, wrap around or are cut; a HeaderSize or BinaryData that moves
// or misreads a file's own voxels; the spacing of an axis of space left unknown or negative. The file
// check and the checks around ITK's reading refuse them alike; their valid neighbours are read as
// written.
TEST(ImageFileCheck, VoxelsAndSpacingsTheLibrariesWouldMisreadAreRefused)
{
  TemporaryFolder folder("image-check-misread");
  const MaskSpec spec = SmallSphere();
  const std::vector<ImageFileCase> files = WriteMaskInEachFormat(spec, folder.Path(), "mask");
  const std::string nifti = ReadBytes(files[0].path);
  const std::string nrrd = ReadBytes(files[2].path);
  const std::string mha = ReadBytes(files[4].path);
  const std::string zlib = ReadBytes(files[5].path);
  const std::string nrrdText = Replaced(nrrd, "encoding: raw", "encoding: ascii");
  const std::string mhaText = Replaced(mha, "BinaryData = True", "BinaryData = False");
  // The lines to remove are cut out of the file itself, from the field's name through its line
  // end, so the test need not know how the writer formats their numbers.
  const std::string directions = nrrd.substr(nrrd.find("space directions: "));
  const std::string directionsLine = directions.substr(0, directions.find('\n') + 1);
  const std::string origin = nrrd.substr(nrrd.find("space origin: "));
  // Without directions and space the header still has its origin, which is refused below for
  // lacking a space. With the origin gone too, the file is valid and serves as the base for the
  // cases that add a spacings line.
  const std::string spaceless = Replaced(Replaced(nrrd, directionsLine, ""), "space: left-posterior-superior\n", "");
  const std::string noSpace = Replaced(spaceless, origin.substr(0, origin.find('\n') + 1), "");
  // Two bytes per voxel make the raw data 27648 bytes, just enough for 13824 values written as
  // text, which need two characters each but the last, 27647 in all. The size then gives nothing
  // away when the header calls these bytes text, and the check has to look at the values. The
  // one-byte mask called text is too short already.
  MaskSpec wide = spec;
  wide.pixel = MaskPixel::UnsignedShort;
  wide.compressed = false;
  WriteMask(wide, folder / "wide.nrrd");
  WriteMask(wide, folder / "wide.mha");
  // The values out of range would look harmless once wrapped to 8 bits: 300 becomes 44, 256
  // becomes 0 and -255 becomes 1. In the NIfTI cases, byte 112 holds the slope that scales the
  // values and byte 84 the spacing of the second axis.
  const struct
  {
    const char * file;
    std::string bytes;
    const char * reason; // empty: read as written
  } cases[] = {
    { "long-letters.nrrd", VoxelsAsText(nrrdText, "\n\n", std::string(1000, 'A')), "runs past 100 characters" },
    { "long-digits.nrrd", VoxelsAsText(nrrdText, "\n\n", std::string(1100, '1')), "runs past 100 characters" },
    { "wraps.nrrd", VoxelsAsText(nrrdText, "\n\n", "300"),
      "value 1 of its voxels written as text, \"300\", lies outside the values of its type (unsigned 8-bit whole)" },
    { "negative.nrrd", VoxelsAsText(nrrdText, "\n\n", "-255"), "lies outside the values of its type" },
    { "fraction.nrrd", VoxelsAsText(nrrdText, "\n\n", "1.5"), "is no whole number" },
    { "hexadecimal.nrrd", VoxelsAsText(nrrdText, "\n\n", "0x1"), "is no decimal number" },
    { "raw-said-text.nrrd", Replaced(ReadBytes(folder / "wide.nrrd"), "encoding: raw", "encoding: txt"),
      "of its voxels written as text" },
    { "few.nrrd", VoxelsAsText(nrrdText, "\n\n").substr(0, 2000), "values written as text" },
    { "whole.nrrd", VoxelsAsText(Replaced(nrrd, "encoding: raw", "encoding: text"), "\n\n", "+0.0"), "" },
    { "spacing-nan.nrrd", Replaced(noSpace, "sizes: 24 24 24\n", "sizes: 24 24 24\nspacings: 1 nan 1\n"),
      "line 7: spacings: the spacing along axis 2, an axis of space, is not known (nan)" },
    { "spacing-negative.nrrd", Replaced(noSpace, "sizes: 24 24 24\n", "sizes: 24 24 24\nspacings: 1 1 -1\n"),
      "the spacing along axis 3, an axis of space, is negative (-1)" },
    { "spacings.nrrd", Replaced(noSpace, "sizes: 24 24 24\n", "sizes: 24 24 24\nspacings: 1 1 1\n"), "" },
    { "direction-none.nrrd", Replaced(nrrd, "(0,1,0)", "none"),
      "the space direction of axis 2, an axis of space, is none: its spacing is not known" },
    { "no-space.nrrd", noSpace, "" },
    { "origin-without-space.nrrd", spaceless, "a space origin is given, but no space or space dimension" },
    { "header-size.mha", Replaced(mha, "ElementDataFile", "HeaderSize = 1\nElementDataFile"),
      "a HeaderSize of 1 where the voxels follow the header in its own file" },
    { "header-size-end.mha", Replaced(zlib, "ElementDataFile", "HeaderSize = -1\nElementDataFile"),
      "a HeaderSize of -1 where" },
    { "header-size-0.mha", Replaced(mha, "ElementDataFile", "HeaderSize = 0\nElementDataFile"), "" },
    { "binary-said-text.mha", Replaced(ReadBytes(folder / "wide.mha"), "BinaryData = True", "BinaryData = False"),
      "of its voxels written as text" },
    { "binary-said-text-8.mha", mhaText, "values written as text" },
    { "compressed-said-text.mha", Replaced(zlib, "BinaryData = True", "BinaryData = False"),
      "BinaryData = False says the voxels are written as text, and CompressedData = True" },
    { "wraps.mha", VoxelsAsText(mhaText, "LOCAL\n", "256"), "lies outside the values of its type" },
    { "text.mha", VoxelsAsText(mhaText, "LOCAL\n"), "" },
    { "slope-tiny.nii", Patched(nifti, 112, 5.4e-20f), "a slope of 5.4e-20 scales its values to nearly 0" },
    { "pixdim-negative.nii", Patched(nifti, 84, -1.5f),
      "byte 84 (pixdim[2]): the voxel spacing along axis 2 is negative (-1.5), which the reader would take as 1 mm" },
  };
  for (const auto & c : cases)
  {
    SCOPED_TRACE(c.file);
    WriteBytes(folder / c.file, c.bytes);
    const std::string problem = tarvic::CheckImageFile((folder / c.file).string());
    const Reading reading = ReadChecked(folder / c.file);
    // For the valid neighbours an empty reason is not enough: the object voxels are counted too,
    // so text values and changed headers must give the same mask as the original file. The "+0.0"
    // put first in whole.nrrd has to be read as 0 for that.
    if (std::string(c.reason).empty())
    {
      EXPECT_EQ(problem, "");
      EXPECT_EQ(reading.refusal, "");
      EXPECT_EQ(reading.objectVoxels, spec.CountObjectVoxels());
      continue;
    }
    EXPECT_NE(problem.find(c.reason), std::string::npos) << "\"" << problem << "\"";
    EXPECT_NE(reading.refusal.find(c.reason), std::string::npos) << reading.refusal;
  }
  // An axis of no space (a vector's components) has no spacing to know.
  const std::string vectors = "NRRD0004\ntype: uchar\ndimension: 4\nsizes: 2 3 3 3\nkinds: vector domain domain domain\n"
                              "space: left-posterior-superior\nspace directions: none (1,0,0) (0,1,0) (0,0,1)\n"
                              "encoding: raw\n\n" +
                              std::string(54, '\1');
  // The sizes 2 x 3 x 3 x 3 ask for the 54 bytes given. Here "none" stands on the axis of the
  // vector's components and is accepted, while direction-none.nrrd above has it on an axis of
  // space and is refused.
  WriteBytes(folder / "vectors.nrrd", vectors);
  EXPECT_EQ(tarvic::CheckImageFile((folder / "vectors.nrrd").string()), "");
}

} // namespace
