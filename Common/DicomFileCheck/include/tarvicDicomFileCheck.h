#ifndef tarvicDicomFileCheck_h
#define tarvicDicomFileCheck_h

#include <array>
#include <string>

namespace tarvic
{

/** Whether a DICOM file holds what its elements promise and the DICOM library reads it as they say,
 *  checked before the library reads it: the reason, naming the element or byte and the problem but
 *  not the file, or an empty text. ReadDicomHeader (tarvicDicomHeader.h) says what is checked;
 *  beyond that, the file holds pixel data, and nothing of CheckDicomLibraryValues. */
std::string CheckDicomFile(const std::string & path);

struct DicomHeader;

/** Image attributes that the DICOM library reads without a word but wrong: a High Bit other than
 *  one below Bits Stored (the values lie above the low bits of each word; the library keeps the
 *  low bits), and the frames of a multi-frame image that its functional groups place at one
 *  position (the library puts them 1 mm apart). The problem, naming the element, or an empty text.
 *  A reader that reads the values itself reads them right: shifted down by High Bit + 1 - Bits
 *  Stored, then masked. */
std::string CheckDicomLibraryValues(const DicomHeader & header);

/** Where the DICOM library puts an image's pixels, as it read the file's information: the centre of
 *  the first pixel, the spacing along the three axes, and the axes' directions. */
struct DicomLibraryGeometry
{
  std::array<double, 3> origin{};
  std::array<double, 3> spacing{};
  std::array<std::array<double, 3>, 3> axes{};
};

/** Whether the DICOM library places the image of the DICOM file at `path` as the file's own
 *  attributes place it: Image Position and Orientation (Patient) and Pixel Spacing (or Imager Pixel
 *  Spacing), or, for a multi-frame image, those of its first frame in its functional groups. The
 *  library ignores them for some SOP classes (Secondary Capture, projection radiographs among
 *  them). Also refuses frames that run against the normal of their plane (a negative slice spacing),
 *  which a reader of the library's geometry does not read. The problem, or an empty text; what the
 *  file does not give is not compared. */
std::string CheckDicomLibraryGeometry(const std::string & path, const DicomLibraryGeometry & library);

} // namespace tarvic

#endif
