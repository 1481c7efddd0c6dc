#ifndef orvaDicomSeriesReader_h
#define orvaDicomSeriesReader_h

#include "orvaFileReader.h"

namespace orva
{

/** Reads a DICOM file as the volume of its series: the files of the same Series Instance UID in
 *  the file's folder (sub-folders not searched), ordered by their position along the slice normal
 *  (ITK's GDCM series file names), stacked into one 3-D image. The origin is the first slice's
 *  Image Position (Patient), the direction the Image Orientation (Patient) with the slice normal
 *  as third axis, the in-plane spacing the Pixel Spacing and the slice spacing the distance between
 *  the first and the last slice along the normal over the number of gaps. The pixel type is the
 *  one GDCM reads (rescale slope and intercept applied). The image is named after the Series
 *  Description when there is one (FileReader::DataNameProperty) and lists its files
 *  (FileReader::FilesReadProperty).
 *
 *  A series whose slices lie in several planes (a localizer) is read as the stack of the file's own
 *  plane, ordered by position along its normal. A file that is the only one of its series (or of
 *  its plane) in the folder, or that GDCM puts in no series, is read alone, as ITK's image IO reads
 *  it. So is a file whose series holds the same number (two or more) of files at each position of
 *  its plane: several volumes in one series (dynamic, diffusion, multi-echo), which make no one
 *  volume. A series whose slices cannot form one volume is refused with the reason and the file at
 *  fault, nothing half read: slices of different sizes, pixel types or orientations, a file of
 *  several frames among others, a slice without Image Position or Orientation (Patient), slices
 *  that are not evenly spaced along the normal (a missing slice, two at one position) or not
 *  stacked along it (a tilted gantry), and a slice that cannot be read.
 *
 *  It takes files with the DICOM preamble ("DICM" at byte 128), and files named ".dcm", ".dicom"
 *  or ".ima" that GDCM can read; other DICOM files are left to ITK's image IO (ItkImageReader). */
class DicomSeriesReader : public FileReader
{
public:
  std::string GetDescription() const override { return "DICOM series"; }
  std::vector<std::string> GetExtensions() const override;
  bool CanRead(const std::string & path) const override;
  std::vector<BaseData::Pointer> Read(const std::string & path) const override;
  /** Reads as Read does, telling `progress` after each file read (the total: the files stacked),
   *  and stopping with ReadCancelled, the volume freed, when it answers false. Touches no shared
   *  state, so a worker thread may read while the window waits. */
  std::vector<BaseData::Pointer> ReadWithProgress(const std::string & path, const ReadProgress & progress) const override;

  /** The files that Read stacks for `path` (the slices of its series in its plane, in GDCM's or
   *  their positions' order), whether they make a volume or not; only `path` when it would be read
   *  alone. Reads no pixel data. */
  static std::vector<std::string> GetSeriesFiles(const std::string & path);
};

} // namespace orva

#endif
