// Writes a population for the MeshScaler benchmark: the template (a surface as STL) and `count`
// models made from it by random similarity transforms plus small Gaussian noise on every vertex,
// with a model list that gives each model a random scale.
//   MakeMeshScalerPopulation <surface.vtk|.stl> <folder> [count] [noise] [seed]
#include "tarvicMeshFixture.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char * argv[])
{
  if (argc < 3)
  {
    std::cerr << "usage: MakeMeshScalerPopulation <surface> <folder> [count] [noise] [seed]" << std::endl;
    return 1;
  }
  const fs::path folder = argv[2];
  const int count = argc > 3 ? std::stoi(argv[3]) : 50;
  const double noise = argc > 4 ? std::stod(argv[4]) : 0.05;
  const unsigned seed = argc > 5 ? static_cast<unsigned>(std::stoul(argv[5])) : 8u;
  fs::create_directories(folder);

  // The template goes through STL once, so that the models (written from its vertices and
  // triangles) number their vertices the same way when read back.
  using tarvic::testing::ReadMesh;
  using tarvic::testing::WriteMesh;
  WriteMesh(ReadMesh(argv[1]), folder / "template.stl");
  vtkSmartPointer<vtkPolyData> base = ReadMesh(folder / "template.stl");

  std::mt19937 random(seed);
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::ofstream list(folder / "modellist.txt");
  for (int m = 0; m < count; ++m)
  {
    // A uniformly random rotation from a normalised Gaussian quaternion.
    double q[4] = { gauss(random), gauss(random), gauss(random), gauss(random) };
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double & c : q)
    {
      c /= length;
    }
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    const double r[3][3] = { { w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y) },
                             { 2 * (x * y + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x) },
                             { 2 * (x * z - w * y), 2 * (y * z + w * x), w * w - x * x - y * y + z * z } };
    const double scale = std::exp(0.2 * uniform(random));
    const double shift[3] = { 100 * uniform(random), 100 * uniform(random), 100 * uniform(random) };

    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetNumberOfPoints(base->GetNumberOfPoints());
    for (vtkIdType i = 0; i < base->GetNumberOfPoints(); ++i)
    {
      double p[3];
      base->GetPoint(i, p);
      double moved[3];
      for (int c = 0; c < 3; ++c)
      {
        moved[c] = scale * (r[c][0] * p[0] + r[c][1] * p[1] + r[c][2] * p[2]) + shift[c] + noise * gauss(random);
      }
      points->SetPoint(i, moved);
    }
    auto model = vtkSmartPointer<vtkPolyData>::New();
    model->SetPoints(points);
    model->SetPolys(base->GetPolys());
    const std::string name = "model_" + std::to_string(m) + ".stl";
    WriteMesh(model, folder / name);
    list << (folder / name).string() << "," << 1.0 + 0.1 * uniform(random) << "\n";
  }
  std::cout << count << " models of " << base->GetNumberOfPoints() << " vertices in " << folder.string() << std::endl;
  return 0;
}
