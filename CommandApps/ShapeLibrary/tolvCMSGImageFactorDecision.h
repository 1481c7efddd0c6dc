#ifndef tolvCMSGImageFactorDecision_h
#define tolvCMSGImageFactorDecision_h

#include <itkImage.h>
#include <itkLightObject.h>
#include <itkObjectFactory.h>

#include <cstdint>

namespace tolv
{

class CMSG;

/** The mask image the decisions read. */
using MaskImageType = itk::Image<unsigned short, 3>;

/** The settings of an image decision: where along the vertex normals of a surface graph the object
 *  boundary of a mask is looked for. This base decides nothing (ComputeExtMap does nothing);
 *  CMSGImageFactorDecision_SurfaceNormal searches the mask.
 *
 *  A light object: the setters store their value as given, with no modification time. The owner
 *  assigns m_CMSG and keeps the graph and the image alive while the decision is used. */
template <typename TImage>
class ITK_TEMPLATE_EXPORT CMSGImageFactorDecision : public itk::LightObject
{
public:
  ITK_DISALLOW_COPY_AND_MOVE(CMSGImageFactorDecision);

  using Self = CMSGImageFactorDecision;
  using Superclass = itk::LightObject;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using ImageType = TImage;
  using ImagePointer = typename TImage::Pointer;

  itkNewMacro(Self);

  /** 0 along the normal only, 1 against it only, anything else along it first and against it
   *  only when nothing was found along it. */
  virtual void SetDirection(std::int32_t direction);
  /** Search length along the normal, in physical units. */
  virtual void SetRange(double range);
  /** Sampling step of the search, in physical units. */
  virtual void SetSample(double sample);
  /** Weight of the found displacement in the stored force. */
  virtual void SetEdge(double edge);
  /** Takes the image (fully buffered) over; the image held before is released. */
  virtual void SetImage(ImagePointer image);
  /** Fills the ExtMaps of the graph's nodes; this base does nothing. */
  virtual void ComputeExtMap();

  std::int32_t GetDirection() const { return m_Direction; }
  double GetRange() const { return m_Range; }
  double GetSample() const { return m_Sample; }
  double GetEdge() const { return m_Edge; }
  const ImageType * GetImage() const { return m_Image.GetPointer(); }

  /** The surface graph whose nodes are processed; not owned. */
  CMSG * m_CMSG = nullptr;

protected:
  CMSGImageFactorDecision() = default;
  ~CMSGImageFactorDecision() override = default;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

private:
  std::int32_t m_Direction = 2;
  ImagePointer m_Image;
  double m_Range = 10.0;
  double m_Sample = 0.2;
  double m_Edge = 0.0;
};

extern template class CMSGImageFactorDecision<MaskImageType>;

} // namespace tolv

#endif
