#ifndef tarvicDicomFileCheck_h
#define tarvicDicomFileCheck_h

#include <string>

namespace tarvic
{

/** Whether a DICOM file holds what its elements promise, checked before a DICOM library reads it:
 *  the reason, naming the element or byte and the problem but not the file, or an empty text.
 *  ReadDicomHeader (tarvicDicomHeader.h) says what is checked; beyond that, the file holds pixel data
 *  (a deflated one aside, whose data set is left to the library). */
std::string CheckDicomFile(const std::string & path);

} // namespace tarvic

#endif
