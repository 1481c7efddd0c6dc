#ifndef tarvicGridFixture_h
#define tarvicGridFixture_h

#include <vtkSmartPointer.h>

class vtkPolyData;
class vtkUnstructuredGrid;

namespace tarvic::testing
{

/** A tetrahedral volume mesh of the region a closed surface encloses (the Delaunay tetrahedra of
 *  the surface's points whose centres lie inside the surface), with two data arrays for colouring:
 *  - point scalars "Distance": each point's distance from the surface's centre (in the surface's
 *    units), from 0 near the centre to the largest radius;
 *  - cell scalars "Height": the z coordinate of each tetrahedron's centre.
 *  The surface is first reduced to about `points` vertices, so the mesh stays small. */
vtkSmartPointer<vtkUnstructuredGrid> TetrahedraliseSurface(vtkPolyData * surface, int points = 1500);

/** The real femur of the shared data (statismo/femur_meshes/VSD001_femur.vtk) tetrahedralised as
 *  above; null when the shared data is absent. */
vtkSmartPointer<vtkUnstructuredGrid> FemurTetrahedra(int points = 1500);

/** A small tetrahedral ball of radius 10 around the origin (the 162 points of an icosphere and its
 *  centre, tetrahedralised as above): for tests that need no real data. */
vtkSmartPointer<vtkUnstructuredGrid> TetrahedralBall();

} // namespace tarvic::testing

#endif
