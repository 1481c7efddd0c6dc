#ifndef tolvCLaplacianDeformationFilter_h
#define tolvCLaplacianDeformationFilter_h

#include "tolvCMSGImageFactorDecision.h"
#include "tolvCMSGNode.h"
#include "tolvCSparseLeastSquares.h"
#include "tolvMeshType.h"

#include <itkMeshToMeshFilter.h>
#include <itkPoint.h>
#include <itkVector.h>

#include <memory>
#include <string>
#include <vector>

namespace tolv
{

class CMSG;

/** The alpha modes of the deformation filters (SetAlphaMode): how a surface's rigidity weight
 *  alpha evolves and when the surface has converged. */
enum AlphaMode : int
{
  AlphaModeFixed = 0,                ///< the fixed alpha; converged when the mean displacement falls below the threshold
  AlphaModeMeanDisplacementRule = 1, ///< lowered when the mean displacement settles below its threshold
  AlphaModeAllVerticesRule = 2,      ///< lowered when every vertex moves less than the threshold
};

/** The auxiliary modes (SetAuxiliaryMode); stored only, no step reads them. */
enum AuxiliaryMode : int
{
  AuxiliaryModeNone = 0,    ///< what ShapeFitter sets
  AuxiliaryModeDefault = 1, ///< the filters' own default
};

/** Deforms every surface of a surface graph towards the object boundary of a mask by repeated
 *  sparse least-squares steps. Each step recomputes the vertex normals, empties and refills the
 *  external forces (the image decision, then the contact forces between touching surfaces) and
 *  solves, per surface, the stacked system [w L ; I] X ~ [w L X0 ; X0 + F]: keep the surface's
 *  Laplacian coordinates while pulling each vertex by its force. A per-surface rigidity weight
 *  alpha starts at the maximum and is lowered as the surface settles (the alpha mode); a surface
 *  whose weight has been lowered the set number of times, or whose movement stays below the
 *  threshold, has converged, and the run ends when all have (or at the step limit).
 *
 *  The filter works in place on the nodes of the graph m_CMSG; it is an itk::MeshToMeshFilter for
 *  the object style only. Order of use: New; assign m_CMSG; SetImage, SetDecision and the
 *  settings; the thresholds; InitializeDeformation; Deform. The owner keeps the graph and its
 *  nodes alive while the filter runs. The filter may outlive the graph: on destruction it empties
 *  the external-force and contact maps through references of its own to those maps, never
 *  through the nodes. */
template <typename TInputMesh, typename TOutputMesh, typename TImage>
class ITK_TEMPLATE_EXPORT CLaplacianDeformationFilter : public itk::MeshToMeshFilter<TInputMesh, TOutputMesh>
{
public:
  ITK_DISALLOW_COPY_AND_MOVE(CLaplacianDeformationFilter);

  using Self = CLaplacianDeformationFilter;
  using Superclass = itk::MeshToMeshFilter<TInputMesh, TOutputMesh>;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using ImageType = TImage;
  using DecisionType = CMSGImageFactorDecision<TImage>;
  using DecisionPointer = typename DecisionType::Pointer;
  using SparseMatrixType = CMSGNode::SparseMatrixType;
  using RealPointType = itk::Point<double, 3>;
  using RealVectorType = itk::Vector<double, 3>;

  /** Seconds spent in the solves, summed over all steps and surfaces. */
  struct SolveTimes
  {
    double matrices = 0.0;      ///< the Laplacian copy, weighting, stacking, normal equations, right-hand side
    double analysis = 0.0;      ///< symbolic analyses (only when a Laplacian's pattern changed)
    double factorization = 0.0; ///< numeric Cholesky factorisations
    double solve = 0.0;         ///< triangular solves
    double localFit = 0.0;      ///< per-vertex similarity fits (CLaplacianSimilarityTransformFilter)
  };

  itkNewMacro(Self);
  itkTypeMacro(CLaplacianDeformationFilter, MeshToMeshFilter);

