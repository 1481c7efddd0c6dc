/*
 * Moves the surfaces of a graph step by step toward their forces while keeping their local shape.
 * Deform drives two loops through TakeStep, which tests the step limit and calls DeformStep: node
 * preparation, external forces, then Solve. Solve turns the forces into weights and holds, gets
 * solved positions from the stacked system and hands them to ApplyLocalFits, which moves the
 * vertices and returns their summed displacement. The mean kept in m_MeanDisplacements is what
 * Deform reads to lower m_RingLevels or set m_Converged. InitializeDeformation has to come first,
 * as it sizes these per-surface tables.
 */
#ifndef tolvCLaplacianSimilarityTransformFilter_hxx
#define tolvCLaplacianSimilarityTransformFilter_hxx

#include "tolvCLaplacianSimilarityTransformFilter.h"

#include "tolvCLaplacianDeformationFilter.hxx"
#include "tolvLocalSimilarityFit.h"
#include "tolvParallelFor.h"
#include "tolvStepLimitWarning.h"

#include <itkAffineTransform.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>

namespace tolv
{

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianSimilarityTransformFilter<TInputMesh, TOutputMesh, TImage>::SetNodeVolume(std::size_t index, double value)
{
  if (index < m_NodeVolumes.size())
  {
    m_NodeVolumes[index] = value;
  }
  else
  {
    m_NodeVolumes.push_back(value);
  }
}

// The upper level is a parameter because InitializeDeformation checks the setting m_MaxRing, while
// Deform checks the current level of each surface, which an earlier run may have lowered.
template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianSimilarityTransformFilter<TInputMesh, TOutputMesh, TImage>::CheckRingLevels(int maxRing) const
{
  if (m_MinRing < 1)
  {
    itkExceptionMacro(<< "the minimum ring level is " << m_MinRing << "; it must be at least 1");
  }
  if (maxRing < m_MinRing)
  {
    itkExceptionMacro(<< "the maximum ring level " << maxRing << " is below the minimum ring level " << m_MinRing);
  }
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianSimilarityTransformFilter<TInputMesh, TOutputMesh, TImage>::InitializeDeformation()
{
  // Checked before the base call, so that levels out of order throw before any state changes.
  CheckRingLevels(m_MaxRing);
  Superclass::InitializeDeformation();
  const std::size_t count = this->m_Alphas.size();
  m_RingLevels.assign(count, m_MaxRing);
  m_MeanDisplacements.assign(count, 0.0);
  m_NodeVolumes.assign(count, 0.0);
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianSimilarityTransformFilter<TInputMesh, TOutputMesh, TImage>::RebuildRingsAndLaplacian(std::size_t k,
                                                                                                    CMSGNode & node)
{
  // Neither the rings nor the matrix follow m_RingLevels by themselves, so this has to run again
  // after every change of a level, before the next solve.
  node.BuildNeighborRings(m_RingLevels[k], true);
  node.ComputeLaplacianMatrix(CMSGNode::StoredLaplacianWeightType, 0.5);
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
bool CLaplacianSimilarityTransformFilter<TInputMesh, TOutputMesh, TImage>::TakeStep()
{
  // Tested before the step: with m_Iterations 100, a call that finds m_Step at 100 moves nothing.
  // Deform does not reset m_Step between the phases, so both draw on one budget.
  if (this->m_Step >= this->m_Iterations)
  {
    this->m_StepLimitReached = true;
    m_Phase = Phase::NotRunning;
    WarnStepLimitReached(this->m_Iterations);
    this->UpdateProgress(1.0f);
    return false;
  }
  DeformStep();
  ++this->m_Step;
  this->UpdateProgress(std::min(1.0f, static_cast<float>(this->m_Step) / static_cast<float>(this->m_Iterations)));
  return true;
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianSimilarityTransformFilter<TInputMesh, TOutputMesh, TImage>::Deform()
{
  const std::vector<CMSGNode *> nodes = this->GetGraphNodes();
  this->CheckInitialized(nodes.size());
  if (m_RingLevels.size() < nodes.size())
  {
    itkExceptionMacro(<< "the deformation was not initialised for every surface of the graph");
  }
  for (std::size_t k = 0; k < nodes.size(); ++k)
  {
    CheckRingLevels(m_RingLevels[k]);
  }
  this->m_StepLimitReached = false;
  m_Phase = Phase::Rings;
  // The first solve already needs rings and a matrix that match the stored levels.
  for (std::size_t k = 0; k < nodes.size(); ++k)
  {
    RebuildRingsAndLaplacian(k, *nodes[k]);
  }

  // Ring phase: a surface that has settled goes one ring level down, and is done at the minimum.
  std::size_t converged = 0;
  int iteration = 0;
  while (converged < nodes.size())
  {
    if (!TakeStep())
    {
      // TakeStep has already reset the phase and reported full progress, so leaving is all that
      // remains.
      return;
    }
    ++iteration;
    std::cout << "Iteration: "
              << " " << iteration << std::endl;
    for (std::size_t k = 0; k < nodes.size(); ++k)
    {
      std::cout << "Current Level of Neighbor: "
                << " " << m_RingLevels[k] << std::endl;
      // The comparison is strict: a mean equal to the threshold is not settled, and with a
      // threshold of 0 only the step limit ends the loop. With rings from 3 down to 1, a surface
      // must settle three times here: at 3, at 2 and at 1, where it is marked converged.
      if (this->m_DisplacementThreshold > m_MeanDisplacements[k] && !this->m_Converged[k])
      {
        if (m_RingLevels[k] == m_MinRing)
        {
          this->m_Converged[k] = true;
          ++converged;
        }
        else
        {
          --m_RingLevels[k];
          RebuildRingsAndLaplacian(k, *nodes[k]);
        }
      }
    }
  }

  // Final phase: every surface at the minimum weight until it settles once more.
  this->SetMaxAlpha(this->m_MinAlpha);
  // Clearing m_Converged makes Solve work on the surface again. The means left from the ring phase
  // are still below the threshold, but the next step overwrites them before they are tested.
  for (std::size_t k = 0; k < nodes.size(); ++k)
  {
    this->m_Alphas[k] = this->m_MinAlpha;
    this->m_Converged[k] = false;
  }
  m_Phase = Phase::Final;
  converged = 0;
  while (converged < nodes.size())
  {
    if (!TakeStep())
    {
      return;
    }
    for (std::size_t l = 0; l < nodes.size(); ++l)
    {
      std::cout << "Current Level of Neighbors"
                << " " << m_RingLevels[l] << std::endl;
      if (this->m_DisplacementThreshold > m_MeanDisplacements[l] && !this->m_Converged[l])
      {
        this->m_Converged[l] = true;
        ++converged;
      }
    }
  }
  m_Phase = Phase::NotRunning;
  this->UpdateProgress(1.0f);
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianSimilarityTransformFilter<TInputMesh, TOutputMesh, TImage>::DeformStep()
{
  this->PrepareNodes();
  this->ComputeExternalForces();
  Solve();
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianSimilarityTransformFilter<TInputMesh, TOutputMesh, TImage>::Solve()
{
  const std::vector<CMSGNode *> nodes = this->GetGraphNodes();
  this->CheckInitialized(nodes.size());
  if (m_MeanDisplacements.size() < nodes.size())
  {
    itkExceptionMacro(<< "the deformation was not initialised for every surface of the graph");
  }
  for (unsigned int k = 0; k < nodes.size(); ++k)
  {
    // A converged surface keeps its positions and its last mean while the others go on.
    if (this->m_Converged[k])
    {
      continue;
    }
    CMSGNode & node = *nodes[k];
    const unsigned long n = node.GetNumberOfPoints();
    double mean = 0.0;
    if (n > 0)
    {
      const double alpha = this->m_Alphas[k];
      const CoordinateRows X0 = this->CurrentPositions(node);
      // Every vertex gets a force (a zero one where the map had none); strong forces stiffen
      // the Laplacian row of their vertex. A vertex without a target follows its neighbourhood.
      CoordinateRows forces(n);
      std::vector<double> weights(n);
      std::vector<double> holds(n);
      auto & elements = node.GetExtMap()->CastToSTLContainer();
      // With alpha 0.5, a force of length 3 gives weight 1.5 and hold 1; a zero force gives weight
      // 0.5 and hold 0.0005.
      for (unsigned long i = 0; i < n; ++i)
      {
        const auto & force = elements[i].force;
        forces[i] = { force[0], force[1], force[2] };
        weights[i] = alpha * std::max(1.0, force.GetNorm());
        // (Without a Laplacian row, a weight of 0, nothing would carry it: it is held fully.)
        holds[i] = force.GetSquaredNorm() > 0.0 || !(weights[i] > 0.0) ? 1.0 : UntargetedHold * weights[i];
      }
      const CoordinateRows X = this->SolveStackedSystem(k, node.GetLaplacianMatrix(), weights, X0, forces, holds);
      // Comes before ApplyLocalFits, while the node still has its old positions.
      this->CheckStorable(k, X);
      // Divides by all vertices, including those counted as 0. With threshold 0.1 and 1000
      // vertices, 50 moving by 0.4 and the rest by 0.05, the sum is 20 and the mean 0.02, so the
      // surface counts as settled.
      mean = ApplyLocalFits(node, X0, X) / static_cast<double>(n);
    }
    std::cout << "MeanDisplacement"
              << " " << mean << std::endl;
    m_MeanDisplacements[k] = mean;
  }
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
double CLaplacianSimilarityTransformFilter<TInputMesh, TOutputMesh, TImage>::ApplyLocalFits(CMSGNode & node,
                                                                                            const CoordinateRows & X0,
                                                                                            const CoordinateRows & X)
{
  const auto start = std::chrono::steady_clock::now();
  const unsigned long n = X0.size();
  std::vector<const CMSGNode::NeighborRingListType *> rings(n, nullptr);
  // A lookup by vertex index that points into the node's ring map, which must not change while it
  // is in use. A vertex without an entry keeps a null pointer.
  for (const auto & entry : node.GetNeighborRingMap()->CastToSTLConstContainer())
  {
    if (entry.first < n)
    {
      rings[entry.first] = &entry.second;
    }
  }

  // Each vertex: the similarity that best carries its group (itself and its ring neighbours) from
  // the old to the solved positions, applied to its old position. A group that does not fix the
  // seven parameters leaves the vertex at its solved position.
  CoordinateRows moved(n);
  // Each pass reads only X0, X and the rings and writes only its own moved[i], so the result does
  // not depend on how the vertices are split among threads.
  ParallelFor(
    n,
    [&](std::size_t begin, std::size_t end) {
      using TransformType = itk::AffineTransform<double, 3>;
      // Created per range, because SetParameters changes it and threads must not share it.
      auto transform = TransformType::New();
      TransformType::ParametersType parameters(12);
      std::vector<int> group;
      for (std::size_t i = begin; i < end; ++i)
      {
        // Seven parameters are one scale, three rotations and three translations; a vertex alone
        // in its group cannot fix them and keeps its solved position.
        group.assign(1, static_cast<int>(i));
        if (rings[i])
        {
          for (const CMSGNode::NeighborRing & entry : *rings[i])
          {
            if (entry.neighbor >= 0 && static_cast<unsigned long>(entry.neighbor) < n)
            {
              group.push_back(entry.neighbor);
            }
          }
        }
        // Set first, so that a failed fit or a fitted position that cannot be stored falls back to
        // the solved one.
        moved[i] = X[i];
        LocalSimilarity fit;
        if (!FitLocalSimilarity(group.data(), group.size(), X0, X, fit))
        {
          continue;
        }
        const std::array<double, 12> values = fit.AffineParameters();
        std::copy(values.begin(), values.end(), parameters.begin());
        transform->SetParameters(parameters);
        const TransformType::InputPointType old(X0[i].data());
        const TransformType::OutputPointType result = transform->TransformPoint(old);
        const std::array<double, 3> position{ result[0], result[1], result[2] };
        if (this->IsStorable(position))
        {
          moved[i] = position;
        }
      }
    },
    512);

  const std::vector<CMSGNode::DeformationMapElement *> deformation = this->DeformationElements(node, n);
  double sum = 0.0;
  for (unsigned long i = 0; i < n; ++i)
  {
    // The deformation element and the mesh point both take the new position, so that the two stay
    // in step.
    deformation[i]->position = typename Superclass::RealPointType(moved[i].data());
    node.SetPoint(i, this->ToMeshPoint(moved[i]));
    const double d = std::hypot(moved[i][0] - X0[i][0], moved[i][1] - X0[i][1], moved[i][2] - X0[i][2]);
    deformation[i]->displacement = d;
    // Written as a negation so that a distance that is not a number enters the sum instead of
    // passing as no movement.
    if (!(d < this->m_DisplacementThreshold))
    {
      sum += d;
    }
  }
  this->m_LocalFitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return sum;
}

} // namespace tolv

#endif
