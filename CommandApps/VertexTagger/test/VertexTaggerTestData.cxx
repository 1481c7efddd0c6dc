/*
 * Makes the inputs of the VertexTagger tests, runs the program on them and reads its results back.
 * Label maps are filled voxel by voxel from a function through ITK, and surfaces are written and
 * read through VTK. WritePoints and ReadLabels agree on the active point scalars as the place of
 * the labels. PhysicalPoint works out positions by its own arithmetic, so expected labels do not
 * rest on the image library's transform. Failures to write or read a surface throw, which ends the
 * calling test.
 */
#include "VertexTaggerTestData.h"
#include "tarvicImageOnGrid.h"

#include <itkImageFileWriter.h>
#include <itkImageRegionIteratorWithIndex.h>
#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkIntArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkPolyDataWriter.h>
#include <vtkSmartPointer.h>

#include <cstdint>
#include <stdexcept>

namespace vertextagger::testing
{
namespace
{

// The function's double is cast to the pixel type, so a fraction is cut off in an integer map, and
// the value must lie within the type's range. A failed write throws from Update.
template <typename TPixel>
void WriteTyped(const tarvic::testing::MaskSpec & grid, const LabelOfVoxel & label, const std::filesystem::path & path)
{
  using ImageType = itk::Image<TPixel, 3>;
  const auto image = tarvic::testing::MakeImageOnGrid<ImageType>(grid);
  itk::ImageRegionIteratorWithIndex<ImageType> it(image, image->GetLargestPossibleRegion());
  for (; !it.IsAtEnd(); ++it)
  {
    const auto index = it.GetIndex();
    it.Set(static_cast<TPixel>(label(index[0], index[1], index[2])));
  }
  auto writer = itk::ImageFileWriter<ImageType>::New();
  writer->SetFileName(path.string());
  writer->SetInput(image);
  writer->Update();
}

} // namespace

std::string PixelName(LabelPixel pixel)
{
  // The order must follow the enumerators of LabelPixel, whose value is the index: Long is 5 and
  // picks the sixth name.
  const char * names[] = { "UnsignedChar", "Short", "UnsignedShort", "Int", "UnsignedInt", "Long", "Float", "Double" };
  return names[static_cast<int>(pixel)];
}

void WriteLabelMap(const tarvic::testing::MaskSpec & grid, const LabelOfVoxel & label, LabelPixel pixel,
                   const std::filesystem::path & path)
{
  // There is no default branch, so compilers can warn when a new pixel type is not handled here.
  switch (pixel)
  {
    case LabelPixel::UnsignedChar:
      return WriteTyped<unsigned char>(grid, label, path);
    case LabelPixel::Short:
      return WriteTyped<short>(grid, label, path);
    case LabelPixel::UnsignedShort:
      return WriteTyped<unsigned short>(grid, label, path);
    case LabelPixel::Int:
      return WriteTyped<int>(grid, label, path);
    case LabelPixel::UnsignedInt:
      return WriteTyped<unsigned int>(grid, label, path);
    case LabelPixel::Long:
      // A plain long has 32 bits on some platforms and 64 on others; the fixed width gives the
      // same file on both.
      return WriteTyped<std::int64_t>(grid, label, path);
    case LabelPixel::Float:
      return WriteTyped<float>(grid, label, path);
    case LabelPixel::Double:
      return WriteTyped<double>(grid, label, path);
  }
}

// A null list of labels leaves the surface without scalars. A given list needs one label per
// point, in the same order. No points at all give a surface without cells.
void WritePoints(const std::vector<Point> & points, const std::vector<int> * labels, const std::filesystem::path & path,
                 bool realLabels)
{
  auto vtkPointList = vtkSmartPointer<vtkPoints>::New();
  // Must come before the first insertion: VTK points are single precision by default, which would
  // round the positions.
  vtkPointList->SetDataTypeToDouble();
  auto vertices = vtkSmartPointer<vtkCellArray>::New();
  for (const Point & p : points)
  {
    const vtkIdType id = vtkPointList->InsertNextPoint(p.data());
    vertices->InsertNextCell(1, &id);
  }
  auto surface = vtkSmartPointer<vtkPolyData>::New();
  surface->SetPoints(vtkPointList);
  surface->SetVerts(vertices);
  if (labels)
  {
    vtkSmartPointer<vtkDataArray> array;
    if (realLabels)
    {
      array = vtkSmartPointer<vtkFloatArray>::New();
    }
    else
    {
      array = vtkSmartPointer<vtkIntArray>::New();
    }
    array->SetName("Label");
    for (const int label : *labels)
    {
      array->InsertNextTuple1(label);
    }
    // Makes the array the active scalars, which is what ReadLabels asks for.
    surface->GetPointData()->SetScalars(array);
  }
  auto writer = vtkSmartPointer<vtkPolyDataWriter>::New();
  writer->SetInputData(surface);
  writer->SetFileName(path.c_str());
  writer->SetFileTypeToBinary();
  if (!writer->Write())
  {
    throw std::runtime_error("cannot write " + path.string());
  }
}

std::vector<int> ReadLabels(const std::filesystem::path & path)
{
  auto reader = vtkSmartPointer<vtkPolyDataReader>::New();
  reader->SetFileName(path.c_str());
  reader->Update();
  // The cast gives null both when there are no scalars and when they are of another type, such as
  // float, so both end in the exception.
  auto * array = vtkIntArray::SafeDownCast(reader->GetOutput()->GetPointData()->GetScalars());
  if (!array)
  {
    throw std::runtime_error(path.string() + " has no int point scalars");
  }
  std::vector<int> labels(array->GetNumberOfValues());
  for (vtkIdType i = 0; i < array->GetNumberOfValues(); ++i)
  {
    labels[i] = array->GetValue(i);
  }
  return labels;
}

// The direction is stored row by row, so element 3 * d + e is the share of grid axis e in physical
// axis d. With origin 10, spacing 2 and a direction of -1 along x, index 3 lies at 10 - 6 = 4.
Point PhysicalPoint(const tarvic::testing::MaskSpec & grid, const std::array<double, 3> & index)
{
  Point p{};
  for (unsigned d = 0; d < 3; ++d)
  {
    p[d] = grid.origin[d];
    for (unsigned e = 0; e < 3; ++e)
    {
      p[d] += grid.direction[3 * d + e] * index[e] * grid.spacing[e];
    }
  }
  return p;
}

tarvic::testing::ProgramRun RunVertexTagger(const std::filesystem::path & folder, const std::vector<std::string> & arguments)
{
  return tarvic::testing::RunProgram(tarvic::testing::BuiltProgram("VertexTagger"), arguments, folder);
}

// Takes what follows the last comma, so commas in the earlier fields do no harm: "a,b,97.5" gives
// 97.5. The number ends at the line break, and text that is no number makes stod throw.
double PercentageOf(const std::string & line)
{
  const auto comma = line.rfind(',');
  if (comma == std::string::npos)
  {
    throw std::runtime_error("not a result line: " + line);
  }
  return std::stod(line.substr(comma + 1));
}

} // namespace vertextagger::testing
