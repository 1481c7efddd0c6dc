#ifndef orvaDicomPixelDataCheck_h
#define orvaDicomPixelDataCheck_h

#include <string>

namespace orva
{

/** Why the pixel data of a DICOM file cannot be whole, or an empty text: the file ends before the
 *  native (uncompressed) pixel data that its header promises (Rows x Columns x frames x samples x
 *  Bits Allocated), which GDCM would read with zeros in place of the missing part. Reads the header
 *  only. Compressed and deflated pixel data are left to their decoders, and a file GDCM cannot
 *  parse to its reading. */
std::string CheckDicomPixelData(const std::string & path);

} // namespace orva

#endif
