// Writes the project's generated fixtures from the command line, for scripts and benchmarks:
//   MakeFixture mask <path> [--shape sphere|ellipsoid|box] [--size X Y Z] [--spacing X Y Z]
//               [--origin X Y Z] [--center X Y Z] [--radii A B C] [--rotate-z DEGREES]
//               [--value V] [--pixel uchar|ushort|float]
//   MakeFixture icosphere <path> [--subdivisions N] [--radius R] [--center X Y Z]
#include "tarvicMaskFixture.h"
#include "tarvicMeshFixture.h"

#include <vtkPolyData.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tarvic::testing;

namespace
{

class Arguments
{
public:
  Arguments(int argc, char ** argv) : m_Arguments(argv + 3, argv + argc) {}

  bool Has(const std::string & flag) const { return Find(flag) != m_Arguments.end(); }

  std::vector<double> Numbers(const std::string & flag, std::size_t count) const
  {
    auto it = Find(flag);
    std::vector<double> values;
    for (std::size_t k = 0; k < count; ++k)
    {
      if (it == m_Arguments.end() || ++it == m_Arguments.end())
      {
        throw std::invalid_argument(flag + " needs " + std::to_string(count) + " numbers");
      }
      values.push_back(std::stod(*it));
    }
    return values;
  }

  std::string Text(const std::string & flag, const std::string & fallback) const
  {
    auto it = Find(flag);
    if (it == m_Arguments.end())
    {
      return fallback;
    }
    if (++it == m_Arguments.end())
    {
      throw std::invalid_argument(flag + " needs a value");
    }
    return *it;
  }

private:
  std::vector<std::string>::const_iterator Find(const std::string & flag) const
  {
    for (auto it = m_Arguments.begin(); it != m_Arguments.end(); ++it)
    {
      if (*it == flag)
      {
        return it;
      }
    }
    return m_Arguments.end();
  }
  std::vector<std::string> m_Arguments;
};

template <typename T, std::size_t N>
void Assign(std::array<T, N> & target, const std::vector<double> & values)
{
  for (std::size_t k = 0; k < N; ++k)
  {
    target[k] = static_cast<T>(values[k]);
  }
}

int MakeMask(const std::string & path, const Arguments & args)
{
  MaskSpec spec;
  const std::string shape = args.Text("--shape", "ellipsoid");
  spec.shape = shape == "sphere" ? MaskShape::Sphere : shape == "box" ? MaskShape::Box : MaskShape::Ellipsoid;
  if (shape != "sphere" && shape != "box" && shape != "ellipsoid")
  {
    throw std::invalid_argument("unknown shape " + shape);
  }
  if (args.Has("--size"))
    Assign(spec.size, args.Numbers("--size", 3));
  if (args.Has("--spacing"))
    Assign(spec.spacing, args.Numbers("--spacing", 3));
  if (args.Has("--origin"))
    Assign(spec.origin, args.Numbers("--origin", 3));
  if (args.Has("--center"))
  {
    Assign(spec.center, args.Numbers("--center", 3));
    spec.centerGiven = true;
  }
  if (args.Has("--radii"))
    Assign(spec.radii, args.Numbers("--radii", 3));
  if (args.Has("--rotate-z"))
  {
    const double a = args.Numbers("--rotate-z", 1)[0] * M_PI / 180.0;
    spec.axes = { std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1 };
  }
  spec.value = std::stod(args.Text("--value", "1"));
  const std::string pixel = args.Text("--pixel", "uchar");
  spec.pixel = pixel == "ushort" ? MaskPixel::UnsignedShort : pixel == "float" ? MaskPixel::Float
                                                                               : MaskPixel::UnsignedChar;
  WriteMask(spec, path);
  std::cout << path << ": " << spec.CountObjectVoxels() << " object voxels" << std::endl;
  return 0;
}

int MakeSphere(const std::string & path, const Arguments & args)
{
  std::array<double, 3> center{ 0, 0, 0 };
  if (args.Has("--center"))
    Assign(center, args.Numbers("--center", 3));
  const int subdivisions = std::stoi(args.Text("--subdivisions", "3"));
  const double radius = std::stod(args.Text("--radius", "1"));
  auto mesh = MakeIcosphere(subdivisions, radius, center);
  WriteMesh(mesh, path);
  std::cout << path << ": " << mesh->GetNumberOfPoints() << " vertices" << std::endl;
  return 0;
}

} // namespace

int main(int argc, char ** argv)
{
  if (argc < 3)
  {
    std::cerr << "usage: MakeFixture mask|icosphere <path> [options]" << std::endl;
    return 1;
  }
  try
  {
    const std::string kind = argv[1];
    const Arguments args(argc, argv);
    if (kind == "mask")
      return MakeMask(argv[2], args);
    if (kind == "icosphere")
      return MakeSphere(argv[2], args);
    std::cerr << "MakeFixture: unknown fixture kind " << kind << std::endl;
  }
  catch (const std::exception & e)
  {
    std::cerr << "MakeFixture: " << e.what() << std::endl;
  }
  return 1;
}
