// Stand-in for the ACVD remesher that the shape-modelling view starts:
//
//   ACVD <input surface> <vertices> <gradation> -o <output folder> -of <output file name>
//
// Reads the surface (legacy VTK, or .vtp/.stl/.obj), resamples it into a closed triangle surface of
// <vertices> vertices (0 or below: as many as the input has) with evenly sized triangles, and
// writes it as legacy VTK (file version 4.2) to <output folder>/<output file name>. Only the uniform
// resampling is offered: <gradation> must be 0. Exits 0 after writing the surface; otherwise says
// on standard error what it could not do, writes nothing and exits 1.
#include "standinSurfaceFiles.h"
#include "standinSurfaceRemesher.h"

#include <vtkObject.h>
#include <vtkPolyData.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

const char * const Usage = "usage: ACVD <input surface> <vertices> <gradation> -o <output folder> -of <output file name>";

struct Arguments
{
  fs::path input;
  long long vertices = 0;
  fs::path outputFolder;
  std::string outputName;
};

long long ParseInteger(const std::string & text, const char * what)
{
  long long value = 0;
  const char * end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data() + (!text.empty() && text[0] == '+'), end, value);
  if (text.empty() || error != std::errc() || last != end)
  {
    throw std::invalid_argument(std::string(what) + " must be a whole number, not \"" + text + "\"");
  }
  return value;
}

double ParseNumber(const std::string & text, const char * what)
{
  char * end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size())
  {
    throw std::invalid_argument(std::string(what) + " must be a number, not \"" + text + "\"");
  }
  return value;
}

Arguments Parse(const std::vector<std::string> & words)
{
  Arguments arguments;
  std::vector<std::string> positionals;
  bool folderGiven = false;
  bool nameGiven = false;
  for (std::size_t k = 0; k < words.size(); ++k)
  {
    const std::string & word = words[k];
    if (word == "-o" || word == "-of")
    {
      if (k + 1 == words.size())
      {
        throw std::invalid_argument("option " + word + " needs a value");
      }
      if (word == "-o")
      {
        arguments.outputFolder = words[++k];
        folderGiven = true;
      }
      else
      {
        arguments.outputName = words[++k];
        nameGiven = true;
      }
    }
    else if (word.size() > 1 && word[0] == '-' && !std::isdigit(static_cast<unsigned char>(word[1])))
    {
      throw std::invalid_argument("unknown option \"" + word + "\" (only -o and -of are offered)");
    }
    else
    {
      positionals.push_back(word);
    }
  }
  if (positionals.size() != 3)
  {
    throw std::invalid_argument("expected 3 arguments (input surface, vertices, gradation), got " +
                                std::to_string(positionals.size()));
  }
  if (!folderGiven || !nameGiven)
  {
    throw std::invalid_argument("the output folder (-o) and the output file name (-of) are both needed");
  }
  arguments.input = positionals[0];
  arguments.vertices = ParseInteger(positionals[1], "the number of vertices");
  if (ParseNumber(positionals[2], "the gradation") != 0.0)
  {
    throw std::invalid_argument("only the uniform resampling (gradation 0) is offered, not gradation " + positionals[2]);
  }
  const std::string & name = arguments.outputName;
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos)
  {
    throw std::invalid_argument("the output file name (-of) must be a plain file name, not \"" + name + "\"");
  }
  if (arguments.vertices > standin::SurfaceRemesher::MaximumVertices)
  {
    throw std::invalid_argument("the number of vertices must be at most " +
                                std::to_string(standin::SurfaceRemesher::MaximumVertices) + ", not " + positionals[1]);
  }
  return arguments;
}

int Run(const Arguments & arguments)
{
  std::error_code ec;
  if (!fs::is_directory(arguments.outputFolder, ec))
  {
    throw std::runtime_error("the output folder \"" + arguments.outputFolder.string() + "\" does not exist");
  }
  const fs::path output = arguments.outputFolder / arguments.outputName;
  if (fs::exists(output, ec) && fs::equivalent(output, arguments.input, ec))
  {
    throw std::runtime_error("the output \"" + output.string() + "\" would overwrite the input");
  }
  vtkSmartPointer<vtkPolyData> input = standin::ReadSurface(arguments.input);
  std::cout << "Read " << arguments.input.string() << ": " << input->GetNumberOfPoints() << " vertices, "
            << input->GetNumberOfCells() << " cells" << std::endl;

  standin::SurfaceRemesher remesher;
  remesher.SetTargetVertices(static_cast<vtkIdType>(arguments.vertices));
  remesher.SetProgressStream(&std::cout);
  vtkSmartPointer<vtkPolyData> result = remesher.Remesh(input);

  standin::WriteSurface(result, output, standin::SurfaceFormat::LegacyVtk);
  std::cout << "Wrote " << output.string() << ": " << result->GetNumberOfPoints() << " vertices, "
            << result->GetNumberOfPolys() << " triangles" << std::endl;
  return 0;
}

} // namespace

int main(int argc, char * argv[])
{
  // Our own messages say what went wrong; VTK's would only repeat it in other words.
  vtkObject::GlobalWarningDisplayOff();
  Arguments arguments;
  try
  {
    arguments = Parse(std::vector<std::string>(argv + 1, argv + argc));
  }
  catch (const std::exception & error)
  {
    std::cerr << "ACVD: " << error.what() << "\n" << Usage << std::endl;
    return 1;
  }
  try
  {
    return Run(arguments);
  }
  catch (const std::exception & error)
  {
    std::cerr << "ACVD: " << error.what() << std::endl;
    return 1;
  }
}
