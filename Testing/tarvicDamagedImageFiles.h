#ifndef tarvicDamagedImageFiles_h
#define tarvicDamagedImageFiles_h

#include "tarvicMaskFixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tarvic::testing
{

/** One image file of a table of cases. */
struct ImageFileCase
{
  std::string name; // what the case is, for failure messages ("nii.gz cut at 60%")
  std::filesystem::path path;
  bool compressed = false; // the voxels are a compressed stream
};

/** The mask of `spec` written as `stem` in every single-file format the image readers check by
 *  their headers: NIfTI (.nii, .nii.gz), NRRD raw and gzip, MetaImage raw and compressed. */
std::vector<ImageFileCase> WriteMaskInEachFormat(const MaskSpec & spec, const std::filesystem::path & folder,
                                                 const std::string & stem);

/** Copies of each file cut short, beside it: at 30%, 60% and 90% of its length, and near its end
 *  (one byte short of it for raw voxels, into the last compressed block for compressed ones). */
std::vector<ImageFileCase> WriteTruncatedCopies(const std::vector<ImageFileCase> & files);

/** What a damaged NIfTI header says. */
enum class NiftiDamage
{
  NaNOrientation,       ///< its affine transform (sform) holds a NaN
  PromisesTooManyVoxels ///< its dimensions are 1200^3, far more voxels than the file holds
};

/** The mask of `spec` as an uncompressed NIfTI file (".nii") whose header is then damaged. */
void WriteDamagedNifti(const MaskSpec & spec, NiftiDamage damage, const std::filesystem::path & path);

/** An image file that every program reading masks or labels refuses, with a piece of the reason
 *  the programs give for it. */
struct RefusedImageCase
{
  std::string name; // "spacing 1e-30"
  std::filesystem::path path;
  std::string reason;
};

/** A small mask (value 1 on 0) written with grids no scan has, one file each: no voxels along an
 *  axis (MetaImage and NIfTI), a NIfTI dimension of -4, and spacings of 1e-30, 1e30 and -1 mm and
 *  of 5e-5 and 101 mm, just beyond the range of a scan (tolvPhysicalRange.h); 1e30 mm lies beyond
 *  any image, and the file checks refuse it themselves, as they refuse no voxels along an axis. A
 *  grid of one voxel is left to the programs that need more (it is a grid, if a small one). */
std::vector<RefusedImageCase> WriteUnusableGrids(const std::filesystem::path & folder);

/** Masks of real voxels whose object holds a value that is no whole number, one file each: 0.5
 *  (.nii.gz), 1.5 (.nrrd), NaN (.mha) and infinity (.nii), on a background of 0. */
std::vector<RefusedImageCase> WriteFractionalMasks(const std::filesystem::path & folder);

/** `WriteMaskInEachFormat` then `WriteTruncatedCopies`: the truncated copies of a small mask in
 *  every format, the table that every program reading images is tested with. */
std::vector<ImageFileCase> WriteTruncatedMasks(const std::filesystem::path & folder);

/** Copies of a small mask in every format, each with one damage of a kind that mutating real
 *  files found to crash, hang or mislead the image libraries, which the file checks refuse before
 *  any library reads the file: text header fields of a thousand characters (NRRD) or of 300
 *  (MetaImage's Comment); a TransformMatrix entry of 1e308; a space direction of 1e155; gzip and
 *  zlib streams whose trailer is cut short; compressed MetaImage voxels without the
 *  CompressedDataSize its reader needs; numbers written in hexadecimal; a carriage return
 *  inside an NRRD line; and damaged fields of
 *  the binary NIfTI header (vox_offset, datatype, bitpix, dim[0], the transforms, scl_slope,
 *  magic, a negative pixdim), among them an sform offset of 1.7e38 on which ITK's reader never
 *  ended; NRRD voxels written as text of a thousand letters (which overflowed the library's buffer)
 *  or a uchar 300 (read as 44); NRRD spacings of an axis of space nan or none (read as 1 mm);
 *  MetaImage HeaderSize lines and BinaryData = False over the header's own binary or compressed
 *  voxels (read from elsewhere, or as 0). `reason` is a piece of the checks' reason, which names
 *  the line or byte. */
std::vector<RefusedImageCase> WriteDamagedHeaders(const std::filesystem::path & folder);

} // namespace tarvic::testing

#endif
