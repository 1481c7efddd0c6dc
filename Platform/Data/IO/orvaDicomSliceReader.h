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
 *  class). Native little-endian data of one sample per pixel is then read by the reader itself,
 *  rescaled as GDCM rescales it; other data (compressed, big endian, colour, several frames)
 *  through GDCM, one file at a time. */
class DicomSliceReader
{
public:
  /** GDCM's reading of the header of the slice's kind (ReadImageInformation done): its pixel type,
   *  sizes, geometry and rescale. For the slice given first of its kind, its own header. */
  const itk::GDCMImageIO & Information(const DicomSlice & slice);
  PixelType TypeOf(const DicomSlice & slice);
  /** Whether Read reads the slice by itself (not through GDCM). Reads of such slices, once
   *  TypeOf has seen their kind, may run on several threads at once. */
  bool ReadsDirectly(const DicomSlice & slice);
  /** Reads the slice's pixels to `out`, which holds one slice of TypeOf(slice). */
  void Read(const DicomSlice & slice, void * out);

private:
  struct Kind
  {
    itk::GDCMImageIO::Pointer io;
    bool direct = false;  ///< read by the reader itself
    bool verbatim = false; ///< no rescale: the file's bytes are the values
  };
  Kind & KindOf(const DicomSlice & slice);

  std::map<std::string, Kind> m_Kinds;
};

} // namespace orva

#endif