  /** Largest number of steps of a run. */
  itkSetMacro(Iterations, int);
  itkGetConstMacro(Iterations, int);
  /** Stored only. */
  itkSetMacro(Direction, int);
  /** Stored only. */
  itkSetMacro(Range, double);
  /** The rigidity weight of every surface when the alpha mode is 0. */
  itkSetMacro(Alpha, double);
  /** Largest vertex distance of a contact and largest length of a contact vector (both strict). */
  itkSetMacro(CloseDistance, double);
  /** When true the external-force step does not run the image decision. */
  itkSetMacro(SkipDecision, bool);
  /** Stored only (AuxiliaryMode). */
  itkSetMacro(AuxiliaryMode, int);
  /** Stored only. */
  itkSetMacro(Edge, double);
  /** AlphaMode: 0 fixed weight, convergence when the mean displacement falls below the
   *  threshold; 1 mean-displacement rule; 2 all-vertices rule. */
  itkSetMacro(AlphaMode, int);
  itkSetMacro(MaxAlpha, double);
  itkSetMacro(MinAlpha, double);
  /** Number of lowering steps from the maximum to the minimum weight. */
  itkSetMacro(AlphaSteps, double);
  virtual void SetDecision(DecisionType * decision);
  virtual DecisionPointer GetDecision() const;
  /** Number of steps done. */
  virtual int GetStep() const;
  /** The label image of the contact test. */
  itkSetObjectMacro(Image, ImageType);
  /** When true, Deform always runs the full number of iterations. */
  itkSetMacro(IgnoreConvergence, bool);
  /** Stored only. */
  itkSetMacro(AuxiliaryFlag, bool);

  /** The run: steps until every surface has converged or the step limit is reached. */
  virtual void Deform();
  /** One step, for callers that drive the loop themselves. */
  virtual void DeformStep();
  /** Per surface: step count 0, updated, alpha = max alpha, not converged, deformation state reset
   *  to the current positions; step counter 0. Throws without a graph. */
  virtual void InitializeDeformation();
  /** Keeps the previous normals and recomputes the unit normals of every surface. */
  virtual void PrepareNodes();
  /** Empties every ExtMap, runs the image decision (unless skipped) and adds the contact forces. */
  virtual void ComputeExternalForces();
  /** Fills `stacked` with the 2n x n matrix [laplacian ; I]. */
  virtual void BuildStackedMatrix(unsigned int nodeIndex, SparseMatrixType & stacked, const SparseMatrixType & laplacian,
                                  unsigned long n);
  /** One least-squares step for every surface, then the convergence bookkeeping. */
  virtual void Solve();

  /** Stored only. */
  void SetCsvName(const std::string & name) { m_CsvName = name; }

  /** Fills the close-point maps of the contact step by casting rays: for every active edge of the
   *  graph, the vectors from vertices of one surface to where the ray along their normal meets the
   *  other surface, in the CloseExtMaps. */
  void ComputeClosePointMap2();
  /** Turns every contact vector into an external force weighted by the surface's gamma. */
  void ComputeContactForces();
  /** Möller–Trumbore: whether the ray from `origin` along `direction` meets the triangle at a
   *  positive distance; `hit` is set to (0, 0, 0) first and then to the hit point. */
  bool IntersectRayTriangle(const RealPointType & origin, const RealVectorType & direction, const RealPointType & v0,
                            const RealPointType & v1, const RealPointType & v2, RealPointType & hit) const;
  /** Walks the label image from `start` in steps of label step x `direction`: true when it meets an
   *  object value of `other` before anything but an object value of `own`. Samples outside the
   *  image are skipped; the walk ends (false) once it can no longer reach the image, and at once
   *  for a zero direction or without an image. */
  bool CheckLabelAlongRay(const RealPointType & start, const RealVectorType & direction, const CMSGNode & own,
                          const CMSGNode & other) const;

  itkGetConstMacro(MaxAlpha, double);
  itkGetConstMacro(MinAlpha, double);
  /** The current rigidity weight of surface `k` (0 before initialisation). */
  double GetNodeAlpha(std::size_t k) const { return k < m_Alphas.size() ? m_Alphas[k] : 0.0; }
  /** How many times the weight of surface `k` was lowered. */
  double GetNodeStepCount(std::size_t k) const { return k < m_StepCounts.size() ? m_StepCounts[k] : 0.0; }
  bool IsNodeConverged(std::size_t k) const { return k < m_Converged.size() && m_Converged[k]; }
  bool IsNodeUpdated(std::size_t k) const { return k < m_Updated.size() && m_Updated[k]; }
  /** Whether the last run ended at the step limit before every surface had settled. */
  bool GetStepLimitReached() const { return m_StepLimitReached; }
  SolveTimes GetSolveTimes() const;

