/*
 * Reads a label map into an int image and looks up the label at a physical point. The pixel type
 * stored in the file decides the path: types that fit in int are read directly, while the others
 * are read as doubles and converted once each voxel has been checked. NearestVoxel then works on
 * the finished image, turning a point into a voxel index and refusing points outside the buffered
 * region.
 */
#include "VertexTaggerLabelMap.h"

#include "tolvImageFiles.h"
#include "tolvOneLine.h"

#include <itkImageFileReader.h>
#include <itkImageRegionConstIterator.h>
#include <itkImageRegionIterator.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace vertextagger
{
namespace
{

using tolv::Quoted;

// Reads the file as an image of type TImage through the IO already opened for it; returns null,
// with the cause left in `reason`, when the voxels cannot be read.
template <typename TImage>
typename TImage::Pointer ReadWith(itk::ImageIOBase * io, const std::string & fileName, std::string & reason)
{
  auto reader = itk::ImageFileReader<TImage>::New();
  reader->SetImageIO(io);
  reader->SetFileName(fileName);
  if (!tolv::ReadImageVoxels(
        *io, [&reader] { reader->Update(); }, reason))
  {
    return nullptr;
  }
  typename TImage::Pointer image = reader->GetOutput();
  // Detached from the reader, the image is no longer an output of its pipeline and stays valid
  // when the reader goes out of scope.
  image->DisconnectPipeline();
  return image;
}

/** Whether a pixel type of the file converts to int without changing any value. */
bool ConvertsExactly(itk::IOComponentEnum type)
{
  // Unsigned int and the 64-bit integers take the checked path with the reals, since 3000000000,
  // for one, does not fit in int.
  switch (type)
  {
    case itk::IOComponentEnum::CHAR:
    case itk::IOComponentEnum::UCHAR:
    case itk::IOComponentEnum::SHORT:
    case itk::IOComponentEnum::USHORT:
    case itk::IOComponentEnum::INT:
      return true;
    default:
      return false;
  }
}

/** Labels stored in a wider or real pixel type, checked voxel by voxel: a double holds every value
 *  of int exactly, and a value it cannot hold exactly lies outside int's range anyway. */
bool ToLabels(const itk::Image<double, 3> * stored, const std::string & fileName, LabelMapType::Pointer & labelMap,
              std::string & message)
{
  auto labels = LabelMapType::New();
  labels->CopyInformation(stored);
  labels->SetRegions(stored->GetLargestPossibleRegion());
  labels->Allocate();
  itk::ImageRegionConstIterator<itk::Image<double, 3>> in(stored, stored->GetLargestPossibleRegion());
  itk::ImageRegionIterator<LabelMapType> out(labels, labels->GetLargestPossibleRegion());
  constexpr double lowest = std::numeric_limits<int>::min();
  constexpr double highest = std::numeric_limits<int>::max();
  for (; !in.IsAtEnd(); ++in, ++out)
  {
    const double value = in.Get();
    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // as well; 2.5 passes the range but differs from its floor, 2.
    if (!(value >= lowest && value <= highest) || value != std::floor(value))
    {
      std::ostringstream text;
      text << "the label map " << Quoted(fileName) << " holds the value " << value << ", which is not a whole number from "
           << std::numeric_limits<int>::min() << " to " << std::numeric_limits<int>::max();
      message = text.str();
      return false;
    }
    out.Set(static_cast<int>(value));
  }
  // Handed over only after the last voxel has passed, so a refused value leaves the caller's map
  // as it was.
  labelMap = labels;
  return true;
}

} // namespace

bool ReadLabelMap(const std::string & fileName, LabelMapType::Pointer & labelMap, std::string & message)
{
  std::string reason;
  const itk::ImageIOBase::Pointer io = tolv::OpenImageFile(fileName, tolv::ImageGridNeed::SolidVolume, reason);
  if (!io)
  {
    message = "cannot read the label map " + Quoted(fileName) + ": " + reason;
    return false;
  }
  if (ConvertsExactly(io->GetComponentType()))
  {
    labelMap = ReadWith<LabelMapType>(io, fileName, reason);
  }
  else
  {
    const auto stored = ReadWith<itk::Image<double, 3>>(io, fileName, reason);
    if (stored)
    {
      return ToLabels(stored, fileName, labelMap, message);
    }
  }
  // A failed read on either path arrives here through `reason`; a refused label value has already
  // returned with its own message.
  if (!reason.empty())
  {
    message = "cannot read the label map " + Quoted(fileName) + ": " + reason;
    return false;
  }
  return true;
}

// Needs a map that is not null, since its region is read at once; the smart pointer then keeps the
// map alive as long as this object.
NearestVoxel::NearestVoxel(const LabelMapType * labelMap)
  : m_LabelMap(labelMap)
  , m_Region(labelMap->GetBufferedRegion())
{
}

// Leaves `label` untouched when it returns false.
bool NearestVoxel::Find(const double point[3], int & label) const
{
  LabelMapType::PointType physical;
  for (unsigned d = 0; d < 3; ++d)
  {
    physical[d] = point[d];
  }
  const auto continuous = m_LabelMap->TransformPhysicalPointToContinuousIndex<double>(physical);
  LabelMapType::IndexType index;
  for (unsigned d = 0; d < 3; ++d)
  {
    // Compared as reals first, so that a point far outside (or not a number) never becomes an index.
    const double rounded = std::floor(continuous[d] + 0.5);
    // With start 0 and size 10, a component of -0.5 rounds to 0 and is inside, while 9.5 rounds to
    // 10 and is outside.
    const double start = static_cast<double>(m_Region.GetIndex(d));
    if (!(rounded >= start && rounded < start + static_cast<double>(m_Region.GetSize(d))))
    {
      return false;
    }
    index[d] = static_cast<itk::IndexValueType>(rounded);
  }
  label = m_LabelMap->GetPixel(index);
  return true;
}

} // namespace vertextagger
