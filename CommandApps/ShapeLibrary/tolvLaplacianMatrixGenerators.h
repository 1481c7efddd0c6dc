#ifndef tolvLaplacianMatrixGenerators_h
#define tolvLaplacianMatrixGenerators_h

#include "tolvCEdgeLaplacianMatrixGenerator.h"
#include "tolvCRingLaplacianMatrixGenerator.h"
#include "tolvLaplacianWeightings.h"

namespace tolv
{

// The eight Laplacian generators, one per weight-type code (CMSGNode::ComputeLaplacianMatrix picks
// them). Each is a class of its own, derived directly from itk::MeshToMeshFilter, whose
// GetNameOfClass is its name below.

/** Code 0. */
template <typename TMesh>
using CLaplacianMatrixGenerator = CEdgeLaplacianMatrixGenerator<TMesh, EdgeIdentityWeighting>;
/** Code 1. */
template <typename TMesh>
using CLaplacianMatrixGenerator_EdgeWeight = CEdgeLaplacianMatrixGenerator<TMesh, InverseEdgeLengthWeighting>;
/** Code 2. */
template <typename TMesh>
using CLaplacianMatrixGenerator_Cotangent = CRingLaplacianMatrixGenerator<TMesh, CotangentWeighting>;
/** Code 3. */
template <typename TMesh>
using CLaplacianMatrixGenerator_Levy2008 = CRingLaplacianMatrixGenerator<TMesh, Levy2008Weighting>;
/** Code 4. */
template <typename TMesh>
using CLaplacianMatrixGenerator_Intrinsic2002 = CRingLaplacianMatrixGenerator<TMesh, Intrinsic2002Weighting>;
/** Code 5. */
template <typename TMesh>
using CLaplacianMatrixGenerator_Harmonic = CRingLaplacianMatrixGenerator<TMesh, HarmonicWeighting>;
/** Code 6. */
template <typename TMesh>
using CLaplacianMatrixGenerator_IntrinsicNew = CRingLaplacianMatrixGenerator<TMesh, IntrinsicNewWeighting>;
/** Code 7. */
template <typename TMesh>
using CLaplacianMatrixGenerator_MeanValueCoordinates = CRingLaplacianMatrixGenerator<TMesh, MeanValueCoordinatesWeighting>;

// Compiled once, in the library, for its mesh type.
extern template class CEdgeLaplacianMatrixGenerator<MeshType, EdgeIdentityWeighting>;
extern template class CEdgeLaplacianMatrixGenerator<MeshType, InverseEdgeLengthWeighting>;
extern template class CRingLaplacianMatrixGenerator<MeshType, CotangentWeighting>;
extern template class CRingLaplacianMatrixGenerator<MeshType, Levy2008Weighting>;
extern template class CRingLaplacianMatrixGenerator<MeshType, Intrinsic2002Weighting>;
extern template class CRingLaplacianMatrixGenerator<MeshType, HarmonicWeighting>;
extern template class CRingLaplacianMatrixGenerator<MeshType, IntrinsicNewWeighting>;
extern template class CRingLaplacianMatrixGenerator<MeshType, MeanValueCoordinatesWeighting>;

} // namespace tolv

#endif
