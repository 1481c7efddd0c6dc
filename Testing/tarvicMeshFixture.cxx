/*
 * Builds, stores, loads and measures triangle surfaces with VTK. MakeIcosphere refines plain
 * arrays of unit vectors and index triples, and turns them into a vtkPolyData at the end.
 * WriteMesh and ReadMesh choose a VTK class by lower-cased extension and report failure by
 * throwing. TurnTriangles changes the surface it is given, while EnclosedVolume only measures it.
 */
#include "tarvicMeshFixture.h"

#include "tarvicMeshFileCheck.h"

#include <vtkCell.h>
#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkMassProperties.h>
#include <vtkOBJReader.h>
#include <vtkOBJWriter.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkPolyDataWriter.h>
#include <vtkSTLReader.h>
#include <vtkSTLWriter.h>
#include <vtkTriangleFilter.h>
#include <vtkXMLPolyDataReader.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

namespace tarvic::testing
{
namespace
{

using Vec = std::array<double, 3>;
using Tri = std::array<vtkIdType, 3>;

// Needs a non-zero vector, since it divides by the length. The callers pass icosahedron corners
// and midpoints of short edges, which are never at the origin.
Vec Normalized(const Vec & v)
{
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return { v[0] / n, v[1] / n, v[2] / n };
}

// Works only for a surface around the origin. The cross product n is the triangle's normal and m
// is three times its centroid; the factor does not matter, as only the sign of their dot product
// is used. A negative sign means the normal points inward, and swapping two corners reverses it.
void OrientOutward(const std::vector<Vec> & points, Tri & t)
{
  const Vec & a = points[t[0]];
  const Vec & b = points[t[1]];
  const Vec & c = points[t[2]];
  const Vec u{ b[0] - a[0], b[1] - a[1], b[2] - a[2] };
  const Vec v{ c[0] - a[0], c[1] - a[1], c[2] - a[2] };
  const Vec n{ u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0] };
  const Vec m{ a[0] + b[0] + c[0], a[1] + b[1] + c[1], a[2] + b[2] + c[2] };
  if (n[0] * m[0] + n[1] * m[1] + n[2] * m[2] < 0)
  {
    std::swap(t[1], t[2]);
  }
}

std::string Extension(const std::filesystem::path & path)
{
  std::string extension = path.extension().string();
  for (auto & c : extension)
  {
    // The cast to unsigned char is needed because tolower is undefined for negative char values. A
    // name ending in ".STL" gives ".stl".
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return extension;
}

} // namespace

vtkSmartPointer<vtkPolyData> MakeIcosphere(int subdivisions, double radius, const std::array<double, 3> & center)
{
  // The golden ratio, about 1.618. With it, the twelve points below are the corners of a regular
  // icosahedron, all at the same distance from the origin.
  const double t = (1.0 + std::sqrt(5.0)) / 2.0;
  std::vector<Vec> points = { { -1, t, 0 },  { 1, t, 0 },  { -1, -t, 0 }, { 1, -t, 0 }, { 0, -1, t },  { 0, 1, t },
                              { 0, -1, -t }, { 0, 1, -t }, { t, 0, -1 },  { t, 0, 1 },  { -t, 0, -1 }, { -t, 0, 1 } };
  for (auto & p : points)
  {
    p = Normalized(p);
  }
  std::vector<Tri> triangles = { { 0, 11, 5 }, { 0, 5, 1 },  { 0, 1, 7 },   { 0, 7, 10 }, { 0, 10, 11 },
                                 { 1, 5, 9 },  { 5, 11, 4 }, { 11, 10, 2 }, { 10, 7, 6 }, { 7, 1, 8 },
                                 { 3, 9, 4 },  { 3, 4, 2 },  { 3, 2, 6 },   { 3, 6, 8 },  { 3, 8, 9 },
                                 { 4, 9, 5 },  { 2, 4, 11 }, { 6, 2, 10 },  { 8, 6, 7 },  { 9, 8, 1 } };
  for (auto & triangle : triangles)
  {
    OrientOutward(points, triangle);
  }
  // Each level replaces every triangle with four, so 20 become 80, then 320. With zero
  // subdivisions the icosahedron itself is kept.
  for (int level = 0; level < subdivisions; ++level)
  {
    std::map<std::pair<vtkIdType, vtkIdType>, vtkIdType> midpoints;
    const auto midpoint = [&](vtkIdType a, vtkIdType b) {
      // Two neighbouring triangles walk their shared edge in opposite directions. Sorting the ids
      // gives both the same key, so edge 5-11 and edge 11-5 share one midpoint; separate copies
      // would leave the mesh unconnected along that edge.
      const auto key = std::make_pair(std::min(a, b), std::max(a, b));
      const auto found = midpoints.find(key);
      if (found != midpoints.end())
      {
        return found->second;
      }
      const Vec & p = points[a];
      const Vec & q = points[b];
      // Normalizing pushes the midpoint out onto the unit sphere. The new point is computed in
      // full before push_back may reallocate the vector, and p and q must not be used after that.
      points.push_back(Normalized({ (p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2 }));
      const vtkIdType id = static_cast<vtkIdType>(points.size() - 1);
      midpoints.emplace(key, id);
      return id;
    };
    std::vector<Tri> finer;
    finer.reserve(triangles.size() * 4);
    for (const auto & tri : triangles)
    {
      const vtkIdType ab = midpoint(tri[0], tri[1]);
      const vtkIdType bc = midpoint(tri[1], tri[2]);
      const vtkIdType ca = midpoint(tri[2], tri[0]);
      // All four triangles keep the winding of their parent, so OrientOutward is needed only for
      // the first 20.
      finer.push_back({ tri[0], ab, ca });
      finer.push_back({ tri[1], bc, ab });
      finer.push_back({ tri[2], ca, bc });
      finer.push_back({ ab, bc, ca });
    }
    triangles.swap(finer);
  }

  auto vtkpoints = vtkSmartPointer<vtkPoints>::New();
  // vtkPoints stores floats by default, which would round the coordinates.
  vtkpoints->SetDataTypeToDouble();
  vtkpoints->SetNumberOfPoints(static_cast<vtkIdType>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i)
  {
    // Radius and centre are applied only here, because Normalized and OrientOutward rely on a
    // sphere around the origin.
    vtkpoints->SetPoint(static_cast<vtkIdType>(i), center[0] + radius * points[i][0], center[1] + radius * points[i][1],
                        center[2] + radius * points[i][2]);
  }
  auto cells = vtkSmartPointer<vtkCellArray>::New();
  for (const auto & tri : triangles)
  {
    cells->InsertNextCell(3, tri.data());
  }
  auto mesh = vtkSmartPointer<vtkPolyData>::New();
  mesh->SetPoints(vtkpoints);
  mesh->SetPolys(cells);
  return mesh;
}

void WriteMesh(vtkPolyData * mesh, const std::filesystem::path & path)
{
  const std::string extension = Extension(path);
  // Stays 0 unless a writer reports success, so one check after the branches serves all formats.
  int ok = 0;
  if (extension == ".stl")
  {
    auto writer = vtkSmartPointer<vtkSTLWriter>::New();
    writer->SetInputData(mesh);
    writer->SetFileTypeToBinary();
    writer->SetFileName(path.string().c_str());
    ok = writer->Write();
  }
  else if (extension == ".obj")
  {
    auto writer = vtkSmartPointer<vtkOBJWriter>::New();
    writer->SetInputData(mesh);
    writer->SetFileName(path.string().c_str());
    ok = writer->Write();
  }
  else if (extension == ".vtk")
  {
    auto writer = vtkSmartPointer<vtkPolyDataWriter>::New();
    writer->SetInputData(mesh);
    // Selects the legacy 4.2 layout, in which each polygon is stored as its point count followed
    // by its point ids, instead of the newer layout with a separate offsets array.
    writer->SetFileVersion(42);
    writer->SetFileTypeToBinary();
    writer->SetFileName(path.string().c_str());
    ok = writer->Write();
  }
  else
  {
    throw std::invalid_argument("no mesh writer for " + path.string());
  }
  if (!ok)
  {
    throw std::runtime_error("cannot write " + path.string());
  }
}

vtkSmartPointer<vtkPolyData> ReadMesh(const std::filesystem::path & path)
{
  if (!std::filesystem::is_regular_file(path))
  {
    throw std::runtime_error("no such mesh file: " + path.string());
  }
  const std::string extension = Extension(path);
  const std::string name = path.string();
  const bool known = extension == ".stl" || extension == ".obj" || extension == ".vtk" || extension == ".vtp";
  // Only known extensions are checked here. Any other one passes with an empty problem and reaches
  // the invalid_argument at the end of the reader branches, which names the real cause.
  const std::string problem = known ? CheckSurfaceFile(name) : std::string();
  if (!problem.empty())
  {
    throw std::runtime_error("cannot read the surface " + name + ": " + problem);
  }
  vtkSmartPointer<vtkPolyData> mesh;
  if (extension == ".stl")
  {
    auto reader = vtkSmartPointer<vtkSTLReader>::New();
    reader->SetFileName(name.c_str());
    reader->Update();
    // The smart pointer takes its own reference to the output, so the mesh outlives the reader,
    // which is destroyed at the end of this branch.
    mesh = reader->GetOutput();
  }
  else if (extension == ".obj")
  {
    auto reader = vtkSmartPointer<vtkOBJReader>::New();
    reader->SetFileName(name.c_str());
    reader->Update();
    mesh = reader->GetOutput();
  }
  else if (extension == ".vtk")
  {
    auto reader = vtkSmartPointer<vtkPolyDataReader>::New();
    reader->SetFileName(name.c_str());
    reader->Update();
    mesh = reader->GetOutput();
  }
  else if (extension == ".vtp")
  {
    auto reader = vtkSmartPointer<vtkXMLPolyDataReader>::New();
    reader->SetFileName(name.c_str());
    reader->Update();
    mesh = reader->GetOutput();
  }
  else
  {
    throw std::invalid_argument("no mesh reader for " + name);
  }
  // The readers' own errors are not queried; an output without points is taken as the sign of
  // failure.
  if (!mesh || mesh->GetNumberOfPoints() == 0)
  {
    throw std::runtime_error("cannot read a surface from " + name);
  }
  return mesh;
}

// Expects a surface made of triangles only, because it takes the first three ids of each cell and
// stores the result as the polygons. A triangle 4, 7, 9 becomes 4, 9, 7.
void TurnTriangles(vtkPolyData * surface)
{
  auto turned = vtkSmartPointer<vtkCellArray>::New();
  for (vtkIdType c = 0; c < surface->GetNumberOfCells(); ++c)
  {
    // GetCell hands out an object that the surface reuses on the next call, so the ids are copied
    // at once.
    vtkIdList * ids = surface->GetCell(c)->GetPointIds();
    const vtkIdType reversed[3] = { ids->GetId(0), ids->GetId(2), ids->GetId(1) };
    turned->InsertNextCell(3, reversed);
  }
  surface->SetPolys(turned);
}

double EnclosedVolume(vtkPolyData * surface)
{
  // vtkMassProperties works on triangles only, so larger polygons are split first. Both filters
  // run on Update, and the input surface stays as it was.
  auto triangles = vtkSmartPointer<vtkTriangleFilter>::New();
  triangles->SetInputData(surface);
  auto mass = vtkSmartPointer<vtkMassProperties>::New();
  mass->SetInputConnection(triangles->GetOutputPort());
  mass->Update();
  return mass->GetVolume();
}

} // namespace tarvic::testing