  /** The surface graph (CMSG: the multi-resolution surface graph); not owned. */
  CMSG * m_CMSG = nullptr;
  /** A vertex counts as moving when its displacement is not below this; the mean-displacement
   *  bound of alpha mode 0. */
  double m_DisplacementThreshold = 0.01;
  /** Bound of the mean-displacement rule (alpha mode 1). */
  double m_MeanDisplacementThreshold = 0.01;

protected:
  CLaplacianDeformationFilter();
  ~CLaplacianDeformationFilter() override;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

  /** The graph's nodes; throws when no graph was assigned. */
  std::vector<CMSGNode *> GetGraphNodes() const;
  /** Throws unless InitializeDeformation has set up `count` surfaces. */
  void CheckInitialized(std::size_t count) const;
  bool AllNodesConverged() const;
  /** Keeps references to every node's ExtMap and CloseExtMap, which the destructor empties. */
  void HoldNodeMaps();
  /** The current mesh points of a node, in point order. */
  static CoordinateRows CurrentPositions(const CMSGNode & node);
  /** DeformationMap element i of a node for i = 0 .. n - 1 (created where missing). */
  static std::vector<CMSGNode::DeformationMapElement *> DeformationElements(CMSGNode & node, unsigned long n);
  /** The least-squares positions of surface k: [W L ; H] X ~ [W L X0 ; H (X0 + F)] with W =
   *  diag(rowWeights) and H = diag(holdWeights), how strongly each vertex is held to its position
   *  plus its force (the identity when `holdWeights` is empty): the stacked matrix [W L ; I] from
   *  BuildStackedMatrix with its lower rows scaled by H. Throws, naming the surface, when the
   *  Laplacian does not fit the surface, when a weight, force or Laplacian value is not finite, a
   *  hold weight is not positive, and when the solve fails; the result is always finite. */
  CoordinateRows SolveStackedSystem(unsigned int k, const SparseMatrixType & laplacian,
                                    const std::vector<double> & rowWeights, const CoordinateRows & X0,
                                    const CoordinateRows & forces, const std::vector<double> & holdWeights = {});
  /** Whether a position is finite and within the range of mesh point coordinates. */
  static bool IsStorable(const std::array<double, 3> & position);
  /** Throws, naming the surface and vertex, unless every position IsStorable. */
  void CheckStorable(unsigned int k, const CoordinateRows & positions) const;
  static CMSGNode::PointType ToMeshPoint(const std::array<double, 3> & position);
  void ApplyMeanDisplacementRule(std::size_t k, double meanDisplacement);
  void ApplyAllVerticesRule(std::size_t k, const CMSGNode & node);

  int m_Step = 0;
  int m_Iterations = 20;
  int m_Direction = 0;
  typename ImageType::Pointer m_Image;
  double m_Range = 5.0;
  double m_CloseDistance = 1.0;
  double m_Alpha = 1.0;
  double m_Edge = 0.0;
  int m_AuxiliaryMode = AuxiliaryModeDefault;
  bool m_SkipDecision = false;
  bool m_IgnoreConvergence = false;
  DecisionPointer m_Decision;
  int m_AlphaMode = AlphaModeFixed;
  double m_MaxAlpha = 10.0;
  double m_MinAlpha = 1.0;
  double m_AlphaSteps = 20.0;
  std::vector<double> m_StepCounts;
  std::vector<bool> m_Updated;
  std::vector<double> m_Alphas;
  std::vector<bool> m_Converged;
  std::string m_CsvName;
  bool m_AuxiliaryFlag = false;
  double m_LabelStep = 0.3;

  bool m_StepLimitReached = false;
  double m_LocalFitSeconds = 0.0;

private:
  /** Normals, contacts, forces, solve; the step counter and the progress. Returns whether the run
   *  has settled (every surface converged and convergence not ignored). */
  bool StepAndReport();

  std::vector<std::unique_ptr<CSparseLeastSquares>> m_Solvers;
  double m_MatrixSeconds = 0.0;
  std::vector<CMSGNode::ExtMapType::Pointer> m_HeldExtMaps;
  std::vector<CMSGNode::CloseExtMapType::Pointer> m_HeldCloseExtMaps;
};

extern template class CLaplacianDeformationFilter<MeshType, MeshType, MaskImageType>;

} // namespace tolv

#endif
