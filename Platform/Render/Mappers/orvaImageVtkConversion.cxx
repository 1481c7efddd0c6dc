/*
 * Presents image memory to VTK and derives display hints from it. A wrapped volume carries the
 * spacing but neither origin nor direction; the matrix supplies those two, so both are needed to
 * place a voxel in the world. The label test, the maximum and the default window read the first
 * component of such a volume.
 */
#include "orvaImageVtkConversion.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkType.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace orva
{
namespace
{

// VTK_VOID marks a component type without a counterpart, and WrapImageVolume then returns null.
// CHAR becomes VTK_SIGNED_CHAR because the sign of VTK_CHAR follows the platform's plain char.
int VtkScalarType(PixelType::ComponentType component)
{
  using C = PixelType::ComponentType;
  switch (component)
  {
    case C::UCHAR:
      return VTK_UNSIGNED_CHAR;
    case C::CHAR:
      return VTK_SIGNED_CHAR;
    case C::USHORT:
      return VTK_UNSIGNED_SHORT;
    case C::SHORT:
      return VTK_SHORT;
    case C::UINT:
      return VTK_UNSIGNED_INT;
    case C::INT:
      return VTK_INT;
    case C::ULONG:
      return VTK_UNSIGNED_LONG;
    case C::LONG:
      return VTK_LONG;
    case C::ULONGLONG:
      return VTK_UNSIGNED_LONG_LONG;
    case C::LONGLONG:
      return VTK_LONG_LONG;
    case C::FLOAT:
      return VTK_FLOAT;
    case C::DOUBLE:
      return VTK_DOUBLE;
    default:
      return VTK_VOID;
  }
}

// Gives the whole scalar array with all its components, or null; callers pick component 0
// themselves.
vtkDataArray * FirstComponentArray(vtkImageData * volume)
{
  return volume == nullptr || volume->GetPointData() == nullptr ? nullptr : volume->GetPointData()->GetScalars();
}

} // namespace

vtkSmartPointer<vtkImageData> WrapImageVolume(const Image & image, unsigned int t)
{
  const void * pixels = image.GetVolumeData(t);
  const int type = VtkScalarType(image.GetPixelType().GetComponentType());
  const BaseGeometry * geometry = image.GetGeometry(t);
  if (pixels == nullptr || type == VTK_VOID || geometry == nullptr)
  {
    return nullptr;
  }
  const int components = static_cast<int>(image.GetPixelType().GetNumberOfComponents());
  // CreateDataArray returns an object the caller owns; Take adopts that reference, where a plain
  // assignment would add a second one and leak the array.
  vtkSmartPointer<vtkDataArray> array = vtkSmartPointer<vtkDataArray>::Take(vtkDataArray::CreateDataArray(type));
  array->SetNumberOfComponents(components);
  // VTK only reads the pixels; save = 1: the array never frees them.
  array->SetVoidArray(const_cast<void *>(pixels), static_cast<vtkIdType>(image.GetPixelsPerVolume()) * components, 1);
  array->SetName("pixels");

  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(static_cast<int>(image.GetDimension(0)), static_cast<int>(image.GetDimension(1)),
                        static_cast<int>(image.GetDimension(2)));
  const Vector3D & spacing = geometry->GetSpacing();
  volume->SetSpacing(spacing[0], spacing[1], spacing[2]);
  volume->SetOrigin(0.0, 0.0, 0.0);
  volume->GetPointData()->SetScalars(array);
  return volume;
}

// Spacing is left out because the wrapped volume already applies it. With spacing 0.5, index 10
// lies at 5 in the volume; an origin of 100 and an identity direction take it to 105. The last row
// stays 0 0 0 1 from the identity a new matrix starts as.
vtkSmartPointer<vtkMatrix4x4> MakeDataToWorldMatrix(const BaseGeometry & geometry)
{
  auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
  const Matrix3D & direction = geometry.GetDirection();
  const Point3D & origin = geometry.GetOrigin();
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      matrix->SetElement(row, column, direction(row, column));
    }
    matrix->SetElement(row, 3, origin[row]);
  }
  return matrix;
}

// Stops at the first value that does not fit, but reads every voxel of a volume that does. A
// volume of zeros alone counts as a label image.
bool LooksLikeLabelImage(vtkImageData * volume, unsigned int maxLabels)
{
  vtkDataArray * array = FirstComponentArray(volume);
  if (array == nullptr || array->GetNumberOfComponents() != 1)
  {
    return false;
  }
  std::set<double> labels;
  const vtkIdType count = array->GetNumberOfTuples();
  for (vtkIdType i = 0; i < count; ++i)
  {
    const double value = array->GetComponent(i, 0);
    if (value == 0.0)
    {
      continue;
    }
    // NaN is turned away as well, since it differs from its own floor.
    if (value < 0.0 || value > 1023.0 || value != std::floor(value))
    {
      return false;
    }
    // Only a value not met before can raise the count, so with a limit of 32 the 33rd different
    // label ends the search.
    if (labels.insert(value).second && labels.size() > maxLabels)
    {
      return false;
    }
  }
  return true;
}

double GetMaximumValue(vtkImageData * volume)
{
  vtkDataArray * array = FirstComponentArray(volume);
  return array == nullptr ? 0.0 : array->GetRange(0)[1];
}

LevelWindow ComputeDefaultLevelWindow(vtkImageData * volume)
{
  vtkDataArray * array = FirstComponentArray(volume);
  if (array == nullptr || array->GetNumberOfTuples() == 0)
  {
    return LevelWindow();
  }
  const double * range = array->GetRange(0);
  // Percentiles of an even sample of at most 200,000 voxels.
  const vtkIdType count = array->GetNumberOfTuples();
  const vtkIdType stride = std::max<vtkIdType>(1, count / 200000);
  std::vector<double> sample;
  // One more than the rounded-down quotient leaves room for the last partial stride.
  sample.reserve(static_cast<std::size_t>(count / stride + 1));
  for (vtkIdType i = 0; i < count; i += stride)
  {
    sample.push_back(array->GetComponent(i, 0));
  }
  std::sort(sample.begin(), sample.end());
  // The index is rounded down: with 1001 samples, 0.01 gives index 10 and 0.99 gives index 990.
  // The sample must not be empty, which the early return for zero tuples ensures.
  const auto at = [&sample](double fraction) {
    return sample[static_cast<std::size_t>(fraction * static_cast<double>(sample.size() - 1))];
  };
  double lower = at(0.01);
  double upper = at(0.99);
  // Both percentiles coincide when nearly all voxels are equal, as in a mask with few set voxels;
  // the full range then still shows the rest.
  if (!(upper > lower))
  {
    lower = range[0];
    upper = range[1];
  }
  // A constant image of 7 gets the window 7 to 8, so the width is never zero here.
  if (!(upper > lower))
  {
    upper = lower + 1.0;
  }
  return LevelWindow::FromRange(lower, upper);
}

} // namespace orva
