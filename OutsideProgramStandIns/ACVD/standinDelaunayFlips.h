#ifndef standinDelaunayFlips_h
#define standinDelaunayFlips_h

class vtkPolyData;

namespace standin
{

/** Improves the angles of a consistently wound triangle surface by flipping edges: the edge between
 *  two triangles is replaced by the other diagonal of their quadrilateral when the two angles facing
 *  the edge sum to more than 180 degrees (the Delaunay rule). An edge is left alone where the two
 *  triangles bend against each other by more than about 25 degrees (the flip would change the
 *  shape), where the other diagonal is already an edge, or where an end of the edge has only three
 *  neighbours. Runs up to `passes` passes over all edges; returns the number of flips. */
int FlipEdgesToDelaunay(vtkPolyData * surface, int passes);

} // namespace standin

#endif
