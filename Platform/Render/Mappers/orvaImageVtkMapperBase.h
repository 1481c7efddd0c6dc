#ifndef orvaImageVtkMapperBase_h
#define orvaImageVtkMapperBase_h

#include "orvaMapper.h"

#include <memory>

class vtkAlgorithmOutput;
class vtkImageData;
class vtkLookupTable;
class vtkMatrix4x4;

namespace orva
{

/** What the 2-D and 3-D image mappers share: the image as a VTK volume (its pixels, not a copy)
 *  placed in the world with the image's direction, and how its values look.
 *
 *  A label image (the node's "binary" is true; a node without "binary" gets it from whether the
 *  image looks like one: whole non-negative values, few labels) shows its labels in colours
 *  (label 1 in the node's "color" when set), 0 transparent, at the node's "opacity" (0.5 when
 *  missing); an RGB(A) image of bytes shows its colours; any other image shows its first
 *  component in grey through the node's "levelwindow" (a LevelWindowProperty, set from the
 *  image's values when missing) at its "opacity" (1 when missing). "visible" shows or hides the
 *  slices; "layer" orders the images of a slice (higher layers over lower ones). */
class ImageVtkMapperBase : public Mapper
{
public:
  ImageVtkMapperBase(DataNode * node, BaseRenderer * renderer);
  ~ImageVtkMapperBase() override;

  void Update() override;

  bool IsLabelImage() const { return m_Label; }
  bool IsColourImage() const { return m_Colour; }
  /** The colours of the values: a grey ramp over the level window, or the label colours; null
   *  for colour images. Not-a-number values are transparent. */
  vtkLookupTable * GetLookupTable() const;
  /** The opacity the node asks for. */
  double GetImageOpacity() const { return m_Opacity; }

  /** The slices drawn (one per plane the renderer shows, once Update has run). */
  virtual unsigned int GetNumberOfSlices() const = 0;
  virtual bool IsSliceVisible(unsigned int plane) const = 0;

protected:
  /** Whether there is a volume to draw (a non-empty image). */
  bool HasVolume() const;
  /** The volume to draw (one component, or the colours of a colour image), for VTK pipelines. */
  vtkAlgorithmOutput * GetVolumePort() const;
  vtkImageData * GetVolume() const;
  /** Takes the volume's coordinates (spacing times index) to world coordinates. */
  vtkMatrix4x4 * GetDataToWorldMatrix() const;
  /** Whether values are interpolated between voxels (not for labels). */
  bool Interpolates() const { return !m_Label; }

  /** Brings the slices up to date with the renderer's planes and the appearance above. */
  virtual void UpdateSlices() = 0;

private:
  void UpdateVolume();
  void SetDisplayDefaults();
  void UpdateAppearance();

  struct Parts;
  std::unique_ptr<Parts> m_Vtk;
  unsigned long m_VolumeTime = 0;
  bool m_Label = false;
  bool m_Colour = false;
  double m_Opacity = 1.0;
};

} // namespace orva

#endif
