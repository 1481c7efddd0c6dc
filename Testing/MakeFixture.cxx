// Writes the project's generated fixtures from the command line, for scripts and benchmarks
// (`MakeFixture --help` tells how).
#include "tarvicMaskFixture.h"
#include "tarvicMeshFixture.h"
#include "tarvicVesselTree.h"

#include "orvaFileNameUtil.h"
#include "orvaIOUtil.h"

#include <vtkPolyData.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tarvic::testing;

namespace
{

const char * const Usage = "Usage: MakeFixture <kind> <path> [options]   (kinds: mask, icosphere, vesseltree)\n"
                           "       MakeFixture [<kind>] --help\n";

const char * const MaskHelp =
  "MakeFixture mask <path> [options]\n"
  "  A binary mask: an object of one value on a background of 0, written in the format the\n"
  "  path's extension names (.nii.gz, .nii, .nrrd, .mha ...). The object is placed in physical\n"
  "  space, so it stays the same whatever the grid's spacing and origin.\n"
  "    --shape sphere|ellipsoid|box   the object (default ellipsoid; a sphere uses the first radius)\n"
  "    --size X Y Z                   voxels along each axis (default 64 64 64)\n"
  "    --spacing X Y Z                voxel size in mm (default 1 1 1)\n"
  "    --origin X Y Z                 physical position of the first voxel (default 0 0 0)\n"
  "    --center X Y Z                 physical centre of the object (default the grid's centre)\n"
  "    --radii A B C                  semi-axes, or a box's half sizes, in mm (default 20 20 20)\n"
  "    --rotate-z DEGREES             turns the object about the z axis (default 0)\n"
  "    --value V                      the object's voxel value (default 1)\n"
  "    --pixel uchar|ushort|float     the pixel type (default uchar)\n";

const char * const IcosphereHelp =
  "MakeFixture icosphere <path> [options]\n"
  "  A closed triangle mesh of a sphere, written as STL, OBJ or legacy VTK by the path's extension.\n"
  "    --subdivisions N               subdivisions of the icosahedron (default 3: 642 vertices)\n"
  "    --radius R                     the radius (default 1)\n"
  "    --center X Y Z                 the centre (default 0 0 0)\n";

const char * const VesselTreeHelp =
  "MakeFixture vesseltree <path> [options]\n"
  "  A vessel tree grown from a branching model (a few hundred tubes, the same tree for the same\n"
  "  seed), written as a tube-graph file (\".tgx\", added when the path has no extension) that the\n"
  "  workbench opens with File > Open and shows in its Tube Graph view.\n"
  "    --seed N                       seed of the random numbers (default 7)\n";

bool IsHelp(const std::string & argument)
{
  return argument == "--help" || argument == "-h";
}

/** The options after a fixture's path, each with its values; refuses options the kind does not
 *  know and options without their values. A repeated option keeps its last values. */
class Options
{
public:
  // Walks the arguments option by option. A value is taken by its position and never looked up, so
  // "--origin -5 0 0" works although -5 starts with a dash.
  Options(const std::vector<std::string> & arguments, const std::map<std::string, std::size_t> & known)
  {
    for (std::size_t k = 0; k < arguments.size(); ++k)
    {
      const auto option = known.find(arguments[k]);
      if (option == known.end())
      {
        // rfind with position 0 only tests the start of the text, which tells a mistyped option
        // from a stray word.
        throw std::invalid_argument(arguments[k].rfind("-", 0) == 0 ? "unknown option " + arguments[k]
                                                                    : "unexpected argument " + arguments[k]);
      }
      // The last value sits at k + count, which must still be a valid index. "--size 1 2" has 3
      // arguments, so 0 + 3 >= 3 is refused; with a third value it passes.
      if (k + option->second >= arguments.size())
      {
        throw std::invalid_argument(option->first + " needs " + std::to_string(option->second) +
                                    (option->second == 1 ? " value" : " values"));
      }
      // Replaces the values of an earlier use of the option, so the number stored always equals
      // the count in the table of known options.
      m_Values[option->first].assign(arguments.begin() + static_cast<long>(k) + 1,
                                     arguments.begin() + static_cast<long>(k + option->second) + 1);
      // Skips the values just stored; the loop's own step then moves on to the next option.
      k += option->second;
    }
  }

  bool Has(const std::string & option) const { return m_Values.count(option) > 0; }

  std::string Text(const std::string & option, const std::string & fallback) const
  {
    return Has(option) ? m_Values.at(option).front() : fallback;
  }

