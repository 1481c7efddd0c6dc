/*
 * Checks how a graph numbers and owns its nodes and edges, and the two settings of an edge.
 * Counting subclasses raise a counter of the test when they are deleted, which makes the graph's
 * deletions visible from outside.
 */
#include "tolvCMSG.h"
#include "tolvCMSGEdge.h"
#include "tolvCMSGNode.h"

#include <gtest/gtest.h>

namespace
{

/** A node without a mesh that tells when it is deleted. */
class CountedNode : public tolv::CMSGNode
{
public:
  explicit CountedNode(int & deleted)
    : tolv::CMSGNode("no such file.stl", 0)
    , m_Deleted(deleted)
  {
  }
  // The override compiles only while the base destructor is virtual, which a deletion through a
  // base pointer needs to reach this count.
  ~CountedNode() override { ++m_Deleted; }

private:
  // The counter must outlive the node, so the tests declare it before the graph.
  int & m_Deleted;
};

class CountedEdge : public tolv::CMSGEdge
{
public:
  explicit CountedEdge(int & deleted)
    : m_Deleted(deleted)
  {
  }
  ~CountedEdge() override { ++m_Deleted; }

private:
  int & m_Deleted;
};

TEST(CMSG, LevelsAndIndices)
{
  int deleted = 0;
  tolv::CMSG graph;
  graph.Initialize();
  auto * first = new CountedNode(deleted);
  auto * second = new CountedNode(deleted);
  auto * third = new CountedNode(deleted);
  EXPECT_EQ(graph.AddNode(first, 5), 0);
  EXPECT_EQ(first->GetIntegerValue(), 5);
  // AddNode returns the node's index. A level of -1, converted to unsigned, asks for that index as
  // the level, here 1.
  EXPECT_EQ(graph.AddNode(second, static_cast<std::uint32_t>(-1)), 1);
  EXPECT_EQ(second->GetIntegerValue(), 1);
  EXPECT_EQ(graph.AddNode(third, 0), 2);
  EXPECT_EQ(third->GetIntegerValue(), 0);
  EXPECT_EQ(graph.GetNodes(), (std::vector<tolv::CMSGNode *>{ first, second, third }));
  EXPECT_EQ(graph.GetNumberOfNodes(), 3u);
  EXPECT_EQ(graph.GetNumberOfEdges(), 0u);
}

TEST(CMSG, OwnsItsNodesAndEdges)
{
  int deletedNodes = 0;
  int deletedEdges = 0;
  {
    tolv::CMSG graph;
    graph.AddNode(new CountedNode(deletedNodes), static_cast<std::uint32_t>(-1));
    graph.AddNode(nullptr, 0); // skipped when cleared
    graph.AddEdge(new CountedEdge(deletedEdges));
    graph.Initialize();
    EXPECT_EQ(deletedNodes, 1);
    EXPECT_EQ(deletedEdges, 1);
    EXPECT_EQ(graph.GetNumberOfNodes(), 0u);
    EXPECT_EQ(graph.GetNumberOfEdges(), 0u);

    graph.AddNode(new CountedNode(deletedNodes), static_cast<std::uint32_t>(-1));
    // Indices start again at 0 after Initialize.
    EXPECT_EQ(graph.GetNodes()[0]->GetIntegerValue(), 0);
  }
  EXPECT_EQ(deletedNodes, 2);
}

TEST(CMSGEdge, ValueAndActiveFlag)
{
  tolv::CMSGEdge edge;
  EXPECT_FALSE(edge.IsActive());
  edge.SetActive(true);
  edge.SetValue(-4);
  EXPECT_TRUE(edge.IsActive());
  EXPECT_EQ(edge.GetValue(), -4);
}

} // namespace
