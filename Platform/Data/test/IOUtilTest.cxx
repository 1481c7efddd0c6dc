/*
 * Checks that images, surfaces and point sets come through orva::IOUtil unchanged, and that what
 * cannot be read or written is refused with a message that helps. The tests that touch the disk
 * work in a TemporaryFolder of their own: they write a fixture, load it, save it in other formats
 * and compare what is read back with the fixture's known numbers. The tests of damaged input send
 * many files into one storage and look at the end whether it is still empty. Smaller tests cover
 * file names, the geometry taken from an image header and the choice of a reader. The state they
 * share is the CoreObjectFactory instance, so a reader registered in a test has to be taken out
 * again.
 */
#include "OrvaDataTesting.h"

#include "orvaCoreObjectFactory.h"
#include "orvaDataNode.h"
#include "orvaException.h"
#include "orvaFileNameUtil.h"
#include "orvaIOUtil.h"
#include "orvaImageCast.h"
#include "orvaImageIOGeometry.h"
#include "orvaItkImageWriter.h"
#include "orvaPointSet.h"
#include "orvaStandaloneDataStorage.h"
#include "orvaSurface.h"

#include "tarvicDamagedImageFiles.h"
#include "tarvicDamagedMeshFiles.h"
#include "tarvicMaskFixture.h"
#include "tarvicMeshFixture.h"
#include "tarvicNifti2Copy.h"
#include "tarvicProgramRunner.h"

#include <itkMetaImageIO.h>
#include <vtkCellArray.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace
{

using orva::testing::ExpectThrowMentioning;
using tarvic::testing::ReadText;
using tarvic::testing::TemporaryFolder;
namespace fs = std::filesystem;

// Lists the names directly inside the folder; subfolders are named but not entered. They are
// sorted because a directory iterator promises no order, and tests compare the whole list to find
// stray files.
std::vector<std::string> FolderEntries(const fs::path & folder)
{
  std::vector<std::string> names;
  for (const auto & entry : fs::directory_iterator(folder))
  {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileNames, ExtensionsAndNodeNames)
{
  // The cases fix the rules: .nii.gz counts as one extension but .gz alone does too, extensions
  // come back in lower case while names keep theirs, dots in folder names do not count, and a name
  // that merely begins with a dot has no extension.
  struct Case
  {
    const char *path, *extension, *name;
  };
  const Case cases[] = {
    { "/data/Zero_case_07.nii.gz", ".nii.gz", "Zero_case_07" },
    { "Model.STL", ".stl", "Model" },
    { "dir.with.dots/brain1_label.nrrd", ".nrrd", "brain1_label" },
    { "a.b.c.vtk", ".vtk", "a.b.c" },
    { "archive.gz", ".gz", "archive" },
    { "noextension", "", "noextension" },
    { "/x/.vtk", "", ".vtk" },
    { "seg_femur_left.NII.GZ", ".nii.gz", "seg_femur_left" },
  };
  for (const Case & c : cases)
  {
    EXPECT_EQ(orva::GetFileExtension(c.path), c.extension) << c.path;
    EXPECT_EQ(orva::GetFileNameWithoutExtension(c.path), c.name) << c.path;
  }
}

TEST(IOUtil, ImagesRoundTripInEveryWrittenFormat)
{
  TemporaryFolder folder("orva-io");
  tarvic::testing::MaskSpec spec;
  spec.size = { 20, 16, 12 };
  spec.spacing = { 0.5, 0.8, 2.0 };
  spec.origin = { 15.5, 76.25, -52.75 };
  // The x and y axes point backwards, so a format or reader that loses the direction falls back to
  // the identity and is noticed. Size, spacing and origin differ along each axis to show swapped
  // axes.
  spec.direction = { -1, 0, 0, 0, -1, 0, 0, 0, 1 };
  spec.radii = { 3, 4, 8 };
  spec.value = 9;
  spec.pixel = tarvic::testing::MaskPixel::UnsignedShort;
  tarvic::testing::WriteMask(spec, folder / "mask.nrrd");

  auto storage = orva::StandaloneDataStorage::New();
  auto loaded = orva::IOUtil::Load((folder / "mask.nrrd").string(), *storage);
  ASSERT_EQ(loaded->size(), 1u);
  auto * image = dynamic_cast<orva::Image *>(loaded->front()->GetData());
  ASSERT_NE(image, nullptr);
  // The expected count comes from the fixture's own description, not from the loaded image, so a
  // fault in the first load is found too.
  const std::size_t objectVoxels = spec.CountObjectVoxels();

  // The .mhd copy puts its pixels into a second file, copy.zraw. With the source mask, five saves
  // therefore leave the seven names listed below.
  for (const char * name : { "copy.nii.gz", "copy.nii", "copy.nrrd", "copy.mha", "copy.mhd" })
  {
    SCOPED_TRACE(name);
    orva::IOUtil::Save(image, (folder / name).string());
    auto again = orva::IOUtil::LoadImage((folder / name).string());
    EXPECT_EQ(again->GetPixelType(), image->GetPixelType());
    for (unsigned int i = 0; i < 3; ++i)
    {
      EXPECT_EQ(again->GetDimension(i), image->GetDimension(i));
      EXPECT_NEAR(again->GetGeometry()->GetOrigin()[i], spec.origin[i], 1e-4);
      // NIfTI keeps the spacing as 32-bit floats: 0.8 comes back as about 0.800000012, so exact
      // equality would fail.
      EXPECT_NEAR(again->GetGeometry()->GetSpacing()[i], spec.spacing[i], 1e-6);
      // The spec holds the matrix row by row, so its diagonal is at 0, 4 and 8.
      EXPECT_NEAR(again->GetGeometry()->GetDirection()(i, i), spec.direction[4 * i], 1e-6);
    }
    std::size_t count = 0;
    // The cast is right only for unsigned short pixels, as the mask was written; the pixel type
    // was compared above.
    const auto * pixels = static_cast<const unsigned short *>(again->GetData());
    for (std::size_t i = 0; i < again->GetPixelsPerVolume(); ++i)
    {
      count += pixels[i] == 9;
    }
    EXPECT_EQ(count, objectVoxels);
  }
  // No temporary files are left beside the written ones.
  EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{ "copy.mha", "copy.mhd", "copy.nii", "copy.nii.gz",
                                                                     "copy.nrrd", "copy.zraw", "mask.nrrd" }));
  EXPECT_TRUE(orva::IOUtil::SaveBaseData(image, (folder / "copy.nii.gz").string())); // overwrites
}