  // Throws std::out_of_range for an option that was not given, so callers ask Has first, as Number
  // does.
  std::vector<double> Numbers(const std::string & option) const
  {
    std::vector<double> numbers;
    for (const std::string & value : m_Values.at(option))
    {
      std::size_t used = 0;
      double number = 0;
      try
      {
        number = std::stod(value, &used);
      }
      catch (const std::exception &)
      {
      }
      // stod leaves used at 0 when it throws, which is how the swallowed exception is noticed,
      // also for an empty value, where the size is 0 too. "12mm" fails because used is 2 of 4
      // characters, and "nan" and "inf" fail as not finite.
      if (used == 0 || used != value.size() || !std::isfinite(number))
      {
        throw std::invalid_argument(option + " needs numbers, not \"" + value + "\"");
      }
      numbers.push_back(number);
    }
    return numbers;
  }

  double Number(const std::string & option, double fallback) const
  {
    return Has(option) ? Numbers(option).front() : fallback;
  }

private:
  // Holds only options that were given. Each has as many values as KnownOptions asks for, at least
  // one, so front() in Text and Number has something to return.
  std::map<std::string, std::vector<std::string>> m_Values;
};

// Needs at least N values; the counts in KnownOptions guarantee this for the options passed here.
// The cast drops any fraction when T is an integer type, so whole numbers must be checked before.
template <typename T, std::size_t N>
void Assign(std::array<T, N> & target, const std::vector<double> & values)
{
  for (std::size_t k = 0; k < N; ++k)
  {
    target[k] = static_cast<T>(values[k]);
  }
}

int MakeMask(const std::string & path, const Options & options)
{
  MaskSpec spec;
  const std::string shape = options.Text("--shape", "ellipsoid");
  // Names are checked first because the choice below turns whatever is not a sphere or box into an
  // ellipsoid; without the check a misspelt shape would pass silently.
  if (shape != "sphere" && shape != "box" && shape != "ellipsoid")
  {
    throw std::invalid_argument("--shape is sphere, ellipsoid or box, not " + shape);
  }
  spec.shape = shape == "sphere" ? MaskShape::Sphere : shape == "box" ? MaskShape::Box : MaskShape::Ellipsoid;
  const std::string pixel = options.Text("--pixel", "uchar");
  if (pixel != "uchar" && pixel != "ushort" && pixel != "float")
  {
    throw std::invalid_argument("--pixel is uchar, ushort or float, not " + pixel);
  }
  spec.pixel = pixel == "ushort" ? MaskPixel::UnsignedShort : pixel == "float" ? MaskPixel::Float : MaskPixel::UnsignedChar;
  // Options that are not given leave the defaults of MaskSpec in place.
  if (options.Has("--size"))
  {
    const std::vector<double> size = options.Numbers("--size");
    for (const double voxels : size)
    {
      // Checked while still a double: after the cast in Assign, 2.5 could no longer be told from
      // 2.
      if (voxels < 1 || voxels != std::floor(voxels))
      {
        throw std::invalid_argument("--size needs whole numbers of voxels of at least 1");
      }
    }
    Assign(spec.size, size);
  }
  if (options.Has("--spacing"))
    Assign(spec.spacing, options.Numbers("--spacing"));
  if (options.Has("--origin"))
    Assign(spec.origin, options.Numbers("--origin"));
  if (options.Has("--center"))
  {
    Assign(spec.center, options.Numbers("--center"));
    // Keeps a centre given as 0 0 0 distinct from no centre at all, for which the help promises
    // the grid's centre.
    spec.centerGiven = true;
  }
  if (options.Has("--radii"))
    Assign(spec.radii, options.Numbers("--radii"));
  if (options.Has("--rotate-z"))
  {
    const double a = options.Number("--rotate-z", 0) * M_PI / 180.0;
    // Three unit vectors, one after the other: the x, y and z axes turned by the angle. For 90
    // degrees they are about (0, 1, 0), (-1, 0, 0) and (0, 0, 1).
    spec.axes = { std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1 };
  }
  spec.value = options.Number("--value", 1);
  WriteMask(spec, path);
  std::cout << path << ": " << spec.CountObjectVoxels() << " object voxels" << std::endl;
  return 0;
}

int MakeSphere(const std::string & path, const Options & options)
{
  std::array<double, 3> center{ 0, 0, 0 };
  if (options.Has("--center"))
    Assign(center, options.Numbers("--center"));
  const double subdivisions = options.Number("--subdivisions", 3);
  // Each subdivision turns a triangle into four, giving 10 * 4^n + 2 vertices: 642 for 3 and
  // 655362 for 8, so the upper limit bounds the mesh's size. The whole-number test must come
  // before the cast to int.
  if (subdivisions < 0 || subdivisions > 8 || subdivisions != std::floor(subdivisions))
  {
    throw std::invalid_argument("--subdivisions is a whole number from 0 to 8");
  }
  auto mesh = MakeIcosphere(static_cast<int>(subdivisions), options.Number("--radius", 1), center);
  WriteMesh(mesh, path);
  std::cout << path << ": " << mesh->GetNumberOfPoints() << " vertices" << std::endl;
  return 0;
}

// Takes the path by value because it may append an extension, and the message at the end must name
// the file really written.
int MakeTree(std::string path, const Options & options)
{
  VesselTreeParameters parameters;
  const double seed = options.Number("--seed", parameters.seed);
  // The limit is the largest 32-bit unsigned number, which a double holds exactly. Testing before
  // the cast matters, as converting a negative or too large double to unsigned is undefined.
  if (seed < 0 || seed > 4294967295.0 || seed != std::floor(seed))
  {
    throw std::invalid_argument("--seed is a whole number from 0 to 4294967295");
  }
  parameters.seed = static_cast<unsigned int>(seed);
  if (orva::GetFileExtension(path).empty())
  {
    path += ".tgx";
  }
  const orva::TubeGraph::Pointer tree = tarvic::testing::MakeVesselTree(parameters);
  try
  {
    orva::IOUtil::Save(tree, path);
  }
  catch (const itk::ExceptionObject & error)
  {
    // ITK's what() also carries the source location; passing on the description alone keeps the
    // line that main prints short.
    throw std::runtime_error(error.GetDescription());
  }
  std::cout << path << ": " << tree->GetNumberOfEdges() << " tubes, " << tree->GetNumberOfVertices() << " vertices"
            << std::endl;
  return 0;
}

// Maps each kind to its options and the number of values each one takes. Options relies on these
// counts to split the command line and Assign relies on them for its array sizes, so a new option
// needs an entry here as well as code that reads it.
const std::map<std::string, std::map<std::string, std::size_t>> KnownOptions{
  { "mask",
    { { "--shape", 1 },
      { "--size", 3 },
      { "--spacing", 3 },
      { "--origin", 3 },
      { "--center", 3 },
      { "--radii", 3 },
      { "--rotate-z", 1 },
      { "--value", 1 },
      { "--pixel", 1 } } },
  { "icosphere", { { "--subdivisions", 1 }, { "--radius", 1 }, { "--center", 3 } } },
  { "vesseltree", { { "--seed", 1 } } },
};

} // namespace

