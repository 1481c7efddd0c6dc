#ifndef tarvicDicomHeader_h
#define tarvicDicomHeader_h

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvic
{

/** What a DICOM file's data elements say about its image, as ReadDicomHeader finds them on its walk
 *  through the file (top-level elements, and the plane of each frame in the functional groups of an
 *  enhanced multi-frame image; values of text elements trimmed of padding). The pixel data's value
 *  is located, not read. */
struct DicomHeader
{
  std::uint64_t fileSize = 0;
  bool preamble = false;         ///< "DICM" at byte 128
  std::string transferSyntaxUid; ///< (0002,0010); empty where the file has no meta header
  bool explicitVr = true;
  bool bigEndian = false;
  bool deflated = false;     ///< the data set is deflated (walked inflated; its offsets are the inflated data set's)
  bool encapsulated = false; ///< compressed pixel data, in fragments

  std::string sopClassUid;               ///< (0008,0016)
  std::string seriesInstanceUid;         ///< (0020,000E)
  std::string seriesDescription;         ///< (0008,103E)
  std::string instanceNumber;            ///< (0020,0013)
  std::string imagePosition;             ///< (0020,0032), as written; empty when missing or blank
  std::string imageOrientation;          ///< (0020,0037), as written; empty when missing or blank
  std::string rescaleIntercept;          ///< (0028,1052), as written
  std::string rescaleSlope;              ///< (0028,1053), as written
  std::string photometricInterpretation; ///< (0028,0004)
  std::string pixelSpacing;              ///< (0028,0030), as written
  std::string imagerPixelSpacing;        ///< (0018,1164), as written
  std::string sliceThickness;            ///< (0018,0050), as written
  std::string spacingBetweenSlices;      ///< (0018,0088), as written

  /** The planes of the frames of an enhanced multi-frame image, as its functional groups give them:
   *  those shared by every frame (Shared Functional Groups Sequence), and those of frame k (item k of
   *  the Per-frame Functional Groups Sequence; empty where that item has none). */
  struct FunctionalGroups
  {
    std::string sharedOrientation;               ///< Plane Orientation Sequence > (0020,0037)
    std::string sharedPixelSpacing;              ///< Pixel Measures Sequence > (0028,0030)
    std::vector<std::string> framePositions;     ///< Plane Position Sequence > (0020,0032)
    std::vector<std::string> frameOrientations;  ///< Plane Orientation Sequence > (0020,0037)
    std::vector<std::string> framePixelSpacings; ///< Pixel Measures Sequence > (0028,0030)
  };
  FunctionalGroups functionalGroups;

  unsigned int samplesPerPixel = 1;
  unsigned int rows = 0;
  unsigned int columns = 0;
  unsigned int bitsAllocated = 0;
  unsigned int bitsStored = 0;
  unsigned int highBit = 0;
  unsigned int pixelRepresentation = 0; ///< 1: signed
  unsigned int planarConfiguration = 0;
  std::uint64_t frames = 1; ///< (0028,0008), 1 when missing

  bool pixelData = false;            ///< the file holds (7FE0,0010)
  std::uint64_t pixelDataOffset = 0; ///< where its value begins in the file
  std::uint64_t pixelDataLength = 0; ///< its value's bytes (native) or its fragments' (encapsulated)
  std::uint64_t fragments = 0;       ///< encapsulated: fragments after the offset table

  /** The bytes of native pixel data that Rows, Columns, Samples per Pixel, Number of Frames and
   *  Bits Allocated announce. */
  std::uint64_t NativePixelDataBytes() const;
  /** Image Position (Patient) as three finite numbers; false when it is missing or not that. */
  bool Position(std::array<double, 3> & position) const;
  /** Image Orientation (Patient) as six finite numbers; false when it is missing or not that. */
  bool Orientation(std::array<double, 6> & orientation) const;
  /** Rescale Slope and Rescale Intercept as numbers (1 and 0 where missing or blank); false when
   *  either is not one finite decimal number. */
  bool Rescale(double & slope, double & intercept) const;
};

/** The `count` numbers of a decimal string of as many values separated by backslashes; false unless
 *  there are that many, each finite, written whole and in the characters of a decimal string (no
 *  hexadecimal, no "inf" or "nan"). */
bool DicomDecimalValues(const std::string & text, double * values, std::size_t count);

/** Walks every data element of the DICOM file at `path` (meta header, when there is one, and data
 *  set; explicit and implicit VR, little and big endian, deflated; sequences and items of defined
 *  and undefined length; encapsulated pixel data's fragments), checking that every length lies
 *  within the file (or the inflated data set) and its parent, every VR is valid, and the elements the
 *  readers use have the VR the dictionary gives them and a length that VR allows, that nesting and
 *  counts stay bounded, that the decimal strings an image's geometry is taken from (position,
 *  orientation, spacings, at the top and in the functional groups) are that, that the image
 *  attributes agree with each other and with the pixel data's length (Rows and Columns with none at
 *  all included; longer native data is read as far as announced), that nothing stops the DICOM
 *  library's reading (tarvicDicomLibraryLimits.h), that the meta header is whole and followed by a
 *  data set, and that a file without "DICM" is not shorter than the preamble and "DICM" would be.
 *  Fills `header` on the way (so what was found before a problem is there too, the Series Instance
 *  UID among it). Reads the headers and skips the pixel data: no allocation depends on the file's
 *  numbers. Returns the problem, naming the element or byte (not the file), or an empty text. */
std::string ReadDicomHeader(const std::string & path, DicomHeader & header);

} // namespace tarvic

#endif
