#ifndef orvaImageVtkMapper_h
#define orvaImageVtkMapper_h

#include "orvaImageVtkMapperBase.h"

#include <memory>
#include <vector>

class vtkImageProperty;
class vtkImageSlice;

namespace orva
{

/** Draws an image as slices, resliced in world coordinates with the image's direction: in a 2-D
 *  renderer on the renderer's slice, in a 3-D renderer on the slices of its linked 2-D windows.
 *  The images of one slice are drawn in the order of their layers (see ImageVtkMapperBase for
 *  the appearance). */
class ImageVtkMapper : public ImageVtkMapperBase
{
public:
  ImageVtkMapper(DataNode * node, BaseRenderer * renderer);
  ~ImageVtkMapper() override;

  unsigned int GetNumberOfSlices() const override;
  bool IsSliceVisible(unsigned int plane) const override;

  vtkImageSlice * GetImageSlice(unsigned int plane) const;
  /** The display settings all slices share. */
  vtkImageProperty * GetImageProperty() const;

protected:
  void UpdateSlices() override;

private:
  void UpdateProperty();

  struct Parts;
  std::unique_ptr<Parts> m_Vtk;
};

} // namespace orva

#endif
