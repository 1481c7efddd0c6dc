/*
 * Keeps the nodes and edges of a surface graph in lists of raw pointers that it deletes itself, so
 * a pointer handed to AddNode or AddEdge must come from new and be added only once.
 */
#include "tolvCMSG.h"

#include "tolvCMSGEdge.h"
#include "tolvCMSGNode.h"

#include <vtkPolyData.h>

namespace tolv
{

CMSG::CMSG()
  : m_FirstTransform(TransformType::New())
  , m_SecondTransform(TransformType::New())
{
}

CMSG::~CMSG()
{
  Clear();
}

std::vector<CMSGNode *> CMSG::GetNodes() const
{
  return m_Nodes;
}

std::vector<CMSGEdge *> CMSG::GetEdges() const
{
  return m_Edges;
}

void CMSG::Initialize()
{
  Clear();
  m_PolyDataMap = PolyDataMapType::New();
  m_IntegerMap = IntegerMapType::New();
}

void CMSG::Clear()
{
  for (CMSGNode * node : m_Nodes)
  {
    delete node;
  }
  m_Nodes.clear();
  for (CMSGEdge * edge : m_Edges)
  {
    delete edge;
  }
  m_Edges.clear();
  m_FirstTransform->SetIdentity();
  m_SecondTransform->SetIdentity();
  // The maps are null until Initialize creates them, and the destructor comes through here even
  // when it never ran.
  if (m_PolyDataMap)
  {
    m_PolyDataMap->Initialize();
  }
  if (m_IntegerMap)
  {
    m_IntegerMap->Initialize();
  }
}

std::int64_t CMSG::AddNode(CMSGNode * node, std::uint32_t level)
{
  m_Nodes.push_back(node);
  const std::int64_t index = static_cast<std::int64_t>(m_Nodes.size()) - 1;
  if (node)
  {
    // With UINT32_MAX as level, the third node added gets the value 2.
    node->SetIntegerValue(level == UINT32_MAX ? static_cast<int>(index) : static_cast<int>(level));
  }
  return index;
}

void CMSG::AddEdge(CMSGEdge * edge)
{
  m_Edges.push_back(edge);
}

} // namespace tolv