TEST(IOUtil, TwoDimensionalImagesStayTwoDimensional)
{
  TemporaryFolder folder("orva-io2d");
  using Grey = itk::Image<unsigned char, 2>;
  auto grey = Grey::New();
  Grey::SizeType size = { { 7, 5 } };
  grey->SetRegions(size);
  grey->Allocate();
  // The largest value is 34 * 7 = 238, which still fits a byte, so all 35 pixels differ from one
  // another.
  for (unsigned int i = 0; i < 35; ++i)
  {
    grey->GetBufferPointer()[i] = static_cast<unsigned char>(i * 7);
  }
  auto image = orva::ImportItkImage(grey.GetPointer());
  orva::IOUtil::Save(image, (folder / "slice.png").string());
  auto again = orva::IOUtil::LoadImage((folder / "slice.png").string());
  EXPECT_EQ(again->GetDimension(), 2u);
  EXPECT_EQ(again->GetDimension(0), 7u);
  EXPECT_EQ(again->GetDimension(1), 5u);
  // Pixel (6, 4) is the last one: 4 * 7 + 6 = 34. It is right only if the rows are neither flipped
  // nor shifted.
  EXPECT_EQ(again->GetPixelValue(6, 4, 0), 34.0 * 7);

  // Floating point pixels do not fit PNG: the error names the file and nothing is left behind.
  auto floats = orva::ImportItkImage(orva::CastToItkImage<itk::Image<float, 2>>(image).GetPointer());
  ExpectThrowMentioning([&] { orva::IOUtil::Save(floats, (folder / "float.png").string()); }, { "float.png" });
  // The earlier PNG is all there is: the refused save left neither float.png nor a temporary file.
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{ "slice.png" });
}

