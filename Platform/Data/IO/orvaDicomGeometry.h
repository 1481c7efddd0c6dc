#ifndef orvaDicomGeometry_h
#define orvaDicomGeometry_h

#include "orvaDicomSlice.h"
#include "orvaImageIOGeometry.h"

#include <string>
#include <vector>

namespace orva
{

/** Where the voxels of DICOM images lie, built from one source for every SOP class: the attributes
 *  the header walk found in the files (the DICOM library ignores the image plane of some SOP
 *  classes, Secondary Capture among them). `notes` says what had to be assumed where the files do
 *  not say it (a reader puts it on the log). */
struct DicomGeometry
{
  ImageIOGeometry geometry;
  std::vector<std::string> notes;
};

/** The geometry of a stack of slices, one file each, in the order given (their positions' along
 *  the normal): the origin is the first slice's Image Position (Patient), the directions its Image
 *  Orientation (Patient) with the normal as third axis, the in-plane spacing its Pixel Spacing (or,
 *  where it has none, its Imager Pixel Spacing) and the slice spacing the distance between the
 *  first and the last slice along the normal over the number of gaps. Throws DicomSeriesProblem,
 *  naming the slices at fault, when a slice lacks its position or orientation, when they lie at one
 *  position, or are not evenly spaced or not stacked along the normal. Slices none of which has a
 *  position or orientation lie on a grid of 1 mm at the origin, along the axes, as noted; so does a
 *  lone slice along what it lacks, its slice spacing being its Spacing Between Slices or else its
 *  Slice Thickness (1 mm without either). Pixels without a spacing lie 1 mm apart, as noted. */
DicomGeometry DicomSlicesGeometry(const std::vector<DicomSlice> & slices);

/** The geometry of the frames of an enhanced multi-frame file, in the file's order, from the planes
 *  its functional groups give every frame: as for slices, the third axis pointing from the first
 *  frame to the last (a stack whose frames go against the normal turns it round). Throws
 *  DicomSeriesProblem when the frames lie at one position, are not evenly spaced or not stacked
 *  along their normal, or differ in orientation or pixel spacing. False, `geometry` untouched, where
 *  the functional groups do not give the position of every frame and an orientation. */
bool DicomFramesGeometry(const DicomSlice & file, DicomGeometry & geometry);

} // namespace orva

#endif
