#ifndef tarvicMeshFixture_h
#define tarvicMeshFixture_h

#include <vtkSmartPointer.h>

#include <array>
#include <filesystem>

class vtkPolyData;

namespace tarvic::testing
{

/** A closed triangle sphere made by subdividing an icosahedron `subdivisions` times
 *  (10 * 4^n + 2 vertices: 42, 162, 642, 2562, 10242 ...), every triangle wound
 *  counter-clockwise seen from outside, so that its normal points outward. */
vtkSmartPointer<vtkPolyData> MakeIcosphere(int subdivisions, double radius = 1.0,
                                           const std::array<double, 3> & center = { 0, 0, 0 });

/** Writes a surface by extension: ".stl" binary STL, ".obj" Wavefront OBJ, ".vtk" binary legacy VTK. */
void WriteMesh(vtkPolyData * mesh, const std::filesystem::path & path);

/** Reads a surface by extension (".stl", ".obj", ".vtk", ".vtp"), checked first as every reader
 *  checks it (tarvic::CheckSurfaceFile); throws when it is refused or cannot be read. */
vtkSmartPointer<vtkPolyData> ReadMesh(const std::filesystem::path & path);

/** Turns every triangle of the surface the other way round (its second and third points swapped),
 *  so that a surface that faced outward faces inward. */
void TurnTriangles(vtkPolyData * surface);

/** The volume a closed surface encloses (its polygons split into triangles). */
double EnclosedVolume(vtkPolyData * surface);

} // namespace tarvic::testing

#endif