// ITK reads no NIfTI-2 file, and reads a NIfTI-1 scl_slope of 0 as 1 with its scl_inter added: the
// workbench reads both as the format says, the same image as the NIfTI-1 file they were made of.
TEST(IOUtil, NiftiTwoAndSlopeZeroFilesLoadAsTheImageTheyHold)
{
  TemporaryFolder folder("orva-nifti2");
  tarvic::testing::MaskSpec spec;
  spec.size = { 9, 8, 7 };
  spec.radii = { 3, 3, 2 };
  spec.spacing = { 0.7, 0.9, 1.6 };
  spec.origin = { -12.0, 4.5, 30.0 };
  const double c = std::cos(0.4);
  const double s = std::sin(0.4);
  // A turn of 0.4 radians about y gives entries off the diagonal, whose signs show a transposed
  // matrix.
  spec.direction = { c, 0, s, 0, 1, 0, -s, 0, c };
  // The header is patched at fixed byte offsets below, which only works on an uncompressed file.
  spec.compressed = false;
  const fs::path original = folder / "original.nii";
  tarvic::testing::WriteMask(spec, original);
  tarvic::testing::WriteNifti2Copy(original, folder / "two.nii");
  tarvic::testing::WriteNifti2Copy(original, folder / "two.nii.gz");
  std::string bytes = ReadText(original);
  const float slope = 0.0f;
  const float intercept = 7.0f;
  // A NIfTI-1 header has scl_slope at byte 112 and scl_inter at byte 116, each a 4-byte float.
  // Replacing 4 bytes by 4 leaves everything behind them in place. Slope 0 means that no scaling
  // applies; a reader that took it as 1 would give each voxel 7 too much.
  bytes.replace(112, 4, reinterpret_cast<const char *>(&slope), 4);
  bytes.replace(116, 4, reinterpret_cast<const char *>(&intercept), 4);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is loaded.
  std::ofstream(folder / "slope0.nii", std::ios::binary) << bytes;

  const auto expected = orva::IOUtil::LoadImage(original.string());
  for (const char * name : { "two.nii", "two.nii.gz", "slope0.nii" })
  {
    SCOPED_TRACE(name);
    // A reader has to claim the file before it can be loaded; without one the test ends here
    // instead of failing in LoadImage.
    ASSERT_TRUE(orva::CoreObjectFactory::GetInstance()->FindReader((folder / name).string()));
    const auto image = orva::IOUtil::LoadImage((folder / name).string());
    ASSERT_EQ(image->GetDimension(), 3u);
    EXPECT_TRUE(image->GetPixelType() == expected->GetPixelType()) << image->GetPixelType().GetComponentTypeAsString();
    const orva::BaseGeometry & geometry = *image->GetGeometry();
    const orva::BaseGeometry & wanted = *expected->GetGeometry();
    for (unsigned row = 0; row < 3; ++row)
    {
      EXPECT_EQ(image->GetDimension(row), expected->GetDimension(row));
      EXPECT_NEAR(geometry.GetOrigin()[row], wanted.GetOrigin()[row], 1e-5);
      EXPECT_NEAR(geometry.GetSpacing()[row], wanted.GetSpacing()[row], 1e-6);
      for (unsigned column = 0; column < 3; ++column)
      {
        // All nine entries are compared because the rotation is not on the diagonal alone.
        EXPECT_NEAR(geometry.GetDirection()(row, column), wanted.GetDirection()(row, column), 1e-6);
      }
    }
    // Differences are counted and checked once, so a wrong image gives one failure and not up to 9
    // * 8 * 7 = 504.
    std::size_t differing = 0;
    for (unsigned z = 0; z < 7; ++z)
    {
      for (unsigned y = 0; y < 8; ++y)
      {
        for (unsigned x = 0; x < 9; ++x)
        {
          differing += image->GetPixelValue(x, y, z) != expected->GetPixelValue(x, y, z);
        }
      }
    }
    EXPECT_EQ(differing, 0u);
  }
}

