#ifndef tarvicDicomSeries_h
#define tarvicDicomSeries_h

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvic::testing
{

/** How the pixels of a DICOM series are stored, where not as ITK writes them (16 bits allocated,
 *  all of them stored, signed): Bits Allocated (8, 16 or 32), Bits Stored, High Bit and Pixel
 *  Representation, and the whole word written for each pixel, its unused bits included. */
struct DicomStorage
{
  unsigned int bitsAllocated = 16;
  unsigned int bitsStored = 16;
  unsigned int highBit = 15;
  unsigned int pixelRepresentation = 1;
  /** The word of pixel (column x, row y) of slice k, of bitsAllocated bits. */
  std::function<std::uint32_t(unsigned int x, unsigned int y, unsigned int k)> word;
};

/** A small CT-like DICOM series: one file per slice (CT Image Storage, 16-bit signed pixels,
 *  implicit VR little endian) with Image Position and Orientation (Patient), Pixel Spacing, Series
 *  Instance UID and Series Description, as a scanner writes it. Slice k lies at origin + k *
 *  sliceSpacing * normal, the normal being rowDirection x columnDirection, plus k * drift (a slice
 *  offset across the normal, as a tilted gantry gives). The layout of the files can be changed as
 *  valid files of other writers have it: their SOP class, transfer syntax, colour, rescale by
 *  slice, longer pixel data, no file meta header, icon and private sequences. */
struct DicomSeriesSpec
{
  unsigned int columns = 8; // along rowDirection
  unsigned int rows = 6;    // along columnDirection
  unsigned int slices = 5;
  double columnSpacing = 0.5; // between neighbouring columns
  double rowSpacing = 0.75;   // between neighbouring rows
  double sliceSpacing = 2.0;
  std::array<double, 3> origin{ -20.0, 15.0, 40.0 };
  std::array<double, 3> rowDirection{ 1.0, 0.0, 0.0 };
  std::array<double, 3> columnDirection{ 0.0, 1.0, 0.0 };
  std::array<double, 3> drift{ 0.0, 0.0, 0.0 };
  std::string seriesUid = "1.2.826.0.1.3680043.9.7433.1.1";
  std::string description = "Head CT"; // empty: no Series Description
  unsigned int firstSlice = 0;         // the number of the first slice written (its position and values)
  std::vector<unsigned int> omitted;   // slice numbers left out
  /** Files written at each position, as a dynamic series has one per volume: repeat r > 0 of slice
   *  k is named "r<r>-" before the file name of slice k, and has the same position and values. */
  unsigned int repeats = 1;
  /** Tags ("gggg|eeee") left out of every file, as Image Position (Patient) "0020|0032". */
  std::vector<std::string> leftOut;
  /** The file name of slice k; by default "slice-<k>.dcm". */
  std::function<std::string(unsigned int)> fileName;
  /** The value of pixel (x, y) of slice k; by default DicomPixelValue. */
  std::function<short(unsigned int x, unsigned int y, unsigned int k)> pixelValue;
  /** Pixels stored otherwise than ITK stores them (pixelValue is then not used). */
  std::optional<DicomStorage> storage;
  std::string photometric = "MONOCHROME2";
  std::string rescaleSlope = "1";     ///< (0028,1053); empty: left out
  std::string rescaleIntercept = "0"; ///< (0028,1052); empty: left out
  /** The Rescale Slope and Intercept of slice k, in place of those above, where given. */
  std::function<std::pair<std::string, std::string>(unsigned int k)> sliceRescale;
  /** SOP Class UID (0008,0016), also the file meta header's; CT Image Storage by default. */
  std::string sopClassUid = "1.2.840.10008.5.1.4.1.1.2";
  /** The transfer syntax the files are written in: empty for implicit VR little endian (as ITK
   *  writes them), else one GDCM writes: explicit VR little or big endian, deflated, RLE, JPEG
   *  lossless, JPEG 2000 lossless ... */
  std::string transferSyntax;
  /** RGB pixels of 8-bit samples, interleaved (DicomRgbValue), in place of grey ones. */
  bool rgb = false;
  /** Bytes of pixel data after those Rows, Columns and the storage announce (an even number). */
  unsigned int extraPixelBytes = 0;
  /** An Icon Image Sequence (a small image of its own) and a private sequence in each file. */
  bool iconAndPrivateSequences = false;
  /** The files without a file meta header: the preamble and "DICM" followed directly by the data
   *  set (in the transfer syntax's encoding). */
  bool withoutMetaHeader = false;

  /** The unit normal of the slices. */
  std::array<double, 3> Normal() const;
  /** Image Position (Patient) of slice k. */
  std::array<double, 3> Position(unsigned int k) const;
};

/** Compressed transfer syntaxes for DicomSeriesSpec::transferSyntax: RLE Lossless, JPEG Lossless
 *  (process 14, first-order prediction) and JPEG 2000 (lossless only). */
inline const char * const DicomRleLossless = "1.2.840.10008.1.2.5";
inline const char * const DicomJpegLossless = "1.2.840.10008.1.2.4.70";
inline const char * const DicomJpeg2000Lossless = "1.2.840.10008.1.2.4.90";

/** The value of pixel (column x, row y) of slice k: 100 k + 10 y + x, so that a reader's order of
 *  slices and axes shows in its voxels. */
short DicomPixelValue(unsigned int x, unsigned int y, unsigned int k);

/** Sample c (0 red, 1 green, 2 blue) of pixel (column x, row y) of slice k of an RGB series. */
unsigned char DicomRgbValue(unsigned int x, unsigned int y, unsigned int k, unsigned int c);

/** Writes the slices firstSlice ... firstSlice + slices - 1 (but the omitted ones), each `repeats`
 *  times, into `folder` with ITK's GDCM image IO, changed with GDCM's as `spec` asks; returns their
 *  paths in slice order, repeat after repeat. */
std::vector<std::filesystem::path> WriteDicomSeries(const DicomSeriesSpec & spec, const std::filesystem::path & folder);

/** Writes slices of the series `spec` describes as the frames of one enhanced multi-frame file
 *  (Enhanced CT Image Storage, explicit VR little endian, or `spec`'s transfer syntax): frame i is
 *  slice frameSlices[i], its values and its position; the functional groups give the orientation
 *  and pixel spacing shared by every frame and each frame's position, as scanners write them. Frames
 *  from the last slice to the first go from head to feet where the normal points to the head. */
std::filesystem::path WriteEnhancedDicom(const DicomSeriesSpec & spec, const std::vector<unsigned int> & frameSlices,
                                         const std::filesystem::path & file);

} // namespace tarvic::testing

#endif
