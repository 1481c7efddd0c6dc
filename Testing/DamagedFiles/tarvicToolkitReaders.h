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
 *  - "results": ProgramResultsStage, below;
 *  - "archive": the one road from a file name to checked voxels (tarvic::OpenImageFile and
 *    ReadImageVoxels) of an image (NIfTI, NRRD, MetaImage) as downloaded from an archive: a header
 *    naming a data file outside its folder must be refused (Declined when it is, a failure when
 *    not).
 *  The readers compare what they loaded with what the header promised. A refusal for what a whole file
 *  holds (a 2-D image where a volume is needed, a voxel size no scan has, a mask value that is no
 *  whole number, an empty surface, slices that make no volume) is Declined, not Refused. */
std::vector<ReaderStage> ToolkitReaderStages();

/** "results": the programs themselves, started as a user starts them, on a file the check passed:
 *  DiceMeter measuring a label of an image (or DICOM slice) against itself, WarpMapper
 *  measuring a surface as an aligned model against its undamaged seed. What they write is read
 *  back: a result holding a number that is not finite is a failure (Unusable), as is a run that
 *  ends as if it succeeded without its outputs. A program's refusal is judged as a reader's. */
ReaderStage ProgramResultsStage();

/** A reader's (or program's) refusal as a stage reports it: Declined for a reason that concerns
 *  what a whole file holds (the list above), Refused otherwise. */
std::string RefusalVerdict(const std::string & reason);

} // namespace tarvic::testing

#endif
