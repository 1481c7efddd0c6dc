#include "DiceMeterLabelMasks.h"
#include "DiceMeterOverlap.h"

#include "tolvOneLine.h"

namespace dicemeter
{
namespace
{

std::string Absent(unsigned short label, const std::string & name)
{
  return "label " + std::to_string(label) + " is absent from " + tolv::Quoted(name);
}

} // namespace

bool LabelMasks::SetFirstImage(const LabelImageType * image, const std::string & name, std::string & message)
{
  m_LabelRegion1 = FindLabelRegion(image, m_Label);
  if (m_LabelRegion1.GetNumberOfPixels() == 0)
  {
    message = Absent(m_Label, name);
    return false;
  }
  m_FirstName = name;
  m_Mask1 = ExtractLabel(image, m_Label, m_LabelRegion1);
  m_Grid = LabelImageType::New();
  m_Grid->CopyInformation(image);
  return true;
}

bool LabelMasks::SetSecondImage(const LabelImageType * image, const std::string & name, std::string & message)
{
  const std::string mismatch = DescribeGridMismatch(m_Grid, image);
  if (!mismatch.empty())
  {
    message = tolv::Quoted(m_FirstName) + " and " + tolv::Quoted(name) + " are not on one voxel grid: " + mismatch;
    return false;
  }
  const auto labelRegion2 = FindLabelRegion(image, m_Label);
  if (labelRegion2.GetNumberOfPixels() == 0)
  {
    message = Absent(m_Label, name);
    return false;
  }
  m_Region = MeasuringRegion(m_LabelRegion1, labelRegion2, m_Grid->GetLargestPossibleRegion());
  m_Mask2 = ExtractLabel(image, m_Label, m_Region);
  m_Mask1 = WidenMask(m_Mask1, m_LabelRegion1, m_Region, m_Grid);
  return true;
}

} // namespace dicemeter
