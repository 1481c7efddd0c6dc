#include "DiceMeterLabelMasks.h"
#include "DiceMeterOverlap.h"

#include "tolvNumberText.h"
#include "tolvOneLine.h"

#include <algorithm>
#include <utility>

namespace dicemeter
{
namespace
{

bool HasBackground(const MaskImageType * mask)
{
  const unsigned char * begin = mask->GetBufferPointer();
  const unsigned char * end = begin + mask->GetBufferedRegion().GetNumberOfPixels();
  return std::find(begin, end, 0) != end;
}

/** Why the label is not found, with what the image holds instead: an image whose values are no
 *  labels at all (-1, 2^40 + 1) is named as such. */
std::string Absent(unsigned short label, const LabelVoxels & voxels, const std::string & name)
{
  const std::string values = voxels.lowest == voxels.highest ? "its only value is " + tolv::NumberText(voxels.lowest)
                                                             : "its values run from " + tolv::NumberText(voxels.lowest) +
                                                                 " to " + tolv::NumberText(voxels.highest);
  const std::string absent = "label " + std::to_string(label) + " is absent from " + tolv::Quoted(name);
  if (voxels.lowest < 0 || voxels.highest > LargestLabel)
  {
    return absent + ": " + values + ", outside the labels 0 to " + std::to_string(LargestLabel) +
           ", so it is no label image";
  }
  return absent + " (" + values + ")";
}

} // namespace

bool LabelMasks::SetFirstImage(const LabelVoxels & voxels, const std::string & name, std::string & message)
{
  m_LabelRegion1 = FindLabelRegion(voxels);
  if (m_LabelRegion1.GetNumberOfPixels() == 0)
  {
    message = Absent(m_Label, voxels, name);
    return false;
  }
  m_FirstName = name;
  m_Voxels1 = voxels;
  return true;
}

bool LabelMasks::SetSecondImage(const LabelVoxels & voxels, const std::string & name, std::string & message)
{
  const std::string mismatch = DescribeGridMismatch(m_Voxels1.grid, voxels.grid);
  if (!mismatch.empty())
  {
    message = tolv::Quoted(m_FirstName) + " and " + tolv::Quoted(name) + " are not on one voxel grid: " + mismatch;
    return false;
  }
  const auto labelRegion2 = FindLabelRegion(voxels);
  if (labelRegion2.GetNumberOfPixels() == 0)
  {
    message = Absent(m_Label, voxels, name);
    return false;
  }
  m_Region = MeasuringRegion(m_LabelRegion1, labelRegion2, m_Voxels1.grid->GetLargestPossibleRegion());
  m_Mask1 = ExtractLabel(m_Voxels1, m_Region);
  m_Mask2 = ExtractLabel(voxels, m_Region);
  // The region keeps background around the labels wherever the grid has room, so a mask without
  // background here is a label that fills the whole image: it has no contour to measure from.
  const std::pair<const MaskImageType *, std::string> masks[] = { { m_Mask1, m_FirstName }, { m_Mask2, name } };
  for (const auto & [mask, imageName] : masks)
  {
    if (!HasBackground(mask))
    {
      message = "label " + std::to_string(m_Label) + " fills the whole of " + tolv::Quoted(imageName) +
                ": with no background it has no contour, so its contour distances are not defined";
      return false;
    }
  }
  return true;
}

} // namespace dicemeter
