#ifndef tolvImageFiles_h
#define tolvImageFiles_h

#include <itkImage.h>
#include <itkImageIOBase.h>

#include <functional>
#include <string>

namespace tolv
{

/** What a program needs of the grid of an image it reads. */
enum class ImageGridNeed
{
  /** A 3-D image; further dimensions are allowed when they hold one voxel each (no program
   *  chooses a volume out of a series). */
  Volume,
  /** A 3-D image with at least two voxels along every axis, so that a surface can be made of its
   *  object or laid into it. */
  SolidVolume
};

/** Opens an image file to read: the file exists, it passes the project's one road from a file
 *  name to checked data (tarvic::OpenImageFile: the DICOM walk, the reader that recognises it, its
 *  header checked before anything is allocated, its information read, its geometry finite), it
 *  holds one value per voxel, it has voxels of a size a scan can have (tolvImageGeometry.h) and its
 *  grid is what `need` asks. Returns the image IO with its information read, or null with `reason`
 *  (without the file name). */
itk::ImageIOBase::Pointer OpenImageFile(const std::string & fileName, ImageGridNeed need, std::string & reason);

/** Runs `read`, which reads the voxels of the file that `io` was opened on, while the file's
 *  compressed voxel data is checked through to its end (tarvic::ReadImageVoxels). Returns false
 *  with `reason` when the voxels must not be used (the file is cut short or damaged, or the
 *  reader failed with an ITK exception). */
bool ReadImageVoxels(const itk::ImageIOBase & io, const std::function<void()> & read, std::string & reason);

/** Reads the voxels of one value of a 3-D image of one value per voxel, of any scalar pixel type
 *  (8 to 64 bits, integer or real) in any format ITK reads, onto its own grid (NIfTI files straight
 *  from their data, without an image of their stored type: tarvic::ReadVoxelData): a voxel whose stored
 *  value equals `objectValue` (compared in the file's own type: 1.5 and 65537 are not 1) becomes
 *  `objectValue`, every other voxel a background value (0, or 1 when `objectValue` is 0). Returns
 *  false and fills `reason` (without the file name) when the file cannot be opened as `need` asks
 *  (OpenImageFile), its voxels cannot be read whole (ReadImageVoxels), or a voxel holds a value
 *  that is no whole number (a mask of 0.5 is refused, not read as background). Built for 8-bit and
 *  16-bit images. */
template <typename TImage>
bool ReadValueMask(const std::string & fileName, ImageGridNeed need, typename TImage::PixelType objectValue,
                   typename TImage::Pointer & image, std::string & reason);

} // namespace tolv

#endif
