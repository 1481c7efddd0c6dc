#ifndef DiceMeterLabelMasks_h
#define DiceMeterLabelMasks_h

#include "DiceMeterImages.h"

#include <string>

namespace dicemeter
{

/** The masks of one label in two images, on the part of their common grid around the label in
 *  either. */
class LabelMasks
{
public:
  explicit LabelMasks(unsigned short label)
    : m_Label(label)
  {
  }

  unsigned short Label() const { return m_Label; }

  /** Returns false, with `message` saying why, when the label is absent from the image (naming
   *  the values it holds instead, and an image whose values lie outside the labels as no label
   *  image). */
  bool SetFirstImage(const LabelVoxels & voxels, const std::string & name, std::string & message);

  /** Returns false, with `message` saying why, when the image lies on another grid than the first,
   *  the label is absent from it, or the label fills the whole of either image (no background, no
   *  contour to measure distances from). */
  bool SetSecondImage(const LabelVoxels & voxels, const std::string & name, std::string & message);

  /** Both masks, on one region of one grid, once both images were taken. */
  const MaskImageType * First() const { return m_Mask1; }
  const MaskImageType * Second() const { return m_Mask2; }

  /** The region of the grid that the masks cover. */
  const RegionType & Region() const { return m_Region; }

private:
  unsigned short m_Label;
  std::string m_FirstName;
  LabelVoxels m_Voxels1;
  RegionType m_LabelRegion1;
  RegionType m_Region;
  MaskImageType::Pointer m_Mask1;
  MaskImageType::Pointer m_Mask2;
};

} // namespace dicemeter

#endif
