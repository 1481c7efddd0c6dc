// The image decisions over the library's mask image type, compiled once here.
#include "tolvCMSGImageFactorDecision.hxx"
#include "tolvCMSGImageFactorDecision_SurfaceNormal.hxx"

namespace tolv
{

template class CMSGImageFactorDecision<MaskImageType>;
template class CMSGImageFactorDecision_SurfaceNormal<MaskImageType>;

} // namespace tolv
