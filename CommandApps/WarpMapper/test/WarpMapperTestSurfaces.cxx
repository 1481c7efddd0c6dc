/*
 * Supplies the surfaces and expected numbers that WarpMapper results are compared with, using
 * plain vector arithmetic on mesh points. MeanFaceNormals gives the directions along which
 * MovedSurface shifts vertices, and ExpectedDeformity projects the shift between two meshes back
 * onto those normals. PointScalars and ParseResultFile turn output files into numbers for the
 * comparison. Vertices are matched by id throughout, so the meshes and normals passed together
 * must share one numbering.
 */
#include "WarpMapperTestSurfaces.h"

#include "tarvicMeshFixture.h"

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace warpmappertest
{
namespace
{

Vector3 Point(vtkPolyData * surface, vtkIdType id)
{
  Vector3 p;
  surface->GetPoint(id, p.data());
  return p;
}

// A vector of length 0 comes back unchanged instead of being divided by zero, so a triangle
// without area adds nothing to its corners' sums.
Vector3 Unit(Vector3 v)
{
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length > 0.0)
  {
    for (double & x : v)
    {
      x /= length;
    }
  }
  return v;
}

} // namespace

std::vector<Vector3> MeanFaceNormals(vtkPolyData * surface)
{
  std::vector<Vector3> sums(static_cast<std::size_t>(surface->GetNumberOfPoints()), Vector3{ 0, 0, 0 });
  vtkNew<vtkIdList> ids;
  vtkCellArray * polys = surface->GetPolys();
  polys->InitTraversal();
  while (polys->GetNextCell(ids))
  {
    const Vector3 a = Point(surface, ids->GetId(0));
    const Vector3 b = Point(surface, ids->GetId(1));
    const Vector3 c = Point(surface, ids->GetId(2));
    const Vector3 u{ b[0] - a[0], b[1] - a[1], b[2] - a[2] };
    const Vector3 v{ c[0] - a[0], c[1] - a[1], c[2] - a[2] };
    // The cross product of two edges points to the side from which the corners run
    // counter-clockwise, so the triangles' winding decides the sign of the normals.
    const Vector3 face = Unit({ u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0] });
    for (vtkIdType k = 0; k < 3; ++k)
    {
      for (int j = 0; j < 3; ++j)
      {
        sums[static_cast<std::size_t>(ids->GetId(k))][j] += face[j];
      }
    }
  }
  for (auto & normal : sums)
  {
    normal = Unit(normal);
  }
  return sums;
}

vtkSmartPointer<vtkPolyData> MovedSurface(vtkPolyData * surface, const std::vector<Vector3> & normals,
                                          const std::function<double(long)> & offset,
                                          const std::function<Vector3(long)> & tangent)
{
  auto moved = vtkSmartPointer<vtkPolyData>::New();
  moved->DeepCopy(surface);
  vtkNew<vtkPoints> points;
  points->SetDataTypeToDouble();
  for (vtkIdType i = 0; i < surface->GetNumberOfPoints(); ++i)
  {
    Vector3 p = Point(surface, i);
    const Vector3 t = tangent ? tangent(i) : Vector3{ 0, 0, 0 };
    for (int j = 0; j < 3; ++j)
    {
      // The offset function is called once per coordinate, three times per vertex, so it must
      // return the same value for the same i.
      p[j] += offset(i) * normals[static_cast<std::size_t>(i)][j] + t[j];
    }
    points->InsertNextPoint(p.data());
  }
  moved->SetPoints(points);
  return moved;
}

Vector3 Perpendicular(const Vector3 & normal)
{
  // Crossing with an axis nearly parallel to the normal would give almost nothing to scale up,
  // hence the switch to y. A normal of (0, 0, 1) takes x and yields (0, 1, 0); (1, 0, 0) takes y
  // and yields (0, 0, 1).
  const Vector3 axis = std::abs(normal[0]) < 0.9 ? Vector3{ 1, 0, 0 } : Vector3{ 0, 1, 0 };
  return Unit({ normal[1] * axis[2] - normal[2] * axis[1], normal[2] * axis[0] - normal[0] * axis[2],
                normal[0] * axis[1] - normal[1] * axis[0] });
}

vtkSmartPointer<vtkPolyData> WriteAndReread(vtkPolyData * surface, const std::filesystem::path & path)
{
  tarvic::testing::WriteMesh(surface, path);
  return tarvic::testing::ReadMesh(path);
}

std::vector<double> PointScalars(const std::filesystem::path & path)
{
  const auto surface = tarvic::testing::ReadMesh(path);
  vtkDataArray * scalars = surface->GetPointData()->GetScalars();
  if (!scalars)
  {
    throw std::runtime_error("no point scalars in " + path.string());
  }
  std::vector<double> values;
  for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
  {
    values.push_back(scalars->GetTuple1(i));
  }
  return values;
}

std::vector<double> ExpectedDeformity(vtkPolyData * reference, vtkPolyData * model, const std::vector<Vector3> & normals)
{
  std::vector<double> values;
  for (vtkIdType i = 0; i < reference->GetNumberOfPoints(); ++i)
  {
    const Vector3 p = Point(reference, i);
    const Vector3 q = Point(model, i);
    const Vector3 & n = normals[static_cast<std::size_t>(i)];
    values.push_back(n[0] * (q[0] - p[0]) + n[1] * (q[1] - p[1]) + n[2] * (q[2] - p[2]));
  }
  return values;
}

std::vector<Record> ParseResultFile(const std::string & text)
{
  std::vector<Record> records;
  std::size_t start = 0;
  while (true)
  {
    // For "A 1 2 ***\nB 3 ***\n" this yields A with 1 and 2, then B with 3. Stream extraction
    // skips the line feed before B, and text after the last "***" is dropped.
    const std::size_t end = text.find("***", start);
    if (end == std::string::npos)
    {
      return records;
    }
    std::istringstream in(text.substr(start, end - start));
    Record record;
    in >> record.identifier;
    double value;
    while (in >> value)
    {
      record.values.push_back(value);
    }
    records.push_back(record);
    start = end + 3;
  }
}

} // namespace warpmappertest
