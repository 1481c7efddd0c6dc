#ifndef tolvCMSG_h
#define tolvCMSG_h

#include <itkAffineTransform.h>
#include <itkMapContainer.h>
#include <vtkSmartPointer.h>

#include <cstdint>
#include <vector>

class vtkPolyData;

namespace tolv
{

class CMSGEdge;
class CMSGNode;

/** CMSG, the multi-resolution surface graph: an ordered list of surface-graph nodes, each with a level, and the edges
 *  that couple two of them. The graph owns its nodes and edges and deletes them in Clear and on
 *  destruction; a node's index in the list is its index in the per-node tables of the filters. */
class CMSG
{
public:
  using TransformType = itk::AffineTransform<double, 3>;
  using PolyDataMapType = itk::MapContainer<int, vtkSmartPointer<vtkPolyData>>;
  using IntegerMapType = itk::MapContainer<int, int>;

  CMSG();
  virtual ~CMSG();
  CMSG(const CMSG &) = delete;
  CMSG & operator=(const CMSG &) = delete;

  virtual std::vector<CMSGNode *> GetNodes() const;
  virtual std::vector<CMSGEdge *> GetEdges() const;

  /** Clear, then fresh, empty polydata and integer maps. */
  void Initialize();
  /** Deletes every node and edge, sets both transforms to the identity and empties the maps. */
  void Clear();
  /** Appends the node, which the graph then owns, and stores its level in the node's integer
   *  value: `level`, or the node's index when `level` is the all-ones value. Returns the index. */
  std::int64_t AddNode(CMSGNode * node, std::uint32_t level);
  /** Appends an edge, which the graph then owns. */
  void AddEdge(CMSGEdge * edge);

  std::size_t GetNumberOfNodes() const { return m_Nodes.size(); }
  std::size_t GetNumberOfEdges() const { return m_Edges.size(); }

private:
  std::vector<CMSGNode *> m_Nodes;
  std::vector<CMSGEdge *> m_Edges;
  TransformType::Pointer m_FirstTransform;
  TransformType::Pointer m_SecondTransform;
  PolyDataMapType::Pointer m_PolyDataMap;
  IntegerMapType::Pointer m_IntegerMap;
};

} // namespace tolv

#endif
