#ifndef tarvicImageFileCheck_h
#define tarvicImageFileCheck_h

#include "tarvicVoxelValueAssembler.h"

#include <functional>
#include <string>

namespace itk
{
class ImageIOBase;
}

namespace tarvic
{

// The checks made around every reading of an image file through an ITK image IO, in the programs
// and in the workbench alike, so that a file cut short, a damaged compressed stream, a header that
// promises more voxels than its file can hold, and geometry that is not finite are refused instead
// of being read as an image with missing voxels, allocated at a size the file cannot fill, or
// handed to the numerics library. The headers of NIfTI and Analyze (.nii, .nii.gz, .hdr/.img),
// NRRD (.nrrd, .nhdr) and MetaImage (.mha, .mhd) files are read by our own small readers; files of
// other formats are left to their readers. Each check returns the reason, without the file name
// ("it ends before its voxel data does: ..."), or an empty text. A reading goes:
//
//   io->SetFileName(path);
//   reason = CheckImageHeader(*io);        // before ITK reads the header or allocates anything
//   io->ReadImageInformation();
//   reason = CheckImageGeometry(*io);
//   reason = ReadVoxelsChecked(*io, [&] { io->Read(buffer); });  // or an image reader's Update()
//
// or, where the values need not land in one buffer of the file's type, ReadVoxelData in place of
// the last step, for the files it reads.

/** The whole check of an image file of the formats read by our own small readers above, without
 *  ITK: its header, its geometry and its voxel data (a compressed stream read to its end). For
 *  whoever holds a file before any reader; files of other formats pass. */
std::string CheckImageFile(const std::string & path);

/** Whether the header of the file that `io` is to read (its file name set) is usable: its
 *  geometry is finite and the voxel data it promises can lie in the file. Reads only the header
 *  and the size of the file, so a header that promises terabytes is refused at once. */
std::string CheckImageHeader(const itk::ImageIOBase & io);

/** Whether the origin, spacing and direction that `io` has read (after ReadImageInformation) are
 *  finite. */
std::string CheckImageGeometry(const itk::ImageIOBase & io);

/** Runs `readVoxels` (which reads the voxels of the file of `io`) and, meanwhile on a second
 *  thread, decompresses the file's compressed voxel data through to its end where the format's
 *  reader would read a short or damaged stream without saying so (NIfTI .nii.gz, compressed
 *  MetaImage). Returns the reason the voxels read must not be used, or an empty text. An exception
 *  of `readVoxels` passes on once the check has ended. */
std::string ReadVoxelsChecked(const itk::ImageIOBase & io, const std::function<void()> & readVoxels);

/** Reads the voxel values of the file that `io` has opened (its information read) by itself, once
 *  and without the format's reader, where the file simply stores them: a NIfTI file of one file
 *  (.nii, .nii.gz) without scaling, of one value per voxel of the size `io` reads. The values go
 *  to `values` in batches as they are read (ReadVoxelsChecked's checks made on the way: a file or
 *  stream that ends early or is damaged gives its reason), so the file's data is never held whole.
 *  Returns false, having read nothing, for any other file (read it through ReadVoxelsChecked);
 *  true once read, with `problem` the reason the values must not be used, or empty. */
bool ReadVoxelData(const itk::ImageIOBase & io, const VoxelValues & values, std::string & problem);

} // namespace tarvic

#endif
