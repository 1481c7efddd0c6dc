#ifndef MeshScalerGeneralisedProcrustes_h
#define MeshScalerGeneralisedProcrustes_h

#include "MeshScalerPopulation.h"

#include <array>
#include <vector>

namespace meshscaler
{

/** The rigid iterations of generalised Procrustes analysis on a population in memory.
 *
 *  Every model stays its initial shape x_i (centred on its centroid c_i) turned by a rotation
 *  R_i and moved to a common centroid. The fit of model i to the average needs only the
 *  cross-covariance of its centred points with the centred average,
 *    R_i * (1/N) * sum over j of G_ij * R_j^T,   with G_ij = sum over the vertices of x_i x_j^T,
 *  so the products G_ij are taken once and an iteration costs no pass over the vertices; the
 *  models are moved when the iterations are done. Each iteration gives the same fits as moving
 *  every model and averaging them anew. */
class GeneralisedProcrustes
{
public:
  using Matrix = std::array<std::array<double, 3>, 3>;

  /** Takes the centroids and the products G_ij of the models in their current positions. */
  explicit GeneralisedProcrustes(const Population & population);

  /** One iteration: every model is fitted rigidly to the current average. */
  void Iterate();

  /** Moves the models to the positions the iterations gave them (every model turned about its
   *  centroid and moved to the mean of the centroids), in place. */
  void MoveModels(Population & population) const;

  const Matrix & Rotation(std::size_t model) const { return m_Rotations[model]; }

private:
  std::size_t m_Count = 0;
  std::vector<std::array<double, 3>> m_Centroids;
  std::array<double, 3> m_MeanCentroid{};
  std::vector<Matrix> m_Products; // G_ij at i * m_Count + j
  std::vector<Matrix> m_Rotations;
  bool m_Iterated = false;
};

} // namespace meshscaler

#endif
