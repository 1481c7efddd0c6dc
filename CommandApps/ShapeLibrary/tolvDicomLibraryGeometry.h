#ifndef tolvDicomLibraryGeometry_h
#define tolvDicomLibraryGeometry_h

#include <string>

namespace itk
{
class ImageIOBase;
}

namespace tolv
{

/** Why the programs cannot measure the DICOM file `fileName` that the DICOM library's image IO `io`
 *  read the information of: the library places its pixels otherwise than the file's attributes do
 *  (tarvic::CheckDicomLibraryGeometry), or its frames run against their normal. Empty when they
 *  agree, and for files of other formats. */
std::string DicomLibraryGeometryProblem(const std::string & fileName, const itk::ImageIOBase & io);

} // namespace tolv

#endif
