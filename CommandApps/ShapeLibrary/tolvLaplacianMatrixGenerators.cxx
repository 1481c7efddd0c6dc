// The Laplacian generators over the library's mesh type, compiled once here.
#include "tolvLaplacianMatrixGenerators.h"

#include "tolvCEdgeLaplacianMatrixGenerator.hxx"
#include "tolvCRingLaplacianMatrixGenerator.hxx"

namespace tolv
{

// Each instantiation here supplies the code that an extern template line in the header promises,
// so the two lists have to match: a weighting declared there but left out here fails at link time.
template class CEdgeLaplacianMatrixGenerator<MeshType, EdgeIdentityWeighting>;
template class CEdgeLaplacianMatrixGenerator<MeshType, InverseEdgeLengthWeighting>;
// Ring weightings supply a per-entry weight function, unlike the two above, whose Build makes the
// matrix.
template class CRingLaplacianMatrixGenerator<MeshType, CotangentWeighting>;
template class CRingLaplacianMatrixGenerator<MeshType, Levy2008Weighting>;
template class CRingLaplacianMatrixGenerator<MeshType, Intrinsic2002Weighting>;
template class CRingLaplacianMatrixGenerator<MeshType, HarmonicWeighting>;
template class CRingLaplacianMatrixGenerator<MeshType, IntrinsicNewWeighting>;
template class CRingLaplacianMatrixGenerator<MeshType, MeanValueCoordinatesWeighting>;

} // namespace tolv
