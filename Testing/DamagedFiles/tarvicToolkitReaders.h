#ifndef tarvicToolkitReaders_h
#define tarvicToolkitReaders_h

#include "tarvicReaderStage.h"

#include <vector>

namespace tarvic::testing
{

/** The readings a file goes through in the system once the check has passed it:
 *  - "workbench": orva::IOUtil::Load, which picks the reader by the file (images through ITK, a
 *    DICOM file with the other slices of its series, surfaces and volume meshes through VTK), its
 *    data then checked as the views would use it: voxels and a finite, non-singular geometry;
 *    every cell naming points the data holds, cell types VTK draws, finite points;
 *  - "programs": the shape library's reading that the six programs use: a label of an image
 *    (tolv::ReadValueRuns, as DiceMeter reads it; the masks of MaskAverager and ShapeFitter go
 *    through the same opening and voxel reading) and a surface (tolv::ReadPolyDataFile).
 *  Both compare what they loaded with what the header promised. A refusal for what a whole file
 *  holds (a 2-D image where a volume is needed, a voxel size no scan has, a mask value that is no
 *  whole number, an empty surface, slices that make no volume) is Declined, not Refused. */
std::vector<ReaderStage> ToolkitReaderStages();

} // namespace tarvic::testing

#endif
