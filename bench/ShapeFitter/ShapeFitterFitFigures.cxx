// Usage: ShapeFitterFitFigures <model> <template> <semi-axis a> <b> <c> <centre x> <y> <z>
// How a fitted surface lies on the true surface of an axis-aligned ellipsoid: prints
// "<mean distance> <largest distance> <triangles> <template triangles> <points not finite>".
#include "tarvicEllipsoidDistance.h"
#include "tarvicMeshFixture.h"

#include <vtkPolyData.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char * argv[])
{
  if (argc != 9)
  {
    std::fprintf(stderr, "usage: ShapeFitterFitFigures <model> <template> <a> <b> <c> <x> <y> <z>\n");
    return 1;
  }
  try
  {
    const auto model = tarvic::testing::ReadMesh(argv[1]);
    const auto original = tarvic::testing::ReadMesh(argv[2]);
    const std::array<double, 3> axes{ std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]) };
    const double centre[3] = { std::atof(argv[6]), std::atof(argv[7]), std::atof(argv[8]) };
    double sum = 0.0;
    double largest = 0.0;
    long notFinite = 0;
    for (vtkIdType i = 0; i < model->GetNumberOfPoints(); ++i)
    {
      double p[3];
      model->GetPoint(i, p);
      if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
      {
        ++notFinite;
        continue;
      }
      const double d = tarvic::testing::DistanceToEllipsoid({ p[0] - centre[0], p[1] - centre[1], p[2] - centre[2] }, axes);
      sum += d;
      largest = std::max(largest, d);
    }
    std::printf("%.4f %.4f %lld %lld %ld\n", sum / static_cast<double>(model->GetNumberOfPoints()), largest,
                static_cast<long long>(model->GetNumberOfPolys()), static_cast<long long>(original->GetNumberOfPolys()),
                notFinite);
  }
  catch (const std::exception & e)
  {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
