#ifndef TubeGraphTestData_h
#define TubeGraphTestData_h

// A small tube graph drawn along the axes (millimetres), the root tube (0,1):
//
//   0 ---- 1 ---- 2 ---- 3
//                 |
//                 4 ---- 5
//
// vertex 0 at (0,0,0), 1 at (10,0,0), 2 at (20,0,0), 3 at (30,0,0), 4 at (20,-10,0),
// 5 at (30,-10,0); every tube 2 mm wide with one sample half way, tube (2,4) added as 4 -> 2.

#include "orvaTubeGraph.h"

namespace tubegraphtest
{

using Tube = orva::TubeGraph::TubeDescriptorType;

inline orva::TubeGraph::Pointer MakeSmallGraph()
{
  orva::TubeGraph::Pointer graph = orva::TubeGraph::New();
  const double places[6][2] = { { 0, 0 }, { 10, 0 }, { 20, 0 }, { 30, 0 }, { 20, -10 }, { 30, -10 } };
  for (const auto & place : places)
  {
    graph->AddVertex(orva::TubeGraphVertex(orva::MakeTubeElement(place[0], place[1], 0.0, 2.0)));
  }
  for (const Tube & tube : { Tube(0, 1), Tube(1, 2), Tube(2, 3), Tube(4, 2), Tube(4, 5) })
  {
    const orva::Point3D a = graph->GetVertex(tube.first).GetTubeElement().coordinates;
    const orva::Point3D b = graph->GetVertex(tube.second).GetTubeElement().coordinates;
    orva::TubeGraphEdge edge;
    edge.AddTubeElement(orva::MakeTubeElement((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0.0, 2.0));
    graph->AddEdge(tube.first, tube.second, edge);
  }
  graph->SetRootTube(Tube(0, 1));
  return graph;
}

} // namespace tubegraphtest

#endif
