#ifndef tarvicFileCheck_h
#define tarvicFileCheck_h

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
 *  text. Files of unchecked kinds pass. */
std::string CheckFile(const std::string & path);

} // namespace tarvic

#endif
