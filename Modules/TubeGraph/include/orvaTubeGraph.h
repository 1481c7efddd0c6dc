#ifndef orvaTubeGraph_h
#define orvaTubeGraph_h

#include "orvaTubeGraphEdge.h"
#include "orvaTubeGraphVertex.h"
#include "orvaUndirectedGraph.h"

#include <itkObjectFactory.h>

#include <vector>

namespace orva
{

/** A tube graph: vessels (or airways, ducts ...) as tubes between branching points. Each vertex
 *  holds the centre-line sample where tubes meet or end, each edge one tube; a tube is named by a
 *  tube descriptor, the pair of its vertex ids, in either order. One tube may be the root (the
 *  inlet of a vessel tree); its first vertex is the root vertex.
 *
 *  Coordinates are world coordinates (millimetres). The geometry (GetGeometry) keeps the origin,
 *  spacing and direction of the image the graph was found in, as its maker sets them, and bounds
 *  that enclose every tube in that index space. The visualisation information (labels, selected
 *  tubes, annotations) lives on the graph as a TubeGraphProperty under
 *  TubeGraphProperty::Key.
 *
 *  The data type's name for node predicates is "TubeGraph". */
class TubeGraph : public UndirectedGraph<TubeGraphVertex, TubeGraphEdge>
{
public:
  using Self = TubeGraph;
  using Superclass = UndirectedGraph<TubeGraphVertex, TubeGraphEdge>;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using TubeDescriptorType = EdgeDescriptorType;

  itkNewMacro(Self);
  itkTypeMacro(TubeGraph, UndirectedGraph);

  /** What names no tube: (ErrorId, ErrorId). */
  static TubeDescriptorType ErrorTube() { return TubeDescriptorType(ErrorId, ErrorId); }
  /** Whether two descriptors name the same tube (the order of the ids does not matter). */
  static bool IsSameTube(const TubeDescriptorType & a, const TubeDescriptorType & b);

  /** The root tube, its root vertex first; ErrorTube() when none is set or the tube is gone. */
  TubeDescriptorType GetRootTube() const;
  /** Makes a tube of the graph the root, `tube.first` its root vertex; returns false (nothing
   *  changes) when the graph has no such tube. */
  bool SetRootTube(const TubeDescriptorType & tube);
  /** The root vertex, or ErrorId. */
  VertexDescriptorType GetRootVertex() const { return this->GetRootTube().first; }

  /** The tubes of a shortest way (fewest tubes) from one tube to another, both included, in
   *  order from `from` to `to`, each oriented along the way; one tube when both are the same;
   *  empty when either is missing or no way joins them. */
  std::vector<TubeDescriptorType> GetPathBetweenTubes(const TubeDescriptorType & from, const TubeDescriptorType & to) const;

  /** The tube and every tube beyond it, away from the root: all tubes reached from its far end
   *  (the end farther from the root vertex; its second vertex when there is no root or the root
   *  cannot be reached) without passing its near end. Empty when the graph has no such tube. */
  std::vector<TubeDescriptorType> GetPeripheryOfTube(const TubeDescriptorType & tube) const;

  /** A new graph made of the given tubes of this one (tubes it does not have are skipped) with
   *  their vertices, ids, samples, orientation and this graph's geometry. Its root is this graph's
   *  root when that is among the tubes, otherwise the given tube nearest to the root (its end
   *  nearer the root first), otherwise the first tube given. Properties are not copied. */
  Pointer CreateSubGraph(const std::vector<TubeDescriptorType> & tubes) const;

  /** Removes the given tubes and the vertices that are left without tubes. */
  void RemoveSubGraph(const std::vector<TubeDescriptorType> & tubes);

  /** The tube that holds a world point (the one whose wall is farthest from it where tubes
   *  overlap), else the tube whose wall is nearest, when at most `tolerance` millimetres away;
   *  ErrorTube() otherwise. Tubes are straight pieces between their samples, the diameter
   *  changing linearly along each. */
  TubeDescriptorType GetTubeAtPoint(const Point3D & point, double tolerance = 0.0) const;

  /** The centre line of a tube from its first to its second vertex (the vertices' samples at both
   *  ends, the edge's samples between, reversed when the tube was added the other way round).
   *  Throws orva::Exception when the graph has no such tube. */
  std::vector<TubeElement> GetCentreLine(const TubeDescriptorType & tube) const;

  /** The geometry, its bounds recomputed around the tubes (walls included) when the graph
   *  changed. */
  BaseGeometry * GetGeometry(unsigned int t = 0) const override;

protected:
  TubeGraph() = default;
  ~TubeGraph() override = default;
  itk::LightObject::Pointer InternalClone() const override;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

private:
  /** Number of tubes from the root vertex to each vertex reached (empty without a root). */
  std::map<VertexDescriptorType, std::size_t> DistancesFromRoot() const;

  TubeDescriptorType m_RootTube = ErrorTube();
  mutable itk::ModifiedTimeType m_BoundsTime = 0;
};

} // namespace orva

#endif
