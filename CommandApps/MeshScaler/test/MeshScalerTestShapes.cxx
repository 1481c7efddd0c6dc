/*
 * Builds test surfaces, moves them by similarity transforms and measures how far apart two point
 * lists are. PointsOf takes the coordinates out of a surface, Similarity maps them one by one, and
 * Transformed puts the results into a new surface with the old cells. The measures pair points by
 * index, so both lists must number their vertices alike.
 */
#include "MeshScalerTestShapes.h"

#include "tarvicMeshFixture.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>
#include <fstream>

namespace meshscalertest
{

vtkSmartPointer<vtkPolyData> MakeLumpyShape(int subdivisions)
{
  vtkSmartPointer<vtkPolyData> sphere = tarvic::testing::MakeIcosphere(subdivisions);
  auto points = vtkSmartPointer<vtkPoints>::New();
  // vtkPoints stores floats by default; doubles keep that rounding out of the test shapes.
  points->SetDataTypeToDouble();
  for (vtkIdType i = 0; i < sphere->GetNumberOfPoints(); ++i)
  {
    double p[3];
    sphere->GetPoint(i, p);
    // The factor differs between opposite sides: p = (1, 0, 0) gives 1.3 and x = 4.3, while (-1,
    // 0, 0) gives 0.7 and x = -1.7.
    const double lump = 1.0 + 0.3 * p[0] + 0.2 * p[1] * p[1] + 0.15 * p[0] * p[2];
    points->InsertNextPoint(3.0 * p[0] * lump + 0.4, 2.0 * p[1] * lump - 0.7, 1.2 * p[2] * lump + 0.25);
  }
  auto shape = vtkSmartPointer<vtkPolyData>::New();
  shape->SetPoints(points);
  // The cell array is shared with the sphere, not copied, which works because the points keep
  // their order.
  shape->SetPolys(sphere->GetPolys());
  return shape;
}

// The axis may have any length except zero, since it is normalised here. With axis z, angle pi/2,
// scale 2 and no shift, (1, 0, 0) has the cross product (0, 1, 0) and maps to (0, 2, 0). The shift
// is added last and so is not scaled.
Point Similarity::operator()(const Point & p) const
{
  const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  const Point k{ axis[0] / length, axis[1] / length, axis[2] / length };
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double dot = k[0] * p[0] + k[1] * p[1] + k[2] * p[2];
  const Point cross{ k[1] * p[2] - k[2] * p[1], k[2] * p[0] - k[0] * p[2], k[0] * p[1] - k[1] * p[0] };
  Point out;
  for (int i = 0; i < 3; ++i)
  {
    // Rodrigues' rotation formula.
    out[i] = scale * (p[i] * c + cross[i] * s + k[i] * dot * (1 - c)) + shift[i];
  }
  return out;
}

vtkSmartPointer<vtkPolyData> Transformed(vtkPolyData * surface, const Similarity & similarity)
{
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->SetDataTypeToDouble();
  for (const Point & p : PointsOf(surface))
  {
    const Point q = similarity(p);
    points->InsertNextPoint(q.data());
  }
  auto copy = vtkSmartPointer<vtkPolyData>::New();
  copy->SetPoints(points);
  copy->SetPolys(surface->GetPolys());
  // Strips are carried along because a surface may hold its triangles there instead of in its
  // polygons. Lines, vertex cells and data arrays are not carried over.
  copy->SetStrips(surface->GetStrips());
  return copy;
}

vtkSmartPointer<vtkPolyData> Scaled(vtkPolyData * surface, double factor)
{
  Similarity scaling;
  scaling.scale = factor;
  return Transformed(surface, scaling);
}

Points PointsOf(vtkPolyData * surface)
{
  Points points(static_cast<std::size_t>(surface->GetNumberOfPoints()));
  for (vtkIdType i = 0; i < surface->GetNumberOfPoints(); ++i)
  {
    surface->GetPoint(i, points[static_cast<std::size_t>(i)].data());
  }
  return points;
}

double RmsDistance(const Points & a, const Points & b)
{
  if (a.size() != b.size() || a.empty())
  {
    // Infinity makes a "less than" check fail for lists that cannot be paired, where a sum over no
    // points could pass.
    return INFINITY;
  }
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i)
  {
    for (int c = 0; c < 3; ++c)
    {
      sum += (a[i][c] - b[i][c]) * (a[i][c] - b[i][c]);
    }
  }
  return std::sqrt(sum / static_cast<double>(a.size()));
}

double Size(const Points & points)
{
  Point centre{ 0, 0, 0 };
  for (const Point & p : points)
  {
    for (int c = 0; c < 3; ++c)
    {
      centre[c] += p[c] / static_cast<double>(points.size());
    }
  }
  // Measures against a list that repeats the centroid: (0, 0, 0) and (2, 0, 0) have the centroid
  // (1, 0, 0) and the size 1. An empty list gives infinity.
  return RmsDistance(points, Points(points.size(), centre));
}

vtkSmartPointer<vtkPolyData> ThroughStl(vtkPolyData * surface, const std::filesystem::path & folder)
{
  // The file name is fixed, so calls that share a folder must not overlap.
  const auto path = folder / "expected-through-stl.stl";
  tarvic::testing::WriteMesh(surface, path);
  vtkSmartPointer<vtkPolyData> read = tarvic::testing::ReadMesh(path);
  std::filesystem::remove(path);
  return read;
}

void WriteText(const std::filesystem::path & path, const std::string & text)
{
  // The temporary stream closes at the end of this statement, so the text is in the file before a
  // program or reader opens it.
  std::ofstream(path, std::ios::binary) << text;
}

} // namespace meshscalertest
