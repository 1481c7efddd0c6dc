/*
 * Picks the check that fits a surface or volume-mesh file and reports its outcome as text: empty
 * when the check found nothing, otherwise the reason. The format comes from the path's extension
 * or from the caller, and each choice ends in Checked, which opens the file, runs the check and
 * turns its exceptions into the returned string.
 */
#include "tarvicMeshFileCheck.h"

#include "tarvicFileCursor.h"
#include "tarvicLegacyVtkCheck.h"
#include "tarvicMeshFileDamage.h"
#include "tarvicObjCheck.h"
#include "tarvicStlCheck.h"
#include "tarvicTextScanner.h"
#include "tarvicXmlVtkCheck.h"

#include <functional>
#include <new>

namespace tarvic
{

// The helpers of the checks live in their own namespace, so that no name of theirs meets another
// library's in a program that links both.
using namespace meshfile;

namespace
{

// `extension` must be given in lower case, since only the path is lowered. The size test comes
// first because the subtraction would wrap for a path shorter than the extension.
bool HasExtension(const std::string & path, const char * extension)
{
  const std::string lower = LowerCase(path);
  const std::string wanted(extension);
  return lower.size() >= wanted.size() && lower.compare(lower.size() - wanted.size(), wanted.size(), wanted) == 0;
}

/** Runs a check on the opened file and turns what it throws into the reason. */
std::string Checked(const std::string & path, const std::function<void(FileCursor &)> & check)
{
  // Only damage and lack of memory become reasons; any other exception passes on to the caller.
  try
  {
    FileCursor file(path);
    check(file);
    return std::string();
  }
  catch (const MeshFileDamage & damage)
  {
    return damage.what();
  }
  catch (const std::bad_alloc &)
  {
    return "it cannot be checked in the memory there is";
  }
}

} // namespace

// The name alone decides, so a file with another extension is refused without being opened.
std::string CheckSurfaceFile(const std::string & path)
{
  if (HasExtension(path, ".stl"))
    return CheckSurfaceFile(path, SurfaceFileFormat::Stl);
  if (HasExtension(path, ".obj"))
    return CheckSurfaceFile(path, SurfaceFileFormat::Obj);
  if (HasExtension(path, ".vtk"))
    return CheckSurfaceFile(path, SurfaceFileFormat::LegacyVtk);
  if (HasExtension(path, ".vtp"))
    return CheckSurfaceFile(path, SurfaceFileFormat::XmlPolyData);
  return "it is no surface file (.stl, .obj, .vtk or .vtp)";
}

// Does not look at the extension, so a caller that knows the format can check a file of any name.
std::string CheckSurfaceFile(const std::string & path, SurfaceFileFormat format)
{
  switch (format)
  {
    case SurfaceFileFormat::Stl:
      return Checked(path, &CheckStlFile);
    case SurfaceFileFormat::Obj:
      return Checked(path, &CheckObjFile);
    case SurfaceFileFormat::LegacyVtk:
      return Checked(path, [](FileCursor & file) { CheckLegacyVtkFile(file, LegacyDataSet::PolyData); });
    case SurfaceFileFormat::XmlPolyData:
      return Checked(path, [](FileCursor & file) { CheckXmlVtkFile(file, XmlDataSet::PolyData); });
  }
  return std::string();
}

// A .vtk file must hold an unstructured grid here, while CheckSurfaceFile demands polygonal data
// of the same extension.
std::string CheckVolumeMeshFile(const std::string & path)
{
  if (HasExtension(path, ".vtu"))
  {
    return Checked(path, [](FileCursor & file) { CheckXmlVtkFile(file, XmlDataSet::UnstructuredGrid); });
  }
  if (HasExtension(path, ".vtk"))
  {
    return Checked(path, [](FileCursor & file) { CheckLegacyVtkFile(file, LegacyDataSet::UnstructuredGrid); });
  }
  return "it is no volume-mesh file (.vtu or .vtk)";
}

} // namespace tarvic
