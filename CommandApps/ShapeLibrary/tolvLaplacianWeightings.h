#ifndef tolvLaplacianWeightings_h
#define tolvLaplacianWeightings_h

#include "tolvCMSGNode.h"
#include "tolvLaplacianWeights.h"
#include "tolvSparseRows.h"

#include <vector>

namespace tolv
{

// The eight Laplacian weightings, one per weight-type code: each names its generator class and
// says how its matrix is made. Codes 0 and 1 work on the edge map; codes 2 to 7 on the ring
// entries with their side neighbours, giving the weight of the entry g of vertex i with the side
// neighbours a and b (the parameter is lambda of the intrinsic weightings) and whether rows are
// divided by their diagonal.

/** Code 0: 1 on the diagonal of every vertex that belongs to a pair of the edge map, nothing else. */
struct EdgeIdentityWeighting
{
  static constexpr const char * Name = "CLaplacianMatrixGenerator";
  static SparseMatrixType Build(const std::vector<WeightPointType> & points, const CMSGNode::EdgeMapType & edgeMap);
};

/** Code 1: inverse edge lengths over the pairs of the edge map, each row divided by its sum. */
struct InverseEdgeLengthWeighting
{
  static constexpr const char * Name = "CLaplacianMatrixGenerator_EdgeWeight";
  static SparseMatrixType Build(const std::vector<WeightPointType> & points, const CMSGNode::EdgeMapType & edgeMap);
};

/** Code 2: cotangents of the angles opposite each ring pair, rows normalised. */
struct CotangentWeighting
{
  static constexpr const char * Name = "CLaplacianMatrixGenerator_Cotangent";
  static constexpr RingWeightFunction Weight = &CotangentWeight;
  static constexpr bool NormaliseRows = true;
};

/** Code 3: the cotangent weight over the geometric mean of the two triangle areas, rows normalised. */
struct Levy2008Weighting
{
  static constexpr const char * Name = "CLaplacianMatrixGenerator_Levy2008";
  static constexpr RingWeightFunction Weight = &Levy2008Weight;
  static constexpr bool NormaliseRows = true;
};

/** Code 4: the cotangent weight and the angles at the neighbour over the squared distance, mixed by
 *  the parameter lambda; rows kept as built (diagonal = sum of the weights). */
struct Intrinsic2002Weighting
{
  static constexpr const char * Name = "CLaplacianMatrixGenerator_Intrinsic2002";
  static constexpr RingWeightFunction Weight = &Intrinsic2002Weight;
  static constexpr bool NormaliseRows = false;
};

/** Code 5: the cotangent weight from squared lengths and areas, rows normalised; no parameter. */
struct HarmonicWeighting
{
  static constexpr const char * Name = "CLaplacianMatrixGenerator_Harmonic";
  static constexpr RingWeightFunction Weight = &HarmonicWeight;
  static constexpr bool NormaliseRows = true;
};

/** Code 6: the Intrinsic2002 weight over the geometric mean of the two triangle areas; rows kept. */
struct IntrinsicNewWeighting
{
  static constexpr const char * Name = "CLaplacianMatrixGenerator_IntrinsicNew";
  static constexpr RingWeightFunction Weight = &IntrinsicNewWeight;
  static constexpr bool NormaliseRows = false;
};

/** Code 7: mean value coordinates (half-angle tangents at the neighbour over the distance), rows
 *  normalised. */
struct MeanValueCoordinatesWeighting
{
  static constexpr const char * Name = "CLaplacianMatrixGenerator_MeanValueCoordinates";
  static constexpr RingWeightFunction Weight = &MeanValueCoordinatesWeight;
  static constexpr bool NormaliseRows = true;
};

} // namespace tolv

#endif
