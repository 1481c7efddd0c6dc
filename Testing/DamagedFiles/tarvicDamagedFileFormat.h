#ifndef tarvicDamagedFileFormat_h
#define tarvicDamagedFileFormat_h

#include <string>
#include <vector>

namespace tarvic::testing
{

/** Which of the readers take files of a format, and how. */
enum class FileFamily
{
  Image,      ///< read by the workbench's image reading and by the programs' mask reading
  Surface,    ///< read by the workbench's surface reading and by the programs' mesh reading
  VolumeMesh, ///< read by the workbench only
  Dicom,      ///< one DICOM file alone in its folder: the workbench and the programs
  DicomSeries ///< a DICOM file among the other slices of its series: the workbench reads the series
};

/** Where a format keeps the numbers and fields that say what the file holds. */
enum class FileLayout
{
  Nifti,
  Nifti2, ///< NIfTI-2: the 540-byte header of 64-bit sizes and double-precision reals
  Nrrd,
  MetaImage,
  StlBinary,
  StlText,
  Obj,
  LegacyVtkText,
  LegacyVtkBinary,
  VtuText,    ///< VTK XML, its arrays written as text
  VtuRaw,     ///< VTK XML, its arrays appended as raw bytes after the XML
  VtuEncoded, ///< VTK XML, its arrays appended compressed and in base 64, as the workbench writes it
  Dicom
};

/** How a format compresses what it holds. */
enum class FileCompression
{
  None,
  WholeFileGzip,   ///< .nii.gz: the whole file is one gzip stream
  GzipAfterHeader, ///< NRRD "encoding: gzip": a gzip stream after the text header
  ZlibAfterHeader  ///< MetaImage "CompressedData = True": a zlib stream after the text header
};

/** One format of the damaged-file runs: its files are damaged and read as a whole. */
struct DamagedFileFormat
{
  std::string name;      ///< "nrrd-gzip": a word for reports and options
  std::string extension; ///< ".nrrd": the name every file of the format gets
  FileFamily family;
  FileLayout layout;
  FileCompression compression;
};

/** Every format the runs damage, in report order. */
const std::vector<DamagedFileFormat> & DamagedFileFormats();

/** The format of that name, or null. */
const DamagedFileFormat * FindDamagedFileFormat(const std::string & name);

} // namespace tarvic::testing

#endif
