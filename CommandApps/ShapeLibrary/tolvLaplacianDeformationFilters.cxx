// The deformation filters over the library's mesh and mask types, compiled once here.
#include "tolvCLaplacianDeformationFilter.hxx"
#include "tolvCLaplacianSimilarityTransformFilter.hxx"

namespace tolv
{

template class CLaplacianDeformationFilter<MeshType, MeshType, MaskImageType>;
template class CLaplacianSimilarityTransformFilter<MeshType, MeshType, MaskImageType>;

} // namespace tolv
