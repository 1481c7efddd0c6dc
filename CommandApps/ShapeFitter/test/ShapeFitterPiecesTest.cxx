// The pieces of ShapeFitter's input handling: the template's type by extension and the mask of any
// pixel type read as the voxels of its object value.
#include "ShapeFitterInputs.h"
#include "ShapeFitterTestFiles.h"

#include "tarvicImageOnGrid.h"
#include "tolvMeshFiles.h"

#include <itkImageFileWriter.h>

#include <gtest/gtest.h>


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
    { "a/b/template.obj", tolv::MeshFileOBJ },
    { "T.OBJ", tolv::MeshFileOBJ },
    { "template.vtk", tolv::MeshFileLegacyVTK },
    { "dir.vtk/T.Vtk", tolv::MeshFileLegacyVTK },
    { "template.stl", tolv::MeshFileSTL },
    { "template.ply", tolv::MeshFileSTL },
    { "obj", tolv::MeshFileSTL },
    { "dir.obj/template", tolv::MeshFileSTL },
  };
  for (const auto & c : cases)
  {
    EXPECT_EQ(shapefitter::TemplateTypeCode(c.file), c.type) << c.file;
  }
}

/** Writes `values` as the rows of a grid of two by two rows (a mask needs two voxels along every
 *  axis) and reads it back as a mask of `objectValue`; returns the first row read. */
template <typename TPixel>
std::vector<unsigned short> ReadBack(const std::vector<TPixel> & values, unsigned short objectValue, const fs::path & path)
{
  MaskSpec grid;
  grid.size = { static_cast<unsigned>(values.size()), 2, 2 };
  grid.spacing = { 0.5, 0.5, 2.0 };
  auto image = tarvic::testing::MakeImageOnGrid<itk::Image<TPixel, 3>>(grid);
  for (std::size_t row = 0; row < 4; ++row)
  {
    std::copy(values.begin(), values.end(), image->GetBufferPointer() + row * values.size());
  }
  itk::WriteImage(image, path.string());
  shapefitter::MaskImageType::Pointer mask;
  std::string message;
  EXPECT_TRUE(shapefitter::ReadImage(path.string(), objectValue, mask, message)) << message;
  if (!mask)
  {
    return {};
  }
  EXPECT_DOUBLE_EQ(mask->GetSpacing()[2], 2.0);
  return std::vector<unsigned short>(mask->GetBufferPointer(), mask->GetBufferPointer() + values.size());
}

TEST(ShapeFitterInputs, OnlyVoxelsThatHoldTheObjectValueAsStoredAreTheObject)
{
  TemporaryFolder folder("shapefitter-read");
  using Row = std::vector<unsigned short>;
  // Reals that are whole numbers are compared as they are stored (a value that is no whole number
  // is refused: see the refusal table).
  EXPECT_EQ(ReadBack<double>({ 0, 1, -1, 65537, 1e12, -0.0 }, 1, folder / "d.nii.gz"), Row({ 0, 1, 0, 0, 0, 0 }));
  // Wide integers never wrap onto the object value: 65537 is not 1, -65535 is not 1.
  EXPECT_EQ(ReadBack<int>({ 65537, -65535, 1, 7, -1 }, 1, folder / "i.nrrd"), Row({ 0, 0, 1, 0, 0 }));
  EXPECT_EQ(ReadBack<int>({ 65537, 7, 1 }, 7, folder / "i7.nrrd"), Row({ 0, 7, 0 }));
  EXPECT_EQ(ReadBack<signed char>({ -1, 1, 127 }, 127, folder / "c.nrrd"), Row({ 0, 0, 127 }));
  // An object value of 0: everything else becomes 1.
  EXPECT_EQ(ReadBack<unsigned char>({ 0, 1, 2 }, 0, folder / "zero.nrrd"), Row({ 0, 1, 1 }));
}

} // namespace