TEST(IOUtil, AnImageIsWrittenOnlyInFormatsThatHoldItWhole)
{
  // Every format the image writer offers, for images of each kind: written and read again with
  // every pixel, or refused with the reason before anything is written. ITK would write a 3-D
  // image as PNG (its first slice), 16-bit colour as NIfTI (8-bit), or fail (BMP) without that.
  TemporaryFolder folder("orva-io-formats");
  using Component = orva::PixelType::ComponentType;
  using Kind = orva::PixelType::Kind;
  // `held` and `refused` name the extensions whose outcome is fixed. The other extensions of the
  // writer may go either way, but still have to round-trip or be refused properly.
  struct Case
  {
    const char * name;
    unsigned int dimension;
    orva::PixelType pixel;
    std::vector<std::string> held;    // among the extensions that must hold it
    std::vector<std::string> refused; // among those that must refuse it
  };
  const Case cases[] = {
    { "grey 2-D", 2, orva::PixelType::Scalar(Component::UCHAR), { ".nrrd", ".png", ".bmp", ".tif", ".vtk" }, {} },
    { "16-bit 2-D", 2, orva::PixelType::Scalar(Component::USHORT), { ".png", ".tif" }, { ".bmp" } },
    { "float 2-D", 2, orva::PixelType::Scalar(Component::FLOAT), { ".nii.gz", ".tif" }, { ".png", ".bmp" } },
    { "colour 2-D", 2, orva::PixelType(Component::UCHAR, Kind::RGB, 3), { ".png", ".bmp", ".nii.gz" }, {} },
    { "CT 3-D",
      3,
      orva::PixelType::Scalar(Component::SHORT),
      { ".nrrd", ".nii.gz", ".mha", ".vtk" },
      { ".png", ".bmp", ".tif" } },
    { "16-bit colour 3-D", 3, orva::PixelType(Component::USHORT, Kind::RGB, 3), { ".nrrd", ".mha" }, { ".nii.gz" } },
    { "4-D", 4, orva::PixelType::Scalar(Component::FLOAT), { ".nrrd", ".nii", ".mhd" }, { ".vtk" } },
  };
  const orva::ItkImageWriter writer;
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    orva::Image::Pointer image = orva::Image::New();
    const unsigned int sizes[4] = { 6, 5, 4, 3 };
    // Only the first c.dimension sizes concern the image: a 2-D case is 6 x 5, and the 4-D case
    // has 3 time steps.
    image->Initialize(c.pixel, c.dimension, sizes);
    // One volume times the time steps covers the pixels of the 4-D case as well.
    const std::size_t bytes = image->GetVolumeSizeInBytes() * image->GetTimeSteps();
    auto * data = static_cast<unsigned char *>(image->GetData());
    for (std::size_t i = 0; i < bytes; ++i)
    {
      // A byte is at most 99, or 0x63. The largest 16-bit value is thus 99 * 256 + 99 = 25443,
      // positive in a short, and a float's exponent can never be all ones, as NaN and infinity
      // need. Byte 6 is (6 * 37 + 11) % 251 % 100 = 33.
      data[i] = static_cast<unsigned char>((i * 37 + 11) % 251 % 100); // finite floats, below 2^15
    }
    std::vector<std::string> held;
    for (const std::string & extension : writer.GetExtensions())
    {
      const std::string path = (folder / ("image" + extension)).string();
      // The question is asked before saving, and Save then has to throw with the same text: a
      // caller can warn in advance and will not be contradicted.
      const std::string refusal = orva::IOUtil::GetWriteRefusal(image, path);
      if (!refusal.empty())
      {
        ExpectThrowMentioning([&] { orva::IOUtil::Save(image, path); }, { refusal });
        // This only tells something because the folder is emptied after each format that was
        // written.
        EXPECT_TRUE(FolderEntries(folder.Path()).empty()) << extension;
        continue;
      }
      held.push_back(extension);
      orva::IOUtil::Save(image, path);
      const orva::Image::Pointer again = orva::IOUtil::LoadImage(path);
      ASSERT_EQ(again->GetDimension(), c.dimension) << extension;
      for (unsigned int axis = 0; axis < c.dimension; ++axis)
      {
        EXPECT_EQ(again->GetDimension(axis), sizes[axis]) << extension;
      }
      // BMP keeps grey pixels as three equal colour components.
      const bool greyAsColour = extension == ".bmp" && c.pixel.GetNumberOfComponents() == 1;
      EXPECT_EQ(again->GetPixelType().GetComponentType(), c.pixel.GetComponentType()) << extension;
      // This has to be an ASSERT: the loop below reads up to three times `bytes` from the buffer
      // for BMP, and with fewer components it would run past the end.
      ASSERT_EQ(again->GetPixelType().GetNumberOfComponents(), greyAsColour ? 3u : c.pixel.GetNumberOfComponents())
        << extension;
      const auto * read = static_cast<const unsigned char *>(again->GetData());
      std::size_t differing = 0;
      for (std::size_t i = 0; i < bytes; ++i)
      {
        // A grey pixel i is found in byte 3 * i, the first of its three equal components. Bytes
        // stand for pixels here because the 16-bit and float images are to be refused by BMP.
        differing += read[greyAsColour ? 3 * i : i] != data[i];
      }
      EXPECT_EQ(differing, 0u) << extension;
      // The folder is cleared by listing it rather than by the path saved, since a format such as
      // .mhd writes a second file. The next refusal expects an empty folder.
      for (const fs::directory_entry & entry : fs::directory_iterator(folder.Path()))
      {
        fs::remove(entry.path());
      }
    }
    // Guards against a writer that becomes too strict: refusing everything would pass the loop
    // above.
    for (const std::string & extension : c.held)
    {
      EXPECT_NE(std::find(held.begin(), held.end(), extension), held.end()) << extension << " refused";
    }
    // The reverse guard: a format that cannot hold the image may not begin to accept it.
    for (const std::string & extension : c.refused)
    {
      EXPECT_EQ(std::find(held.begin(), held.end(), extension), held.end()) << extension << " written";
    }
  }
  // The reason names the format and what it holds.
  orva::Image::Pointer ct = orva::Image::New();
  const unsigned int ctSizes[3] = { 4, 3, 2 };
  ct->Initialize(orva::PixelType::Scalar(Component::SHORT), 3, ctSizes);
  const std::string bmp = (folder / "ct.bmp").string();
  // The whole sentence is compared, as a user may be shown it: the file, what the format holds and
  // what the image is.
  EXPECT_EQ(orva::IOUtil::GetWriteRefusal(ct, bmp),
            "Cannot write \"" + bmp + "\": BMP files hold 2-D images; this image is 3-D");
  // A writer's extensions begin with the format proposed first.
  EXPECT_EQ(writer.GetExtensions().front(), ".nrrd");
}

