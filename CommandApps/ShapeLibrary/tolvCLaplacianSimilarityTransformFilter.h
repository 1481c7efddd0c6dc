#ifndef tolvCLaplacianSimilarityTransformFilter_h
#define tolvCLaplacianSimilarityTransformFilter_h

#include "tolvCLaplacianDeformationFilter.h"

namespace tolv
{

/** The progressive deformation that ShapeFitter runs. Unlike its base it
 *  - shrinks each surface's Laplacian neighbourhood from the maximum ring level to the minimum
 *    ring level as the surface settles (ring phase), then runs every surface at the minimum
 *    rigidity weight until it settles once more (final phase);
 *  - weights the Laplacian row of each vertex by alpha x max(1, |force|);
 *  - holds a vertex without a target (a zero force: the image decision found no boundary within
 *    its search range, or searched through the surface itself, or the vertex lies outside the
 *    image) only slightly to where it stands, UntargetedHold of its Laplacian row's weight instead
 *    of 1, so that its neighbourhood carries it. Held fully, such a vertex stays put while the
 *    surface around it moves to the boundary; since every step keeps the Laplacian coordinates of
 *    the surface as it stands, nothing ever pulls it back, and a part of the template that begins
 *    farther outside the object than the search range is left behind as a spike;
 *  - moves every vertex by the similarity transform (uniform scale, small rotation, translation)
 *    that best carries its ring neighbourhood from the old positions to the globally solved ones,
 *    so that the surface moves locally rigidly up to scale.
 *  A surface has settled when its mean displacement (displacements below the threshold count 0)
 *  is below m_DisplacementThreshold. Every step of both phases counts against the iterations
 *  setting: a run that reaches it ends with the surfaces as they stand and a warning line.
 *
 *  Order of use: as the base, with SetMaxRing and SetMinRing before InitializeDeformation. The
 *  ring levels must satisfy 1 <= min ring <= max ring; InitializeDeformation and Deform refuse
 *  anything else. */
template <typename TInputMesh, typename TOutputMesh, typename TImage>
class ITK_TEMPLATE_EXPORT CLaplacianSimilarityTransformFilter
  : public CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>
{
public:
  ITK_DISALLOW_COPY_AND_MOVE(CLaplacianSimilarityTransformFilter);

  using Self = CLaplacianSimilarityTransformFilter;
  using Superclass = CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using typename Superclass::SparseMatrixType;

  /** The phase a run is in. */
  enum class Phase
  {
    NotRunning,
    Rings, ///< lowering the ring levels
    Final  ///< at the minimum ring level and the minimum weight
  };

  itkNewMacro(Self);
  itkTypeMacro(CLaplacianSimilarityTransformFilter, CLaplacianDeformationFilter);

  /** How strongly a vertex without a target is held to its position, as a fraction of the weight
   *  of its Laplacian row: small enough that its neighbourhood carries it, and not 0, so that the
   *  system stays positive definite when no vertex of a surface has a target (the surface then
   *  stays where it is). */
  static constexpr double UntargetedHold = 1e-3;

  /** Runs the ring phase and the final phase. */
  void Deform() override;
  /** Normals, external forces and one solve (no step counter, no progress). */
  void DeformStep() override;
  /** The base initialisation, then per surface ring level = max ring, mean displacement 0 and node
   *  volume 0. Throws when the ring levels are out of order. */
  void InitializeDeformation() override;
  /** The global weighted solve and the local similarity fits of every surface not yet settled. */
  void Solve() override;

  /** Ring level every surface starts with. */
  virtual void SetMaxRing(int ring) { m_MaxRing = ring; }
  /** Ring level at which a surface can settle. */
  virtual void SetMinRing(int ring) { m_MinRing = ring; }
  int GetMaxRing() const { return m_MaxRing; }
  int GetMinRing() const { return m_MinRing; }

  /** Stores `value` at `index`, or appends it when `index` is beyond the last entry. Stored only. */
  void SetNodeVolume(std::size_t index, double value);
  double GetNodeVolume(std::size_t index) const { return index < m_NodeVolumes.size() ? m_NodeVolumes[index] : 0.0; }
  int GetRingLevel(std::size_t k) const { return k < m_RingLevels.size() ? m_RingLevels[k] : 0; }
  double GetMeanDisplacement(std::size_t k) const { return k < m_MeanDisplacements.size() ? m_MeanDisplacements[k] : 0.0; }
  Phase GetPhase() const { return m_Phase; }

protected:
  CLaplacianSimilarityTransformFilter() = default;
  ~CLaplacianSimilarityTransformFilter() override = default;

  /** Throws unless 1 <= min ring <= `maxRing`. */
  void CheckRingLevels(int maxRing) const;
  /** Rings (with side neighbours) at the node's ring level, then its Laplacian with the stored
   *  weighting. */
  void RebuildRingsAndLaplacian(std::size_t k, CMSGNode & node);
  /** One step of a phase, counted against the step limit: false, with the warning, when the
   *  limit was reached before it. */
  bool TakeStep();
  /** Moves the vertices of the surface by their local similarity fits from X0 to X. Returns the sum
   *  of the displacements that are not below the threshold. */
  double ApplyLocalFits(CMSGNode & node, const CoordinateRows & X0, const CoordinateRows & X);

  int m_MaxRing = 3;
  int m_MinRing = 3;
  std::vector<double> m_NodeVolumes;
  std::vector<int> m_RingLevels;
  std::vector<double> m_MeanDisplacements;
  Phase m_Phase = Phase::NotRunning;
};

extern template class CLaplacianSimilarityTransformFilter<MeshType, MeshType, MaskImageType>;

} // namespace tolv

#endif
