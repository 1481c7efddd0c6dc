#ifndef orvaDicomSeriesReader_h
#define orvaDicomSeriesReader_h

#include "orvaFileReader.h"

namespace orva
{

/** Reads a DICOM file as the volume of its series: the files of the same Series Instance UID in
 *  the file's folder (sub-folders not searched), ordered by their position along the slice normal,
 *  stacked into one 3-D image. Its geometry comes from the files' own attributes for every SOP class
 *  (the DICOM library ignores them for some, Secondary Capture among them): the origin is the first
 *  slice's Image Position (Patient), the direction the Image Orientation (Patient) with the slice
 *  normal as third axis, the in-plane spacing the Pixel Spacing (or the Imager Pixel Spacing) and
 *  the slice spacing the distance between the first and the last slice along the normal over the
 *  number of gaps. A series none of whose files has a position or orientation is stacked by
 *  Instance Number on a grid of 1 mm at the origin, as the log says. The pixel type is one for the
 *  whole series: GDCM's for its slices (rescale slope and intercept applied), or where their
 *  rescales make GDCM's types differ, one that holds every slice's values, each slice converted
 *  with its own rescale. The image is named after the Series Description when there is one
 *  (FileReader::DataNameProperty) and lists its files (FileReader::FilesReadProperty).
 *
 *  A series whose slices lie in several planes (a localizer) is read as the stack of the file's own
 *  plane, ordered by position along its normal. A file that is the only one of its series (or of
 *  its plane) in the folder, or that has no series, is read alone, as one slice placed by its own
 *  attributes (at the origin, along the axes, where it has none); a file of several frames is read
 *  as GDCM reads it, its frames placed by its functional groups where they give every frame's plane
 *  (frames from head to feet turn the third axis round). So is a file whose series holds the same
 *  number (two or more) of files at each position of its plane: several volumes in one series
 *  (dynamic, diffusion, multi-echo), which make no one volume; the image then carries a read notice
 *  (FileReader::ReadNoticeProperty) saying what was found and what was loaded. A series whose slices
 *  cannot form one volume is refused with the reason and the file at fault, nothing half read:
 *  slices of different sizes, kinds of pixel, orientations or pixel spacings, a file of several
 *  frames among others, a slice without Image Position or Orientation (Patient) among others that
 *  have them, slices (or frames) at one position, not evenly spaced along the normal (a missing
 *  slice, two at one position) or not stacked along it (a tilted gantry), and a slice that cannot
 *  be read.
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