TEST(IOUtil, SurfacesRoundTripInEveryFormat)
{
  TemporaryFolder folder("orva-surface");
  // Three subdivisions of an icosahedron give 20 * 4^3 = 1280 triangles and 10 * 4^3 + 2 = 642
  // points. These two numbers are expected throughout the test.
  tarvic::testing::WriteMesh(tarvic::testing::MakeIcosphere(3, 12.0, { 5, -3, 40 }), folder / "sphere.stl");
  auto storage = orva::StandaloneDataStorage::New();
  auto loaded = orva::IOUtil::Load((folder / "sphere.stl").string(), storage.GetPointer());
  ASSERT_EQ(loaded->size(), 1u);
  EXPECT_EQ(loaded->front()->GetName(), "sphere");
  auto * surface = dynamic_cast<orva::Surface *>(loaded->front()->GetData());
  ASSERT_NE(surface, nullptr);
  // STL repeats the corners for each triangle, 3840 in all here, and only merging equal ones leads
  // back to 642 connected points.
  EXPECT_EQ(surface->GetVtkPolyData()->GetNumberOfPoints(), 642); // duplicate STL corners merged
  EXPECT_EQ(surface->GetVtkPolyData()->GetNumberOfPolys(), 1280);

  for (const char * name : { "a.stl", "a.vtk", "a.vtp", "a.obj" })
  {
    SCOPED_TRACE(name);
    EXPECT_TRUE(orva::IOUtil::SaveBaseData(surface, (folder / name).string()));
    auto again = orva::IOUtil::LoadSurface((folder / name).string());
    EXPECT_EQ(again->GetVtkPolyData()->GetNumberOfPoints(), 642);
    EXPECT_EQ(again->GetVtkPolyData()->GetNumberOfPolys(), 1280);
    double bounds[6];
    again->GetVtkPolyData()->GetBounds(bounds);
    // The centre lies at z = 40 and the radius is 12, so the sphere spans 28 to 52. Being off the
    // origin, it would show a lost translation.
    EXPECT_NEAR(bounds[4], 28.0, 1e-4);
    EXPECT_NEAR(bounds[5], 52.0, 1e-4);
  }
  // Legacy VTK is written in the 4.2 format, binary.
  const std::string text = ReadText(folder / "a.vtk");
  // Searching backwards from position 0 can only match at the very start, so this asks whether the
  // text begins with the line.
  EXPECT_EQ(text.rfind("# vtk DataFile Version 4.2\n", 0), 0u);
  EXPECT_NE(text.find("\nBINARY\n"), std::string::npos);
  // Binary STL: an 80-byte header, a count, then 50 bytes per triangle.
  EXPECT_EQ(fs::file_size(folder / "a.stl"), 84u + 50u * 1280u);
}

TEST(IOUtil, PointSetsRoundTrip)
{
  TemporaryFolder folder("orva-points");
  auto points = orva::PointSet::New();
  orva::Point3D p;
  // 1/3 and 1e-7 do not survive being written with few decimals, which makes the exact comparisons
  // below meaningful.
  p[0] = 1.0 / 3.0;
  p[1] = -250.125;
  p[2] = 1e-7;
  points->SetPoint(4, p);
  // The point is reused and only the changed coordinate is set: point 9 is (7, -250.125, 1e-7).
  p[0] = 7;
  points->SetPoint(9, p);
  p[2] = 3;
  // Setting a point at time step 2 stretches the set to three steps and leaves step 1 empty. The
  // file has to keep this empty step, or the later points would move forward in time.
  points->SetPoint(0, p, 2);
  orva::IOUtil::Save(points, (folder / "targets.mps").string());
  auto again = orva::IOUtil::LoadPointSet((folder / "targets.mps").string());
  EXPECT_EQ(again->GetTimeSteps(), 3u);
  EXPECT_EQ(again->GetSize(0), 2);
  EXPECT_EQ(again->GetSize(1), 0);
  EXPECT_EQ(again->GetSize(2), 1);
  EXPECT_EQ(again->GetPoint(4)[0], 1.0 / 3.0); // exact
  EXPECT_EQ(again->GetPoint(4)[2], 1e-7);
  EXPECT_EQ(again->GetPoint(9)[0], 7.0);
  EXPECT_EQ(again->GetPoint(0, 2)[2], 3.0);
  // An id that was never set throws; it does not come back as a point at the origin.
  EXPECT_THROW(again->GetPoint(5), orva::Exception);
  std::vector<int> ids;
  // Ids are kept with their gaps and are visited in ascending order; a reader that numbered the
  // points afresh would give 0 and 1.
  for (auto it = again->Begin(0); it != again->End(0); ++it)
  {
    ids.push_back(it->first);
  }
  EXPECT_EQ(ids, (std::vector<int>{ 4, 9 }));
  // The new id is one above the largest in use, 9, although the step holds two points and lower
  // ids are free.
  EXPECT_EQ(again->InsertPoint(p), 10);

  // Well-formed XML whose y is no number: the message has to quote the text it stumbled over.
  std::ofstream(folder / "bad.mps") << "<point_set_file><point_set><time_series><point><x>1</x><y>oops</y>"
                                       "<z>2</z></point></time_series></point_set></point_set_file>";
  ExpectThrowMentioning([&] { orva::IOUtil::LoadPointSet((folder / "bad.mps").string()); }, { "oops" });
  // The extension fits but the root element does not, so the content must be checked as well.
  std::ofstream(folder / "other.mps") << "<html/>";
  ExpectThrowMentioning([&] { orva::IOUtil::Load((folder / "other.mps").string()); }, { "other.mps" });
}

