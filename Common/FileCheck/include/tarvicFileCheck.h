#ifndef tarvicFileCheck_h
#define tarvicFileCheck_h

#include "tarvicFileOrigin.h"
#include "tarvicMeshFileCheck.h"

#include <string>

namespace tarvic
{

/** The kinds of file that have a check of their own. */
enum class CheckedFileKind
{
  Unchecked,  ///< a format the project leaves to its library (or checks elsewhere: tube graphs)
  Image,      ///< NIfTI, Analyze, NRRD, MetaImage, raw or compressed
  Surface,    ///< STL, OBJ, legacy VTK polydata (text or binary), VTK XML polydata
  VolumeMesh, ///< VTK XML unstructured grid, legacy VTK unstructured grid
  Dicom       ///< a DICOM file (Part 10 with its preamble, or named .dcm, .dicom, .ima)
};

/** The kind of `path` by its name (".nii.gz" and the like) and, for legacy VTK and DICOM files,
 *  its first bytes. */
CheckedFileKind KindOfCheckedFile(const std::string & path);

/** Checks the file as its kind's check does, before any library reads it: the reason it must not
 *  be read, naming the place (line, byte or element) and the problem but not the file, or an empty
 *  text. Files of unchecked kinds pass. This is the one entry to the checks: every reader of a mesh
 *  file calls it (CheckFileAs), the image road (tarvicImageFileRead.h) walks DICOM files through
 *  it and makes the image checks as it reads, so that a check added here protects every road. */
std::string CheckFile(const std::string & path);

/** Checks the file as `kind`, whatever its name says (a volume-mesh reader given a ".vtk" file). A
 *  file from the archive (FileOrigin::Archive) names only data files inside its own folder. */
std::string CheckFileAs(const std::string & path, CheckedFileKind kind, FileOrigin origin = FileOrigin::OwnDisk);

/** Checks the file as a surface of `format`, whatever its name says (a program told the format). */
std::string CheckFileAs(const std::string & path, SurfaceFileFormat format);

} // namespace tarvic

#endif
