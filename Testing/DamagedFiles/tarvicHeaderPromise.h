#ifndef tarvicHeaderPromise_h
#define tarvicHeaderPromise_h

#include "tarvicDamagedFileFormat.h"
#include "tarvicVoxelValues.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tarvic::testing
{

/** What a file says it holds, read by the harness itself (independently of the project's checks
 *  and of the libraries' readers), to judge what a reader made of a file the check passed: the
 *  reader must give what the header promises, and a file that cannot hold what its header
 *  promises must not load at all. */
struct HeaderPromise
{
  /** Voxels along each axis (images and DICOM: columns, rows, frames or slices), trailing axes of
   *  one voxel left out; empty where the header cannot be read. */
  std::vector<std::uint64_t> sizes;
  /** Millimetres between voxels along each axis, where the header gives them directly; NaN for
   *  an axis whose spacing the header says is not known ("nan", a space direction "none"). */
  std::vector<double> spacings;
  /** What the voxel values are, where the harness reads them itself (NIfTI of one file, NRRD and
   *  MetaImage whose voxels follow their header, raw, compressed or as text). */
  ValueSummary values;
  /** A data file the header names outside the folder it lies in ("../../etc/passwd", an absolute
   *  path), or empty: a reading of the file as downloaded from an archive must refuse it. */
  std::string outsideData;
  /** The counts a mesh header announces: "points", "polygons", "strips", "lines", "vertices",
   *  "cells". */
  std::map<std::string, std::uint64_t> counts;
  /** What in the file cannot be as its header says (data cut short, a stream whose check sum is
   *  wrong, a cell naming a point the file does not have, a header number that is not decimal),
   *  or empty. */
  std::string damage;
};

/** Reads the promise of a file of that format from its bytes. Never allocates by a count the
 *  file gives. */
HeaderPromise ReadHeaderPromise(const DamagedFileFormat & format, const std::string & bytes);

// The promises of each family of formats (one source each).
HeaderPromise ReadImagePromise(const DamagedFileFormat & format, const std::string & bytes);
HeaderPromise ReadMeshPromise(const DamagedFileFormat & format, const std::string & bytes);
HeaderPromise ReadDicomPromise(const std::string & bytes);

} // namespace tarvic::testing

#endif
