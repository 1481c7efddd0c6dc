#ifndef orvaDicomSliceReader_h
#define orvaDicomSliceReader_h

#include "orvaDicomSlice.h"
#include "orvaPixelType.h"

#include <itkGDCMImageIO.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orva
{

/** Reads the pixels of checked DICOM slices, each file's pixel data once, straight into the place
 *  of the slice in a volume of one pixel type. GDCM reads the header of one file of each kind of
 *  slice (same storage, rescale and SOP class): its pixel type and rescale (slope and intercept)
 *  are those of the slices of that kind. MONOCHROME2 data of one sample per pixel, native little
 *  endian or compressed as DecodeDicomFrame decodes it (RLE, JPEG and JPEG 2000 Lossless, the values
 *  in the low bits), is then read by the reader itself, giving what GDCM gives where GDCM reads
 *  right: the bits outside Bits Stored dropped (12-bit CT in 16-bit pixels), values above the low
 *  bits (High Bit not one below Bits Stored, native data) shifted down to them, signed values
 *  extended by their sign, rescaled as GDCM rescales. Other data (other compressions, deflated, big
 *  endian, MONOCHROME1, colour, several frames) goes through GDCM, one file at a time; of such data,
 *  values above the low bits are refused, as GDCM reads them wrong. Each slice is converted, with
 *  its own rescale, to the volume's pixel type (SetOutputType), which may be wider than its own
 *  where the slices' rescales differ. */
class DicomSliceReader
{
public:
  /** The pixel type GDCM gives the slice. */
  PixelType TypeOf(const DicomSlice & slice);
  /** One pixel type that holds every slice's values exactly: GDCM's for them all where it gives
   *  them all one; else, of grey slices, the narrowest integer type that holds every slice's type,
   *  or floating point where one of them is (single precision where all are). Throws
   *  DicomSeriesProblem, naming two slices, where they differ in the kind of pixel (grey, colour) or
   *  in their number of samples. */
  PixelType SeriesType(const std::vector<DicomSlice> & slices);
  /** The pixel type Read writes (of the kind of pixel and number of samples of the slices read);
   *  without it, each slice's own. */
  void SetOutputType(const PixelType & type);
  /** Whether Read reads the slice by itself (not through GDCM's image IO). Reads of such slices,
   *  once TypeOf has seen their kind and the output type is set, may run on several threads at once. */
  bool ReadsDirectly(const DicomSlice & slice);
  /** Reads the slice's pixels to `out`, which holds one slice of the output type. `aside` holds a
   *  slice's values on the way when they are converted, and its compressed bytes when it is decoded
   *  (one for each thread reading, kept from slice to slice so that it is allocated once). */
  void Read(const DicomSlice & slice, void * out, std::vector<char> & aside);

private:
  struct Kind
  {
    itk::GDCMImageIO::Pointer io;
    PixelType type;        ///< GDCM's
    bool direct = false;   ///< read by the reader itself
    bool verbatim = false; ///< all bits used, no rescale: the file's bytes are the pixels
  };
  Kind & KindOf(const DicomSlice & slice);

  std::map<std::string, Kind> m_Kinds;
  std::optional<PixelType> m_Output; ///< set by SetOutputType
};

} // namespace orva

#endif
