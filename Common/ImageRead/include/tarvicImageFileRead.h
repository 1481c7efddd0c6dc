#ifndef tarvicImageFileRead_h
#define tarvicImageFileRead_h

#include "tarvicFileOrigin.h"

#include <itkImageIOBase.h>

#include <functional>
#include <string>

namespace tarvic
{

// The one road from an image file's name to checked data, which every image reader of the project
// takes (the programs' readers in tolvImageFiles.h, the workbench's image reader), so that a check
// added here protects them all:
//
//   std::string refusal;
//   itk::ImageIOBase::Pointer io = OpenImageFile(path, origin, refusal); // null: refused
//   ... what the reader itself needs of the grid, and its buffer ...
//   refusal = ReadImageVoxels(*io, [&] { io->Read(buffer); });         // or an ITK reader's Update()
//
// or, where the values need not land in one buffer of the file's type, tarvic::ReadVoxelData
// (tarvicImageFileCheck.h) for the files it reads. Refusals name the place and the problem, not
// the file: the reader adds its name.

/** Opens an image file to read, in the order the checks must come:
 *  - a DICOM file (by its name or preamble: tarvic::KindOfCheckedFile) is walked before GDCM sees
 *    it (tarvic::CheckFileAs, as a DICOM file), since GDCM aborts on some damage;
 *  - its reader is chosen: ours for NIfTI-2 files (tarvicNifti2ImageIO.h) and for NIfTI-1 files
 *    (tarvicNifti1ImageIO.h: ITK's, with the format's rule for a slope of 0), otherwise ITK's, of
 *    the common formats first and of every other format ITK reads when none of those takes the file
 *    (tarvicImageFormats.h); a file that only GDCM recognises is walked then;
 *  - its header is checked before the reader reads it or allocates anything
 *    (tarvic::CheckImageHeader), and a header from the archive names only data files inside its
 *    own folder (FileOrigin::Archive);
 *  - its information is read, and its geometry is finite and, for the checked formats,
 *    orthonormal (tarvic::CheckImageGeometry).
 *  Returns the reader with the file's information read, or null with `refusal`: the reason,
 *  an ITK failure included, on one line. */
itk::ImageIOBase::Pointer OpenImageFile(const std::string & path, FileOrigin origin, std::string & refusal);

/** Whether a reader of this road takes the file (judged by its content, as OpenImageFile chooses). */
bool CanOpenImageFile(const std::string & path);

/** Runs `read`, which reads the voxels of the file that `io` (from OpenImageFile) was opened on,
 *  while the file's compressed voxel data is checked through to its end
 *  (tarvic::ReadVoxelsChecked). Returns why the voxels read must not be used (the file is cut
 *  short or damaged, or the reader failed with an ITK exception), on one line, or an empty text. */
std::string ReadImageVoxels(const itk::ImageIOBase & io, const std::function<void()> & read);

} // namespace tarvic

#endif