TEST(IOUtil, FailuresNameThePathAndChangeNothing)
{
  TemporaryFolder folder("orva-fail");
  auto storage = orva::StandaloneDataStorage::New();
  const std::string missing = (folder / "missing.nii.gz").string();
  ExpectThrowMentioning([&] { orva::IOUtil::Load(missing, *storage); }, { missing });
  // A folder exists, so a mere test for existence would let it pass as a file.
  ExpectThrowMentioning([&] { orva::IOUtil::Load(folder.Path().string(), *storage); }, { folder.Path().string() });

  std::ofstream(folder / "notes.xyz") << "no format";
  ExpectThrowMentioning([&] { orva::IOUtil::Load((folder / "notes.xyz").string(), *storage); }, { "notes.xyz" });
  // The header promises 10 * 10 * 10 shorts, which is 2000 bytes, and two follow.
  std::ofstream(folder / "broken.nrrd") << "NRRD0004\ntype: short\ndimension: 3\nsizes: 10 10 10\nencoding: raw\n\n12";
  ExpectThrowMentioning([&] { orva::IOUtil::Load((folder / "broken.nrrd").string(), *storage); }, { "broken.nrrd" });
  // Nine points need 27 coordinates, and the text ends after two.
  std::ofstream(folder / "broken.vtk") << "# vtk DataFile Version 3.0\nx\nASCII\nDATASET POLYDATA\nPOINTS 9 float\n1 2";
  ExpectThrowMentioning([&] { orva::IOUtil::Load((folder / "broken.vtk").string(), *storage); }, { "broken.vtk" });
  // One check covers the loads above, as nothing was ever taken out of the storage.
  EXPECT_TRUE(storage->GetAll()->empty());
  // Catchable as ITK exceptions, as the views expect.
  EXPECT_THROW(orva::IOUtil::Load(missing), itk::ExceptionObject);
  // The file is damaged and no surface either; in both respects the caller meets an ITK exception.
  EXPECT_THROW(orva::IOUtil::LoadSurface((folder / "broken.nrrd").string()), itk::ExceptionObject);

  // A failed save leaves the file it would have replaced as it was.
  auto lines = vtkSmartPointer<vtkPolyData>::New();
  // The copy leaves the fixture's mesh alone. Replacing its polygons by an empty array keeps the
  // points, so the surface is not empty but has no triangle to write.
  lines->DeepCopy(tarvic::testing::MakeIcosphere(0));
  lines->SetPolys(vtkSmartPointer<vtkCellArray>::New()); // points only: nothing STL can hold
  auto pointsOnly = orva::Surface::New();
  pointsOnly->SetVtkPolyData(lines);
  std::ofstream(folder / "kept.stl") << "previous content";
  ExpectThrowMentioning([&] { orva::IOUtil::Save(pointsOnly, (folder / "kept.stl").string()); }, { "kept.stl" });
  // The old bytes survive only if the failure comes before the target is touched, so a writer must
  // not open it first.
  EXPECT_EQ(ReadText(folder / "kept.stl"), "previous content");
  // SaveBaseData reports the same failures as Save by returning false instead of throwing. That
  // covers a null object and a folder that does not exist, as the calls below show.
  EXPECT_FALSE(orva::IOUtil::SaveBaseData(pointsOnly, (folder / "kept.stl").string()));
  EXPECT_FALSE(orva::IOUtil::SaveBaseData(pointsOnly, (folder / "surface.nii.gz").string())); // no such writer
  EXPECT_FALSE(orva::IOUtil::SaveBaseData(nullptr, (folder / "x.vtk").string()));
  EXPECT_FALSE(orva::IOUtil::SaveBaseData(pointsOnly, (folder / "no" / "such" / "folder.vtk").string()));
  // The final list holds just the files this test made itself: none of the failed saves left a new
  // or temporary one.
  EXPECT_EQ(FolderEntries(folder.Path()),
            (std::vector<std::string>{ "broken.nrrd", "broken.vtk", "kept.stl", "notes.xyz" }));
}

