#ifndef tarvicImageFileCheck_h
#define tarvicImageFileCheck_h

#include "tarvicFileOrigin.h"
#include "tarvicVoxelValueAssembler.h"

#include <functional>
#include <string>

namespace itk
{
class ImageIOBase;
}

namespace tarvic
{

// The checks made before and around every reading of an image file, in the programs and in the
// workbench alike, so that a damaged file is refused with its reason instead of crashing, hanging or
// misleading an image library. The headers of NIfTI and Analyze (.nii, .nii.gz, .hdr/.img), NRRD
// (.nrrd, .nhdr) and MetaImage (.mha, .mhd) files are read by our own small readers, as the
// libraries read them: text headers within bounded line and value lengths, their numbers decimal
// and finite; binary NIfTI fields (dims, datatype and bitpix, pixdim, vox_offset, scaling, the
// transforms and their codes) as the library would take them; direction matrices orthonormal
// within DirectionTolerance (1e-4); every size, count and offset within the file's real size,
// before anything is allocated; compressed streams read to their end, their gzip or zlib trailer
// checked. Files of other formats are left to their readers. Each check returns the reason,
// naming the place ("line 7: ...", "byte 108 (vox_offset): ...") but not the file, or an empty
// text; the readers add the file name. A header that came from the archive (FileOrigin::Archive)
// must name only data files inside its own folder. A reading goes (tarvicImageFileRead.h makes it,
// for every reader of the project):
//
//   io->SetFileName(path);
//   reason = CheckImageHeader(*io, origin); // before ITK reads the header or allocates anything
//   io->ReadImageInformation();
//   reason = CheckImageGeometry(*io);
//   reason = ReadVoxelsChecked(*io, [&] { io->Read(buffer); });  // or an image reader's Update()
//
// or, where the values need not land in one buffer of the file's type, ReadVoxelData in place of
// the last step, for the files it reads. CheckImageFile makes the same checks in one call, for
// whoever holds a file before any reader; the two ways share every check.

/** The whole check of an image file of the formats above, without ITK: its header, its geometry
 *  and its voxel data (a compressed stream read to its end and its trailer checked). The format
 *  follows the file's name (an Analyze data file ".img" is checked through its ".hdr"); files of
 *  other formats pass. */
std::string CheckImageFile(const std::string & path, FileOrigin origin = FileOrigin::OwnDisk);

/** Whether the header of the file that `io` is to read (its file name set) is usable, as
 *  CheckImageFile judges it: its fields, its geometry, and whether the voxel data it promises can
 *  lie in the file. Reads only the header and the size of the file, so a header that promises
 *  terabytes is refused at once. */
std::string CheckImageHeader(const itk::ImageIOBase & io, FileOrigin origin = FileOrigin::OwnDisk);

/** Whether the origin, spacing and direction that `io` has read (after ReadImageInformation) are
 *  finite, and, for the formats above, the direction orthonormal. */
std::string CheckImageGeometry(const itk::ImageIOBase & io);

/** Runs `readVoxels` (which reads the voxels of the file of `io`) and, meanwhile on a second
 *  thread, decompresses the file's compressed voxel data through to its end and checks its
 *  trailer, where the format's reader would read a short or damaged stream without saying so
 *  (NIfTI .nii.gz, gzip NRRD). For compressed MetaImage, whose reader prints lines of its own on a
 *  damaged stream, the check comes first and the voxels are read only when it passes. Returns the
 *  reason the voxels read must not be used, or an empty text. An exception of `readVoxels` passes
 *  on once the check has ended. */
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
