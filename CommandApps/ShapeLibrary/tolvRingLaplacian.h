#ifndef tolvRingLaplacian_h
#define tolvRingLaplacian_h

#include "tolvCMSGNode.h"
#include "tolvLaplacianWeights.h"
#include "tolvSparseRows.h"

#include <vector>

namespace tolv
{

/** What a ring Laplacian reads of a node: every vertex's ring list and the points in double
 *  precision, by vertex id. */
struct RingLaplacianInput
{
  std::vector<const CMSGNode::NeighborRingListType *> lists;
  std::vector<WeightPointType> points;
};

/** Throws an itk::ExceptionObject naming `generatorName` when a vertex has no ring list (the rings
 *  were not built). */
RingLaplacianInput GatherRingLaplacianInput(const CMSGNode & node, const char * generatorName);

/** Throws an itk::ExceptionObject naming `generatorName` when the entry of vertex i lacks its
 *  side neighbours (the rings were built without them). */
void CheckRingEntry(const CMSGNode::NeighborRing & entry, std::size_t i, std::size_t n, const char * generatorName);

/** The Laplacian of a node's ring entries for a weighting (tolvLaplacianWeightings.h): row i holds
 *  -w for every ring entry (g, a, b) of vertex i, w = TWeighting::Weight(p_i, p_g, p_a, p_b,
 *  parameter), and the sum of those weights, taken in list order, on the diagonal (stored even
 *  when it is zero). With TWeighting::NormaliseRows every non-zero entry of the row is then
 *  divided by that sum. Rows are built on several threads. */
template <typename TWeighting>
SparseMatrixType BuildRingLaplacian(const CMSGNode & node, double parameter)
{
  const RingLaplacianInput input = GatherRingLaplacianInput(node, TWeighting::Name);
  const auto & lists = input.lists;
  const auto & points = input.points;
  const std::size_t n = points.size();
  return BuildSparseByRows(
    n, n, [&](std::size_t i) { return lists[i]->size() + 1; },
    [&](std::size_t i, SparseEntry * row) {
      double diagonal = 0.0;
      SparseEntry * partner = row + 1;
      for (const CMSGNode::NeighborRing & entry : *lists[i])
      {
        CheckRingEntry(entry, i, n, TWeighting::Name);
        const double w = TWeighting::Weight(points[i], points[entry.neighbor], points[entry.firstSide],
                                            points[entry.secondSide], parameter);
        *partner++ = SparseEntry{ static_cast<std::size_t>(entry.neighbor), -w };
        diagonal += w;
      }
      row[0] = SparseEntry{ i, diagonal };
      if (TWeighting::NormaliseRows)
      {
        // Zero entries stay as they are, so a row without weights stays zero.
        for (SparseEntry * entry = row; entry != partner; ++entry)
        {
          if (entry->value != 0.0)
          {
            entry->value /= diagonal;
          }
        }
      }
    });
}

} // namespace tolv

#endif