TEST(IOUtil, ImagesCutShortOrWithBadHeadersAreRefusedAndNothingIsLoaded)
{
  TemporaryFolder folder("orva-damaged");
  auto storage = orva::StandaloneDataStorage::New();
  // The call also leaves the whole masks in the folder; they are loaded at the end for comparison.
  std::vector<tarvic::testing::ImageFileCase> cases = tarvic::testing::WriteTruncatedMasks(folder.Path());
  tarvic::testing::MaskSpec spec;
  spec.size = { 12, 12, 12 };
  spec.radii = { 4, 4, 4 };
  tarvic::testing::WriteDamagedNifti(spec, tarvic::testing::NiftiDamage::NaNOrientation, folder / "nan.nii");
  // The header announces 1200^3, about 1.7 billion voxels, so the size has to be compared with the
  // file before the pixels are trusted to be there.
  tarvic::testing::WriteDamagedNifti(spec, tarvic::testing::NiftiDamage::PromisesTooManyVoxels, folder / "huge.nii");
  cases.push_back({ "NaN orientation", folder / "nan.nii" });
  cases.push_back({ "1200^3 voxels promised", folder / "huge.nii" });
  for (const auto & file : cases)
  {
    SCOPED_TRACE(file.name);
    ExpectThrowMentioning([&] { orva::IOUtil::Load(file.path.string(), *storage); }, { file.path.string() });
  }
  // The storage is shared by all cases, so a single object added by one of them would show here.
  EXPECT_TRUE(storage->GetAll()->empty());
  // The masks they were cut from load whole.
  EXPECT_EQ(orva::IOUtil::Load((folder / "mask.nii.gz").string(), *storage)->Size(), 1u);
  // Loading the undamaged files proves that the refusals come from the damage and not from the
  // fixture's format.
  EXPECT_EQ(orva::IOUtil::Load((folder / "mask-zlib.mha").string(), *storage)->Size(), 1u);
}

TEST(IOUtil, DamagedSurfacesAndVolumeMeshesAreRefusedAndNothingIsLoaded)
{
  // A cut or over-counting STL, an OBJ of "v nan" or a face beyond its vertices, cells naming
  // points a file does not have (.vtu, legacy, .vtp) once loaded as if whole and crashed when
  // drawn; every damaged file of the table throws with the path and the check's reason instead.
  TemporaryFolder folder("orva-damaged-meshes");
  auto storage = orva::StandaloneDataStorage::New();
  std::vector<tarvic::testing::DamagedMeshCase> cases = tarvic::testing::WriteDamagedSurfaces(folder / "surfaces");
  // Both tables end up in one list, so surfaces and volume meshes have to meet the same form of
  // message.
  for (const auto & grid : tarvic::testing::WriteDamagedVolumeMeshes(folder / "grids"))
  {
    cases.push_back(grid);
  }
  for (const auto & file : cases)
  {
    SCOPED_TRACE(file.name);
    // Three parts are wanted: that reading failed, the path, and the reason given for this very
    // damage. A general error from the library would lack the last.
    ExpectThrowMentioning([&] { orva::IOUtil::Load(file.path.string(), *storage); },
                          { "Could not read ", file.path.string(), file.reason });
  }
  EXPECT_TRUE(storage->GetAll()->empty());
  // The files they were made from load whole.
  for (const char * whole :
       { "surfaces/whole.stl", "surfaces/whole-binary.vtk", "surfaces/whole-appended.vtp", "grids/whole-binary.vtk" })
  {
    // The sources of the damaged copies go into the same storage, which the check above has
    // already found empty.
    EXPECT_EQ(orva::IOUtil::Load((folder / whole).string(), *storage)->Size(), 1u) << whole;
  }
}

TEST(IOUtil, ImagesWithDamagedHeadersOrStreamsAreRefusedWithThePlaceAndNothingIsLoaded)
{
  TemporaryFolder folder("orva-headers");
  auto storage = orva::StandaloneDataStorage::New();
  for (const auto & file : tarvic::testing::WriteDamagedHeaders(folder.Path()))
  {
    SCOPED_TRACE(file.name);
    // The opening words are fixed and followed by the path in quotes; the reason then has to name
    // the place of the damage given in the table.
    ExpectThrowMentioning([&] { orva::IOUtil::Load(file.path.string(), *storage); },
                          { "Could not read image \"" + file.path.string() + "\": ", file.reason });
  }
  EXPECT_TRUE(storage->GetAll()->empty());
}

