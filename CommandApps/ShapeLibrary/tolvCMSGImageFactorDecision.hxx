/*
 * Holds the search settings of an image-driven force computation and prints them for diagnostics.
 * The setters only store their values, so a new setting takes effect the next time forces are
 * computed. The subclass CMSGImageFactorDecision_SurfaceNormal reads them while it walks the image
 * and fills each node's ExtMap.
 */
#ifndef tolvCMSGImageFactorDecision_hxx
#define tolvCMSGImageFactorDecision_hxx

#include "tolvCMSGImageFactorDecision.h"

#include <utility>

namespace tolv
{

template <typename TImage>
void CMSGImageFactorDecision<TImage>::SetDirection(std::int32_t direction)
{
  m_Direction = direction;
}

template <typename TImage>
void CMSGImageFactorDecision<TImage>::SetRange(double range)
{
  m_Range = range;
}

template <typename TImage>
void CMSGImageFactorDecision<TImage>::SetSample(double sample)
{
  m_Sample = sample;
}

template <typename TImage>
void CMSGImageFactorDecision<TImage>::SetEdge(double edge)
{
  m_Edge = edge;
}

template <typename TImage>
void CMSGImageFactorDecision<TImage>::SetImage(ImagePointer image)
{
  m_Image = std::move(image);
}

// Does nothing at this level, so stored forces stay as they are;
// CMSGImageFactorDecision_SurfaceNormal overrides it with the actual search.
template <typename TImage>
void CMSGImageFactorDecision<TImage>::ComputeExtMap()
{
}

template <typename TImage>
void CMSGImageFactorDecision<TImage>::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Direction: " << m_Direction << std::endl;
  os << indent << "Image: " << m_Image.GetPointer() << std::endl;
  os << indent << "Range: " << m_Range << std::endl;
  os << indent << "Surface graph: " << m_CMSG << std::endl;
  os << indent << "Sample: " << m_Sample << std::endl;
  os << indent << "Edge: " << m_Edge << std::endl;
}

} // namespace tolv

#endif