// Returns 0 after help or a written fixture and 1 after any error. Help goes to standard output,
// errors and the usage shown with them to standard error.
int main(int argc, char ** argv)
{
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Help counts anywhere on the line: "mask out.nrrd --help" prints the mask help and writes
  // nothing.
  const bool help = std::any_of(arguments.begin(), arguments.end(), IsHelp);
  if (!arguments.empty() && IsHelp(arguments[0]))
  {
    std::cout << Usage << "Writes one of the project's generated test fixtures.\n\n"
              << MaskHelp << "\n"
              << IcosphereHelp << "\n"
              << VesselTreeHelp;
    return 0;
  }
  const std::string kind = arguments.empty() ? std::string() : arguments[0];
  // An empty kind is not in the table either, so a call without arguments also ends here, but gets
  // the usage without the "unknown fixture kind" line.
  const auto known = KnownOptions.find(kind);
  if (known == KnownOptions.end())
  {
    std::cerr << (kind.empty() ? std::string() : "MakeFixture: unknown fixture kind " + kind + "\n") << Usage;
    return 1;
  }
  if (help)
  {
    std::cout << (kind == "mask" ? MaskHelp : kind == "icosphere" ? IcosphereHelp : VesselTreeHelp);
    return 0;
  }
  // A dash at the start means the path was left out: "mask --size 8 8 8" is refused here instead
  // of writing a file called --size.
  if (arguments.size() < 2 || arguments[1].rfind("-", 0) == 0)
  {
    std::cerr << "MakeFixture: " << kind << " needs the path of the file to write first\n" << Usage;
    return 1;
  }
  try
  {
    const Options options(std::vector<std::string>(arguments.begin() + 2, arguments.end()), known->second);
    if (kind == "mask")
      return MakeMask(arguments[1], options);
    if (kind == "icosphere")
      return MakeSphere(arguments[1], options);
    // The lookup above lets only known kinds through, so vesseltree is what remains. A kind added
    // to KnownOptions needs its own branch here and in the help choice above.
    return MakeTree(arguments[1], options);
  }
  catch (const std::exception & e)
  {
    std::cerr << "MakeFixture: " << e.what() << std::endl;
  }
  return 1;
}
