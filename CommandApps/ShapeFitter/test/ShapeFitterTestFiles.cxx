/*
 * Builds the inputs that ShapeFitter's tests share, starts the program on them and measures the
 * surfaces it writes. WriteSmallCase derives mask and template from the one spec of
 * SmallEllipsoid, so a test can pass that spec to MeasureAgainst as the ground truth. It has to
 * run before RunShapeFitter, whose relative arguments refer to the files and the `out` folder it
 * creates.
 */
#include "ShapeFitterTestFiles.h"

#include "tarvicEllipsoidDistance.h"
#include "tarvicMeshFixture.h"

#include <vtkMassProperties.h>
#include <vtkPolyData.h>
#include <vtkTriangleFilter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace shapefittertest
{

ProgramRun RunShapeFitter(const fs::path & folder, const std::vector<std::string> & arguments)
{
  return tarvic::testing::RunProgram(tarvic::testing::BuiltProgram("ShapeFitter"), arguments, folder);
}

MaskSpec SmallEllipsoid()
{
  MaskSpec spec;
  spec.shape = tarvic::testing::MaskShape::Ellipsoid;
  spec.size = { 32, 28, 24 };
  spec.radii = { 10, 8, 6 };
  return spec;
}

vtkSmartPointer<vtkPolyData> WriteIcosphere(const fs::path & path, int subdivisions, double radius,
                                            const std::array<double, 3> & center)
{
  vtkSmartPointer<vtkPolyData> sphere = tarvic::testing::MakeIcosphere(subdivisions, radius, center);
  tarvic::testing::WriteMesh(sphere, path);
  return sphere;
}

void WriteSmallCase(const fs::path & folder)
{
  const MaskSpec spec = SmallEllipsoid();
  tarvic::testing::WriteMask(spec, folder / "mask.nii.gz");
  const auto c = spec.Center();
  // Two subdivisions give 162 points and 320 triangles, numbers the refusal table relies on. The
  // offset keeps the template from starting at the object's centre.
  WriteIcosphere(folder / "template.stl", 2, 5.0, { c[0] + 1.0, c[1] - 0.5, c[2] + 0.5 });
  // ShapeFitter refuses outputs whose folder does not exist.
  fs::create_directories(folder / "out");
}

std::vector<std::string> SmallCaseArguments(const std::vector<std::string> & options)
{
  std::vector<std::string> arguments = { "mask.nii.gz", "template.stl", "out/result.stl", "out/fit", "out/log.txt" };
  arguments.insert(arguments.end(), options.begin(), options.end());
  return arguments;
}

std::vector<std::string> Lines(const std::string & text)
{
  // A final newline adds no empty line, and empty text gives an empty list.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
  {
    lines.push_back(line);
  }
  return lines;
}

SurfaceFigures MeasureAgainst(vtkPolyData * surface, const MaskSpec & spec)
{
  SurfaceFigures figures;
  const vtkIdType n = surface->GetNumberOfPoints();
  for (vtkIdType i = 0; i < n; ++i)
  {
    double p[3];
    surface->GetPoint(i, p);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
    {
      // Skipped points still count in n, so the mean is meaningful only while `finite` holds.
      figures.finite = false;
      continue;
    }
    const double d = tarvic::testing::DistanceToObjectSurface(spec, { p[0], p[1], p[2] });
    figures.meanDistance += d / static_cast<double>(n);
    figures.maxDistance = std::max(figures.maxDistance, d);
  }
  return figures;
}

double LargestPointDistance(vtkPolyData * a, vtkPolyData * b)
{
  if (a->GetNumberOfPoints() != b->GetNumberOfPoints())
  {
    // Infinity fails any upper bound a test sets, so differing point counts cannot pass as close.
    return std::numeric_limits<double>::infinity();
  }
  double largest = 0.0;
  for (vtkIdType i = 0; i < a->GetNumberOfPoints(); ++i)
  {
    double p[3];
    double q[3];
    a->GetPoint(i, p);
    b->GetPoint(i, q);
    largest = std::max(largest, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
  }
  return largest;
}

} // namespace shapefittertest
