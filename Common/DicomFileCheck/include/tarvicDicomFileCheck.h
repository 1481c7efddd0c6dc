#ifndef tarvicDicomFileCheck_h
#define tarvicDicomFileCheck_h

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

} // namespace tarvic

#endif
