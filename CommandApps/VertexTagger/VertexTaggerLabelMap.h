#ifndef VertexTaggerLabelMap_h
#define VertexTaggerLabelMap_h

#include <itkImage.h>

#include <string>

namespace vertextagger
{

/** A label map: one int label per voxel, with the file's origin, spacing and direction. */
using LabelMapType = itk::Image<int, 3>;

/** Reads a label map of any integer pixel type in any format ITK reads. Maps stored as reals are
 *  read when every voxel holds a whole number within the range of int, so that every label is the
 *  value the file holds. Returns false and fills `message` (naming the file) when the file cannot
 *  be read or is cut short, holds more than one value per voxel, is not a 3-D image, or holds a
 *  value that is not such a label. */
bool ReadLabelMap(const std::string & fileName, LabelMapType::Pointer & labelMap, std::string & message);

/** Finds the voxel nearest to a physical point: the point is mapped to a continuous index through
 *  the map's origin, spacing and direction, and every component is rounded to the nearest whole
 *  index, halves upwards. */
class NearestVoxel
{
public:
  explicit NearestVoxel(const LabelMapType * labelMap);

  /** The label of the voxel nearest to `point`; false when that voxel lies outside the map. */
  bool Find(const double point[3], int & label) const;

private:
  LabelMapType::ConstPointer m_LabelMap;
  LabelMapType::RegionType m_Region;
};

} // namespace vertextagger

#endif
