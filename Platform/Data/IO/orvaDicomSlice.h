#ifndef orvaDicomSlice_h
#define orvaDicomSlice_h

#include "orvaTypes.h"

#include "tarvicDicomHeader.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace orva
{

/** Why the files of a DICOM series cannot be read as one volume (the reader adds the path). */
class DicomSeriesProblem : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

/** One DICOM file as its header walk found it: checked whole, its pixel data located, not read. */
struct DicomSlice
{
  std::string file;
  tarvic::DicomHeader header;
  std::string problem;   ///< why the file's check refused it, or empty
  bool oriented = false; ///< Image Orientation (Patient) is six numbers
  bool positioned = false;
  Vector3D row = Vector3D(0.0);
  Vector3D column = Vector3D(0.0);
  Vector3D position = Vector3D(0.0);

  /** Checks the file and reads its header (never its pixel data). */
  static DicomSlice Scan(const std::string & file);
};

/** `"name.dcm"`: the file's name in quotes, as the reader's messages name slices. */
std::string QuotedFileName(const std::string & file);

/** The slices that a DICOM series reader stacks for a file: those of its series (its Series
 *  Instance UID in its folder) in its plane, in their positions' order along the plane's normal;
 *  the file alone when it has no series, when it is the only one, or when the series holds several
 *  volumes (`filesPerPosition` files at each position). Every file of the folder is checked on the
 *  way: a member whose check fails, or a DICOM file whose damage hides its series, is refused
 *  (DicomSeriesProblem) before any pixel is read. */
struct DicomSeriesStack
{
  std::vector<DicomSlice> slices;
  std::size_t filesPerPosition = 1;
  std::size_t seriesFiles = 1;           ///< in the file's plane
  std::vector<std::string> samePosition; ///< with several files at each position: those at the file's, it first

  static DicomSeriesStack Of(const std::string & path);
};

} // namespace orva

#endif