TEST(ImageIOGeometry, ANegativeSpacingTurnsItsAxisRoundAndASpacingOf0IsRefused)
{
  // As an image IO gives them after reading a header: DICOM frames from head to feet have a
  // negative slice spacing along the normal.
  const auto io = itk::MetaImageIO::New();
  io->SetFileName("frames.mha");
  io->SetNumberOfDimensions(3);
  const double spacings[3] = { 0.5, 0.75, -1.25 };
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    io->SetOrigin(axis, 10.0 * axis);
    io->SetSpacing(axis, spacings[axis]);
    std::vector<double> direction(3, 0.0);
    direction[axis] = 1.0;
    io->SetDirection(axis, direction);
  }
  const orva::ImageIOGeometry read = orva::ReadImageIOGeometry(*io);
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    // The spacing comes back positive because its sign has moved into the direction.
    EXPECT_EQ(read.spacing[axis], std::abs(spacings[axis])) << axis;
    EXPECT_EQ(read.origin[axis], 10.0 * axis) << axis;
    for (unsigned int row = 0; row < 3; ++row)
    {
      // Voxel k lies at origin + k * spacing * axis, as the header says.
      const double expected = row != axis ? 0.0 : spacings[axis] < 0.0 ? -1.0 : 1.0;
      // Column `axis` of the matrix is the direction of that axis. For axis 2, 1.25 * -1 equals
      // -1.25 * 1, so voxel 2 still lies at 20 - 2.5 = 17.5.
      EXPECT_EQ(read.direction(row, axis), expected) << row << ", " << axis;
    }
  }
  // A zero cannot be mended by turning the axis: all slices would fall on one plane. The message
  // counts axes from 1, so index 2 is called axis 3.
  io->SetSpacing(2, 0.0);
  ExpectThrowMentioning([&] { orva::ReadImageIOGeometry(*io); },
                        { "Could not read image \"frames.mha\": its voxel spacing along axis 3 is 0" });
}

TEST(CoreObjectFactory, FileDialogFilterListsEveryReadableFormat)
{
  const std::string filter = orva::CoreObjectFactory::GetInstance()->GetFileExtensions();
  // The entry for all formats has to come first, where a file dialog takes its default.
  EXPECT_EQ(filter.rfind("All supported files (", 0), 0u);
  for (const char * pattern : { "*.nii.gz", "*.nrrd", "*.mha", "*.png", "*.stl", "*.obj", "*.vtp", "*.mps" })
  {
    EXPECT_NE(filter.find(pattern), std::string::npos) << pattern;
  }
  // Entries are separated by two semicolons. Looking for them together with the text shows that
  // the surface formats form an entry of their own, in this order.
  EXPECT_NE(filter.find(";;Surfaces (*.stl *.obj *.vtk *.vtp)"), std::string::npos);
  EXPECT_NE(filter.find(";;Point sets (*.mps);;Unstructured grids (*.vtu *.vtk);;All files (*)"), std::string::npos);
}

TEST(CoreObjectFactory, ALaterReaderTakesOverAFormat)
{
  class PlainTextPoints : public orva::FileReader
  {
  public:
    std::string GetDescription() const override { return "Text points"; }
    std::vector<std::string> GetExtensions() const override { return { ".stl" }; }
    std::vector<orva::BaseData::Pointer> Read(const std::string &) const override
    {
      return { orva::PointSet::New().GetPointer() };
    }
  };
  TemporaryFolder folder("orva-factory");
  tarvic::testing::WriteMesh(tarvic::testing::MakeIcosphere(1), folder / "s.stl");
  auto reader = std::make_shared<PlainTextPoints>();
  // The reader registered last is asked first. LoadPointSet can succeed on an STL file only
  // through it, since the usual reader gives a surface.
  orva::CoreObjectFactory::GetInstance()->RegisterReader(reader);
  EXPECT_NO_THROW(orva::IOUtil::LoadPointSet((folder / "s.stl").string()));
  // The factory lives as long as the program, so a reader left behind would turn every later STL
  // into points. It is removed by its address, and the surface loaded next shows that the former
  // reader is back in charge.
  orva::CoreObjectFactory::GetInstance()->UnregisterReader(reader.get());
  EXPECT_NO_THROW(orva::IOUtil::LoadSurface((folder / "s.stl").string()));
}

} // namespace
