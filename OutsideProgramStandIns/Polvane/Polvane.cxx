// Stand-in for the Polvane mesh converter that the shape-modelling view starts:
//
//   Polvane <input surface> <output surface>
//
// Reads the surface of the input (.vtk legacy VTK, .vtp VTK XML, .stl or .obj) and writes it in the
// format of the output's extension: ".stl" binary STL, ".obj" Wavefront OBJ, ".vtk" legacy VTK
// (binary, file version 4.2), ".vtp" VTK XML polydata; any other extension gets binary STL.
// Exits 0 after writing; otherwise says on standard error what it could not do, leaves the output
// path as it was and exits 1.
#include "standinSurfaceFiles.h"

#include <vtkObject.h>
#include <vtkPolyData.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace
{

int Convert(const fs::path & input, const fs::path & output)
{
  std::error_code ec;
  if (fs::exists(output, ec) && fs::equivalent(output, input, ec))
  {
    throw std::runtime_error("the output \"" + output.string() + "\" is the input itself");
  }
  standin::SurfaceFormat format = standin::SurfaceFormat::BinaryStl;
  const bool named = standin::SurfaceFormatOf(output, format);

  vtkSmartPointer<vtkPolyData> surface = standin::ReadSurface(input);
  if (surface->GetNumberOfPolys() + surface->GetNumberOfStrips() == 0)
  {
    throw std::runtime_error("\"" + input.string() + "\" holds no surface (no polygons)");
  }
  standin::WriteSurface(surface, output, format);
  std::cout << "Converted " << input.string() << " (" << surface->GetNumberOfPoints() << " points, "
            << surface->GetNumberOfPolys() + surface->GetNumberOfStrips() << " polygons) to "
            << standin::SurfaceFormatName(format) << (named ? "" : " (the extension names no other format)") << ": "
            << output.string() << std::endl;
  return 0;
}

} // namespace

int main(int argc, char * argv[])
{
  vtkObject::GlobalWarningDisplayOff();
  if (argc != 3)
  {
    std::cerr << "Polvane: expected 2 arguments, got " << argc - 1 << "\n"
              << "usage: Polvane <input surface> <output surface>" << std::endl;
    return 1;
  }
  try
  {
    return Convert(argv[1], argv[2]);
  }
  catch (const std::exception & error)
  {
    std::cerr << "Polvane: " << error.what() << std::endl;
    return 1;
  }
}
