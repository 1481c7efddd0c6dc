/*
 * Sorts a file into a kind and hands it to the check for that kind, returning that check's text
 * unchanged. The name is looked at first; contents are read only for ".vtk" names, which cover two
 * kinds, and for names that match no known suffix. Callers that already know the kind or surface
 * format enter through the CheckFileAs overloads and skip the sorting. An unchecked kind gives an
 * empty text, which callers read as a pass.
 */
#include "tarvicFileCheck.h"

#include "tarvicDicomFileCheck.h"
#include "tarvicImageFileCheck.h"
#include "tarvicMeshFileCheck.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

namespace tarvic
{
namespace
{

bool EndsWith(const std::string & name, const char * suffix)
{
  // The size test must come first: with a name shorter than the suffix, the unsigned subtraction
  // would wrap. Case is compared exactly, so callers pass a lower-case name.
  const std::size_t length = std::strlen(suffix);
  return name.size() >= length && name.compare(name.size() - length, length, suffix) == 0;
}

std::string LowerCase(std::string text)
{
  // Taking unsigned char matters, because std::tolower is undefined for the negative values a
  // plain char may hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

/** The first `count` bytes of the file (fewer when it is shorter). */
std::string FirstBytes(const std::string & path, std::size_t count)
{
  std::ifstream file(path, std::ios::binary);
  std::string bytes(count, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(count));
  // A file that can't be opened yields a count of 0 and so an empty string, not an error.
  bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
  return bytes;
}

/** The dataset line of a legacy VTK file ("DATASET POLYDATA"), lower case: its fifth line or
 *  later where blank lines come first. */
std::string LegacyVtkDataSet(const std::string & path)
{
  const std::string head = LowerCase(FirstBytes(path, 1024));
  const std::size_t at = head.find("dataset ");
  if (at == std::string::npos)
  {
    return std::string();
  }
  const std::size_t end = head.find_first_of("\r\n", at);
  return head.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

} // namespace

CheckedFileKind KindOfCheckedFile(const std::string & path)
{
  // Only this copy is lower case; the file is opened by the untouched path, since file systems may
  // tell cases apart.
  const std::string name = LowerCase(path);
  for (const char * suffix : { ".nii", ".nii.gz", ".hdr", ".img", ".img.gz", ".nrrd", ".nhdr", ".mha", ".mhd" })
  {
    if (EndsWith(name, suffix))
    {
      return CheckedFileKind::Image;
    }
  }
  for (const char * suffix : { ".stl", ".obj", ".vtp" })
  {
    if (EndsWith(name, suffix))
    {
      return CheckedFileKind::Surface;
    }
  }
  if (EndsWith(name, ".vtu"))
  {
    return CheckedFileKind::VolumeMesh;
  }
  if (EndsWith(name, ".vtk"))
  {
    const std::string dataSet = LegacyVtkDataSet(path);
    if (dataSet.find("unstructured_grid") != std::string::npos)
    {
      return CheckedFileKind::VolumeMesh;
    }
    // Polydata, and whatever the check of surfaces is to refuse as no legacy VTK surface.
    return CheckedFileKind::Surface;
  }
  if (EndsWith(name, ".dcm") || EndsWith(name, ".dicom") || EndsWith(name, ".ima"))
  {
    return CheckedFileKind::Dicom;
  }
  // The mark "DICM" follows a 128-byte preamble, so 128 + 4 = 132 bytes are needed; a shorter file
  // cannot match.
  const std::string preamble = FirstBytes(path, 132);
  if (preamble.size() == 132 && preamble.compare(128, 4, "DICM") == 0)
  {
    return CheckedFileKind::Dicom;
  }
  return CheckedFileKind::Unchecked;
}

std::string CheckFile(const std::string & path)
{
  // No origin is passed, so the default FileOrigin::OwnDisk applies here.
  return CheckFileAs(path, KindOfCheckedFile(path));
}

std::string CheckFileAs(const std::string & path, CheckedFileKind kind, FileOrigin origin)
{
  switch (kind)
  {
    case CheckedFileKind::Image:
      return CheckImageFile(path, origin);
    case CheckedFileKind::Surface:
      return CheckSurfaceFile(path);
    case CheckedFileKind::VolumeMesh:
      return CheckVolumeMeshFile(path);
    case CheckedFileKind::Dicom:
      return CheckDicomFile(path);
    case CheckedFileKind::Unchecked:
      break;
  }
  return std::string();
}

std::string CheckFileAs(const std::string & path, SurfaceFileFormat format)
{
  return CheckSurfaceFile(path, format);
}

} // namespace tarvic
