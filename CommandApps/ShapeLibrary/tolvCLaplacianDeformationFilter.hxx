/*
 * Runs the deformation loop over a graph of surfaces: each step turns the current mesh points and
 * external forces into one linear least-squares system per surface, solves it and writes the
 * points back into the meshes. Normals feed the contact rays, the rays feed the forces and the
 * forces feed the solve, so the order inside a step is fixed. Between steps the state sits in
 * per-surface vectors, indexed like the graph's node list, and in the displacements kept on the
 * nodes; together they decide which forces still count and when a surface has converged.
 * InitializeDeformation must size those vectors before the first solve.
 */
#ifndef tolvCLaplacianDeformationFilter_hxx
#define tolvCLaplacianDeformationFilter_hxx

#include "tolvCLaplacianDeformationFilter.h"

#include "tolvCMSG.h"
#include "tolvStepLimitWarning.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <exception>
#include <iostream>
#include <limits>

namespace tolv
{

template <typename TInputMesh, typename TOutputMesh, typename TImage>
CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::CLaplacianDeformationFilter()
{
  this->SetNumberOfRequiredInputs(1);
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::~CLaplacianDeformationFilter()
{
  // The maps, not the nodes: the graph may already be gone.
  for (const auto & map : m_HeldExtMaps)
  {
    // The nodes share these containers, so emptying them also removes the forces from a graph that
    // is still alive.
    map->Initialize();
  }
  for (const auto & map : m_HeldCloseExtMaps)
  {
    map->Initialize();
  }
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::SetDecision(DecisionType * decision)
{
  if (m_Decision != decision)
  {
    m_Decision = decision;
    this->Modified();
  }
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
auto CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::GetDecision() const -> DecisionPointer
{
  return m_Decision;
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
int CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::GetStep() const
{
  return m_Step;
}

// Adds the time measured here around building the systems to what each solver measured of itself.
// The two do not overlap, because SolveStackedSystem stops its clock before it calls the solver.
template <typename TInputMesh, typename TOutputMesh, typename TImage>
auto CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::GetSolveTimes() const -> SolveTimes
{
  SolveTimes times;
  times.matrices = m_MatrixSeconds;
  times.localFit = m_LocalFitSeconds;
  for (const auto & solver : m_Solvers)
  {
    if (solver)
    {
      const auto & own = solver->GetTimes();
      times.matrices += own.assembly;
      times.analysis += own.analysis;
      times.factorization += own.factorization;
      times.solve += own.solve;
    }
  }
  return times;
}

// Rejects null nodes as well, so callers can dereference every returned pointer without a test of
// their own.
template <typename TInputMesh, typename TOutputMesh, typename TImage>
std::vector<CMSGNode *> CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::GetGraphNodes() const
{
  if (!m_CMSG)
  {
    itkExceptionMacro(<< "no surface graph was given to the deformation");
  }
  std::vector<CMSGNode *> nodes = m_CMSG->GetNodes();
  for (std::size_t k = 0; k < nodes.size(); ++k)
  {
    if (!nodes[k])
    {
      itkExceptionMacro(<< "surface " << k << " of the surface graph is missing");
    }
  }
  return nodes;
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::CheckInitialized(std::size_t count) const
{
  // Surfaces added to the graph after InitializeDeformation leave these vectors too short for the
  // indexing in Solve. Vectors longer than the graph pass.
  if (m_Alphas.size() < count || m_Solvers.size() < count)
  {
    itkExceptionMacro(<< "the deformation was not initialised for all " << count
                      << " surfaces of the graph: call InitializeDeformation after the last surface was added");
  }
}

// A graph without surfaces counts as converged (0 == 0), so such a run settles after its first
// step. IsNodeConverged answers false beyond the end of its vector, so surfaces that were never
// initialised count as not converged.
template <typename TInputMesh, typename TOutputMesh, typename TImage>
bool CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::AllNodesConverged() const
{
  const std::size_t count = m_CMSG ? m_CMSG->GetNumberOfNodes() : 0;
  std::size_t converged = 0;
  for (std::size_t k = 0; k < count; ++k)
  {
    converged += IsNodeConverged(k) ? 1 : 0;
  }
  return converged == count;
}

// Takes references to the maps the nodes hold at this moment, replacing the earlier set. It is
// called again after the maps are cleared and refilled, so that the destructor empties the current
// containers. Without a graph the earlier references stay.
template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::HoldNodeMaps()
{
  if (!m_CMSG)
  {
    return;
  }
  m_HeldExtMaps.clear();
  m_HeldCloseExtMaps.clear();
  for (CMSGNode * node : m_CMSG->GetNodes())
  {
    if (node)
    {
      m_HeldExtMaps.push_back(node->GetExtMap());
      m_HeldCloseExtMaps.push_back(node->GetCloseExtMap());
    }
  }
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::InitializeDeformation()
{
  const std::vector<CMSGNode *> nodes = GetGraphNodes();
  const std::size_t count = nodes.size();
  m_StepCounts.assign(count, 0.0);
  // Marking each surface as updated lets all its forces act in the first solve, before any step
  // has produced a displacement to judge by.
  m_Updated.assign(count, true);
  m_Alphas.assign(count, m_MaxAlpha);
  m_Converged.assign(count, false);
  m_Solvers.clear();
  for (std::size_t k = 0; k < count; ++k)
  {
    // One solver per surface: each surface has its own matrix pattern, and a shared solver would
    // meet a different one at every call.
    m_Solvers.push_back(std::make_unique<CSparseLeastSquares>());
    nodes[k]->InitializeDeformationMap();
  }
  m_Step = 0;
  m_StepLimitReached = false;
  HoldNodeMaps();
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::PrepareNodes()
{
  for (CMSGNode * node : GetGraphNodes())
  {
    // The current normals have to be stored before ComputeVertexNormals replaces them.
    node->StorePreviousNormals();
    node->ComputeVertexNormals();
  }
}

// The order matters: the maps are emptied first so that no force of the previous step survives,
// and the contact forces come last because they add to or replace what the image decision wrote.
// The contact vectors are only read here; ComputeClosePointMap2 must have filled them for the
// current positions.
template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::ComputeExternalForces()
{
  const std::vector<CMSGNode *> nodes = GetGraphNodes();
  for (CMSGNode * node : nodes)
  {
    node->ClearExtMap();
  }
  if (!m_SkipDecision)
  {
    if (!m_Decision)
    {
      itkExceptionMacro(<< "no image decision was given to the deformation");
    }
    m_Decision->ComputeExtMap();
  }
  ComputeContactForces();
  HoldNodeMaps();
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
bool CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::StepAndReport()
{
  PrepareNodes();
  ComputeClosePointMap2();
  ComputeExternalForces();
  Solve();
  // Counted only after Solve, which recognises the first step by a counter of 0. Both callers
  // enter with the counter below the limit, so the progress division below never meets a limit of
  // 0.
  ++m_Step;
  const bool settled = AllNodesConverged() && !m_IgnoreConvergence;
  this->UpdateProgress(settled ? 1.0f : static_cast<float>(m_Step) / static_cast<float>(m_Iterations));
  return settled;
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::Deform()
{
  // Called for its checks alone: a missing graph or node throws even when the counter already
  // stands at the limit and no step would run.
  GetGraphNodes();
  m_StepLimitReached = false;
  bool settled = false;
  while (m_Step < m_Iterations)
  {
    if (StepAndReport())
    {
      // Moving the counter to the limit makes a further Deform or DeformStep do no more work until
      // InitializeDeformation sets it back to 0. From here on the counter no longer tells how many
      // solves were run.
      m_Step = m_Iterations;
      settled = true;
      break;
    }
  }
  // The flags are tested again because a call that starts at the limit runs no step and leaves
  // settled false, although an earlier call may have converged every surface.
  if (!settled && !m_IgnoreConvergence && !AllNodesConverged())
  {
    m_StepLimitReached = true;
    WarnStepLimitReached(m_Iterations);
  }
  this->UpdateProgress(1.0f);
}

// Ignores whether the step settled, so unlike Deform it goes on stepping converged surfaces until
// the limit; a caller that wants to stop earlier has to test IsNodeConverged itself. At the limit
// it only reports full progress.
template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::DeformStep()
{
  if (m_Step < m_Iterations)
  {
    StepAndReport();
  }
  else if (m_Step == m_Iterations)
  {
    this->UpdateProgress(1.0f);
  }
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::BuildStackedMatrix(unsigned int /*nodeIndex*/,
                                                                                      SparseMatrixType & stacked,
                                                                                      const SparseMatrixType & laplacian,
                                                                                      unsigned long n)
{
  if (laplacian.size1() != n || laplacian.size2() != n)
  {
    itkExceptionMacro(<< "the Laplacian is " << laplacian.size1() << " x " << laplacian.size2() << ", not " << n << " x "
                      << n);
  }
  stacked = StackWithIdentity(laplacian);
}

// Row i of the result is used as vertex i throughout the solve, so it relies on the point
// container running in id order. A node without points returns before its mesh is touched.
template <typename TInputMesh, typename TOutputMesh, typename TImage>
CoordinateRows CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::CurrentPositions(const CMSGNode & node)
{
  CoordinateRows positions;
  const unsigned long n = node.GetNumberOfPoints();
  positions.reserve(n);
  if (n == 0)
  {
    return positions;
  }
  for (const auto & point : node.GetMesh()->GetPoints()->CastToSTLConstContainer())
  {
    positions.push_back({ static_cast<double>(point[0]), static_cast<double>(point[1]), static_cast<double>(point[2]) });
  }
  return positions;
}

// Indexing the map creates the missing elements, so each returned pointer is valid. The pointers
// survive later insertions into the map but not the removal of their elements, so they are meant
// for use within one step.
template <typename TInputMesh, typename TOutputMesh, typename TImage>
std::vector<CMSGNode::DeformationMapElement *>
CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::DeformationElements(CMSGNode & node, unsigned long n)
{
  auto & elements = node.GetDeformationMap()->CastToSTLContainer();
  std::vector<CMSGNode::DeformationMapElement *> byVertex(n);
  for (unsigned long i = 0; i < n; ++i)
  {
    byVertex[i] = &elements[i];
  }
  return byVertex;
}

// With X = X0 + D the system reads W L D ~ 0 and D ~ F: the weights smooth the displacement, not
// the shape. Without forces X0 is the exact solution and nothing moves. For two vertices with L =
// [1 -1; -1 1], weight 1 and forces 1 and 0 along an axis, the displacements become 0.6 and 0.4;
// with weight 0 they would be 1 and 0. The caller supplies one row weight and one force per
// vertex.
template <typename TInputMesh, typename TOutputMesh, typename TImage>
CoordinateRows CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::SolveStackedSystem(
  unsigned int k, const SparseMatrixType & laplacian, const std::vector<double> & rowWeights, const CoordinateRows & X0,
  const CoordinateRows & forces, const std::vector<double> & holdWeights)
{
  const unsigned long n = X0.size();
  const auto start = std::chrono::steady_clock::now();
  if (laplacian.size1() != n || laplacian.size2() != n)
  {
    itkExceptionMacro(<< "surface " << k << ": its Laplacian is " << laplacian.size1() << " x " << laplacian.size2()
                      << " but it has " << n << " vertices (the rings and the Laplacian must be built first)");
  }
  if (!AllValuesFinite(laplacian))
  {
    itkExceptionMacro(<< "surface " << k << ": its Laplacian holds a value that is not finite");
  }
  for (unsigned long i = 0; i < n; ++i)
  {
    if (!std::isfinite(rowWeights[i]))
    {
      itkExceptionMacro(<< "surface " << k << ": the Laplacian weight of vertex " << i << " is not finite");
    }
    if (!std::isfinite(forces[i][0]) || !std::isfinite(forces[i][1]) || !std::isfinite(forces[i][2]))
    {
      itkExceptionMacro(<< "surface " << k << ": the external force of vertex " << i << " is not finite");
    }
  }
  const bool held = !holdWeights.empty();
  if (held && holdWeights.size() != n)
  {
    itkExceptionMacro(<< "surface " << k << ": " << holdWeights.size() << " hold weights for " << n << " vertices");
  }
  for (const double hold : holdWeights)
  {
    // A positive hold on every vertex gives the lower block full rank, which keeps the normal
    // equations positive definite whatever the Laplacian is. A hold of 0 would leave its vertex
    // tied to the others by the Laplacian rows alone.
    if (!(hold > 0.0) || !std::isfinite(hold))
    {
      itkExceptionMacro(<< "surface " << k << ": a hold weight of " << hold << " (it must be positive and finite)");
    }
  }
  const SparseMatrixType weighted = ScaleRows(laplacian, rowWeights);
  SparseMatrixType stacked;
  BuildStackedMatrix(k, stacked, weighted, n);
  // BuildStackedMatrix is virtual, so the shape an override delivers is checked before rows are
  // scaled and matched with the right-hand side.
  if (stacked.size1() != 2 * n || stacked.size2() != n)
  {
    itkExceptionMacro(<< "surface " << k << ": the stacked matrix is " << stacked.size1() << " x " << stacked.size2()
                      << ", not " << 2 * n << " x " << n);
  }
  if (held)
  {
    // The upper n rows already carry the Laplacian weights and keep the factor 1. For two vertices
    // with holds 2 and 3 the factors are 1, 1, 2, 3.
    std::vector<double> stackedWeights(2 * n, 1.0);
    std::copy(holdWeights.begin(), holdWeights.end(), stackedWeights.begin() + static_cast<std::ptrdiff_t>(n));
    stacked = ScaleRows(stacked, stackedWeights);
  }
  // The right-hand side [W L X0 ; H (X0 + F)].
  CoordinateRows target = MultiplyRows(weighted, X0);
  target.reserve(2 * n);
  for (unsigned long i = 0; i < n; ++i)
  {
    // The hold scales both sides of its row, so it changes how much the row counts and not where
    // it pulls: position 5, force 2 and hold 3 give the row 3 x = 21, which still asks for 7.
    const double hold = held ? holdWeights[i] : 1.0;
    target.push_back(
      { hold * (X0[i][0] + forces[i][0]), hold * (X0[i][1] + forces[i][1]), hold * (X0[i][2] + forces[i][2]) });
  }
  m_MatrixSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  CoordinateRows X(X0);
  try
  {
    m_Solvers[k]->Solve(stacked, target, X);
  }
  catch (const std::exception & failure)
  {
    // Solver failures are rethrown with the surface number, which the solver itself does not know.
    // The mesh is still untouched at this point.
    itkExceptionMacro(<< "surface " << k << ": " << failure.what());
  }
  return X;
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
bool CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::IsStorable(const std::array<double, 3> & position)
{
  // The solve works in double while mesh points may use a narrower type; converting a value beyond
  // that type's range is undefined, so the limit is taken from the mesh type.
  constexpr double largest = std::numeric_limits<CMSGNode::PointType::ValueType>::max();
  for (const double x : position)
  {
    if (!std::isfinite(x) || std::abs(x) > largest)
    {
      return false;
    }
  }
  return true;
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::CheckStorable(unsigned int k,
                                                                                 const CoordinateRows & positions) const
{
  for (std::size_t i = 0; i < positions.size(); ++i)
  {
    if (!IsStorable(positions[i]))
    {
      itkExceptionMacro(<< "surface " << k << ": the new position of vertex " << i
                        << " is not finite or beyond the range of mesh coordinates");
    }
  }
}

// Expects a position that has passed IsStorable; the conversion itself checks nothing.
template <typename TInputMesh, typename TOutputMesh, typename TImage>
CMSGNode::PointType CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::ToMeshPoint(
  const std::array<double, 3> & position)
{
  CMSGNode::PointType point;
  for (unsigned int c = 0; c < 3; ++c)
  {
    point[c] = static_cast<CMSGNode::PointType::ValueType>(position[c]);
  }
  return point;
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::Solve()
{
  const std::vector<CMSGNode *> nodes = GetGraphNodes();
  CheckInitialized(nodes.size());
  // The surfaces are solved one after the other, yet their order does not affect the contacts,
  // because all forces were computed from the positions at the start of the step.
  for (unsigned int k = 0; k < nodes.size(); ++k)
  {
    CMSGNode & node = *nodes[k];
    const unsigned long n = node.GetNumberOfPoints();
    if (n == 0)
    {
      m_Updated[k] = false;
      continue;
    }
    const double weight = m_AlphaMode != AlphaModeFixed ? m_Alphas[k] : m_Alpha;
    const CoordinateRows X0 = CurrentPositions(node);
    const std::vector<CMSGNode::DeformationMapElement *> deformation = DeformationElements(node, n);

    // Forces count while the weight is new or where the vertex still moved in the last step.
    CoordinateRows forces(n, { 0.0, 0.0, 0.0 });
    for (const auto & entry : node.GetExtMap()->CastToSTLConstContainer())
    {
      const unsigned long i = entry.first;
      // A vertex that came to rest under the present weight gets no force and is held where it is,
      // which lets the surface settle. Once the weight changes, all its forces count again for one
      // step.
      if (i < n && (m_Updated[k] || deformation[i]->displacement > m_DisplacementThreshold))
      {
        const auto & force = entry.second.force;
        forces[i] = { force[0], force[1], force[2] };
      }
    }
    const CoordinateRows X = SolveStackedSystem(k, node.GetLaplacianMatrix(), std::vector<double>(n, weight), X0, forces);
    // Checked for the whole surface before the first point is written, so a bad position cannot
    // leave this surface half moved. Surfaces earlier in the loop have already been updated by
    // then.
    CheckStorable(k, X);

    double sum = 0.0;
    for (unsigned long i = 0; i < n; ++i)
    {
      deformation[i]->position = RealPointType(X[i].data());
      node.SetPoint(i, ToMeshPoint(X[i]));
      const double d = std::hypot(X[i][0] - X0[i][0], X[i][1] - X0[i][1], X[i][2] - X0[i][2]);
      deformation[i]->displacement = d;
      // Small movements are left out of the sum but still counted in the divisor. With a threshold
      // of 0.01, one vertex moving 0.08 and nine moving 0.009 give a mean of 0.08 / 10 = 0.008,
      // which is below the threshold.
      if (!(d < m_DisplacementThreshold))
      {
        sum += d;
      }
    }
    // Cleared before the rules below run, since they set it again when they lower the weight.
    m_Updated[k] = false;

    // The first step never counts towards convergence or a lower weight.
    if (m_Step != 0)
    {
      const double mean = sum / static_cast<double>(n);
      switch (m_AlphaMode)
      {
        case AlphaModeFixed:
          if (mean < m_DisplacementThreshold)
          {
            m_Converged[k] = true;
          }
          break;
        case AlphaModeMeanDisplacementRule:
          ApplyMeanDisplacementRule(k, mean);
          break;
        case AlphaModeAllVerticesRule:
          ApplyAllVerticesRule(k, node);
          break;
        default:
          break;
      }
    }
  }
}

// Counts how often the surface has settled and derives the weight from that count. The mean comes
// from Solve, which has already dropped movements below m_DisplacementThreshold; here it is
// compared with a separate bound.
template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::ApplyMeanDisplacementRule(std::size_t k,
                                                                                             double meanDisplacement)
{
  if (meanDisplacement < m_MeanDisplacementThreshold)
  {
    m_StepCounts[k] += 1.0;
    if (m_StepCounts[k] > m_AlphaSteps)
    {
      m_StepCounts[k] = m_AlphaSteps;
      m_Converged[k] = true;
    }
    else
    {
      // The line falls towards 0 and is cut off at the minimum. With maximum 10, minimum 1 and 20
      // steps, the first settling gives 9.5, the 18th gives 1, and the 19th would give 0.5 but
      // stays at 1. The 21st marks the surface as converged. With 0 steps the first settling
      // converges at once, so this division is not reached.
      const double alpha = m_MaxAlpha - (m_MaxAlpha / m_AlphaSteps) * m_StepCounts[k];
      m_Alphas[k] = alpha > m_MinAlpha ? alpha : m_MinAlpha;
    }
    m_Updated[k] = true;
  }
  std::cout << "id " << k << std::endl;
  std::cout << "meanDisplacement " << meanDisplacement << std::endl;
  std::cout << "Progressive " << m_Alphas[k] << std::endl;
  std::cout << "AlphaWeight " << m_Alphas[k] << std::endl;
}

// Reads the displacements Solve has just stored, so it must run after the point loop. A single
// vertex at or above the threshold keeps the weight as it is.
template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::ApplyAllVerticesRule(std::size_t k, const CMSGNode & node)
{
  unsigned long settled = 0;
  for (const auto & entry : node.GetDeformationMap()->CastToSTLConstContainer())
  {
    if (entry.second.displacement < m_DisplacementThreshold)
    {
      ++settled;
    }
  }
  if (settled == node.GetNumberOfPoints())
  {
    std::cout << "Count " << settled << std::endl;
    m_StepCounts[k] += 1.0;
    // The weight falls evenly from maximum to minimum: with 10, 1 and 20 steps it drops by 0.45
    // each time, to 9.55 first and to 1 at the 20th settling. The 21st sets the count back to 20,
    // so the weight stays at 1, and marks the surface as converged.
    if (m_StepCounts[k] > m_AlphaSteps)
    {
      m_StepCounts[k] = m_AlphaSteps;
      m_Converged[k] = true;
    }
    // Without lowering steps the weight goes to the minimum at once.
    m_Alphas[k] = m_AlphaSteps > 0.0 ? m_MaxAlpha - ((m_MaxAlpha - m_MinAlpha) / m_AlphaSteps) * m_StepCounts[k]
                                     : m_MinAlpha;
    m_Updated[k] = true;
    std::cout << "Weight " << m_Alphas[k] << std::endl;
  }
  std::cout << "Progressive_Adaptive " << m_Alphas[k] << std::endl;
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Iterations = " << m_Iterations << std::endl;
  os << indent << "Step = " << m_Step << std::endl;
}

} // namespace tolv

#include "tolvCLaplacianDeformationFilterContacts.hxx"

#endif
