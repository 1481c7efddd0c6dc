// The pieces of ShapeFitter's input handling: the template's type by extension and the mask of any
// pixel type converted to the mask type.
#include "ShapeFitterInputs.h"
#include "ShapeFitterTestFiles.h"

#include "tarvicImageOnGrid.h"
#include "tolvMeshFiles.h"

#include <itkImageFileWriter.h>

#include <gtest/gtest.h>

#include <limits>

using namespace shapefittertest;

namespace
{

TEST(ShapeFitterInputs, TemplateTypeFollowsTheExtensionInAnyCase)
{
  const struct
  {
    const char * file;
    int type;
  } cases[] = {
    { "a/b/template.obj", tolv::MeshFileOBJ }, { "T.OBJ", tolv::MeshFileOBJ },
    { "template.vtk", tolv::MeshFileLegacyVTK }, { "dir.vtk/T.Vtk", tolv::MeshFileLegacyVTK },
    { "template.stl", tolv::MeshFileSTL }, { "template.ply", tolv::MeshFileSTL },
    { "obj", tolv::MeshFileSTL }, { "dir.obj/template", tolv::MeshFileSTL },
  };
  for (const auto & c : cases)
  {
    EXPECT_EQ(shapefitter::TemplateTypeCode(c.file), c.type) << c.file;
  }
}

template <typename TPixel>
shapefitter::MaskImageType::Pointer ReadBack(const std::vector<TPixel> & values, const fs::path & path)
{
  MaskSpec grid;
  grid.size = { static_cast<unsigned>(values.size()), 1, 1 };
  grid.spacing = { 0.5, 0.5, 2.0 };
  auto image = tarvic::testing::MakeImageOnGrid<itk::Image<TPixel, 3>>(grid);
  std::copy(values.begin(), values.end(), image->GetBufferPointer());
  itk::WriteImage(image, path.string());
  shapefitter::MaskImageType::Pointer mask;
  std::string message;
  EXPECT_TRUE(shapefitter::ReadImage(path.string(), mask, message)) << message;
  return mask;
}

TEST(ShapeFitterInputs, MasksOfAnyPixelTypeAreConvertedToTheMaskType)
{
  TemporaryFolder folder("shapefitter-read");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Reals are truncated like a cast; values outside 0 to 65535 and NaN become background.
  const auto reals = ReadBack<double>({ 0, 1, 1.7, 0.999, -1, 65535, 65535.5, 65536, 1e12, nan }, folder / "d.nii.gz");
  ASSERT_TRUE(reals);
  const std::vector<unsigned short> expectedReals = { 0, 1, 1, 0, 0, 65535, 65535, 0, 0, 0 };
  EXPECT_TRUE(std::equal(expectedReals.begin(), expectedReals.end(), reals->GetBufferPointer()));
  EXPECT_DOUBLE_EQ(reals->GetSpacing()[2], 2.0);

  // Wide integers never wrap onto a mask value: 65537 is not 1, -65535 is not 1.
  const auto wide = ReadBack<int>({ 65537, -65535, 1, 7, -1 }, folder / "i.nrrd");
  ASSERT_TRUE(wide);
  const std::vector<unsigned short> expectedWide = { 0, 0, 1, 7, 0 };
  EXPECT_TRUE(std::equal(expectedWide.begin(), expectedWide.end(), wide->GetBufferPointer()));

  const auto bytes = ReadBack<signed char>({ -1, 1, 127 }, folder / "c.nrrd");
  ASSERT_TRUE(bytes);
  const std::vector<unsigned short> expectedBytes = { 0, 1, 127 };
  EXPECT_TRUE(std::equal(expectedBytes.begin(), expectedBytes.end(), bytes->GetBufferPointer()));
}

} // namespace
