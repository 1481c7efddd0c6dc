#ifndef orvaDicomSliceReader_h
#define orvaDicomSliceReader_h

#include "orvaDicomSlice.h"
#include "orvaPixelType.h"

#include <itkGDCMImageIO.h>

#include <map>
#include <string>
#include <vector>

namespace orva
{

/** Reads the pixels of checked DICOM slices, each file's pixel data once, straight into the place
 *  of the slice in a volume. The pixel type and the rescale (slope and intercept) are those GDCM
 *  gives: GDCM reads the header of one file of each kind of slice (same storage, rescale and SOP
 *  class). MONOCHROME2 data of one sample per pixel, native little endian or compressed as
 *  DecodeDicomFrame decodes it (RLE, JPEG and JPEG 2000 Lossless), is then read by the reader
 *  itself, giving what GDCM gives: the bits above Bits Stored dropped (12-bit CT in 16-bit pixels),
 *  signed values extended by their sign, rescaled as GDCM rescales. Other data (other compressions,
 *  big endian, MONOCHROME1, colour, several frames, values above the low bits) goes through GDCM,
 *  one file at a time. */
class DicomSliceReader
{
public:
  /** GDCM's reading of the header of the slice's kind (ReadImageInformation done): its pixel type,
   *  sizes, geometry and rescale. For the slice given first of its kind, its own header. */
  const itk::GDCMImageIO & Information(const DicomSlice & slice);
  PixelType TypeOf(const DicomSlice & slice);
  /** Whether Read reads the slice by itself (not through GDCM's image IO). Reads of such slices,
   *  once TypeOf has seen their kind, may run on several threads at once. */
  bool ReadsDirectly(const DicomSlice & slice);
  /** Reads the slice's pixels to `out`, which holds one slice of TypeOf(slice). `aside` holds a
   *  slice's stored values on the way when they are converted, and its compressed bytes when it
   *  is decoded (one for each thread reading, kept from slice to slice so that it is allocated
   *  once). */
  void Read(const DicomSlice & slice, void * out, std::vector<char> & aside);

private:
  struct Kind
  {
    itk::GDCMImageIO::Pointer io;
    bool direct = false;   ///< read by the reader itself
    bool verbatim = false; ///< all bits used, no rescale: the file's bytes are the pixels
  };
  Kind & KindOf(const DicomSlice & slice);

  std::map<std::string, Kind> m_Kinds;
};

} // namespace orva

#endif
