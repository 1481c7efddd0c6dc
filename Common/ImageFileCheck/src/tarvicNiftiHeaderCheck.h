#ifndef tarvicNiftiHeaderCheck_h
#define tarvicNiftiHeaderCheck_h

#include "tarvicHeaderBytes.h"
#include "tarvicVoxelDataLayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvic
{
namespace imagecheck
{

constexpr std::size_t Nifti1HeaderSize = 348;
constexpr std::size_t Nifti2HeaderSize = 540;
/** The extension flag's 4 bytes follow the header; the voxels of a .nii file come after them. */
constexpr std::size_t ExtensionFlagSize = 4;
/** Where each field the checks read lies in the header of one version of the format. */
struct FieldOffsets
{
  std::size_t dim;       // dim[0..7]
  std::size_t dimBytes;  // 2 (NIfTI-1) or 8 (NIfTI-2)
  std::size_t datatype;  // int16 in both
  std::size_t bitpix;    // int16 in both
  std::size_t pixdim;    // pixdim[0..7]
  std::size_t realBytes; // 4 (float) or 8 (double)
  std::size_t voxOffset;
  bool wholeVoxOffset; // an int64 (NIfTI-2) rather than a float (NIfTI-1)
  std::size_t sclSlope;
  std::size_t sclInter;
  std::size_t qformCode;
  std::size_t sformCode;
  std::size_t codeBytes; // 2 or 4
  std::size_t quatern;   // quatern_b, c, d, qoffset_x, y, z
  std::size_t srow;      // srow_x, srow_y, srow_z
  std::size_t headerSize;
};

constexpr FieldOffsets Nifti1 = { 40, 2, 70, 72, 76, 4, 108, false, 112, 116, 252, 254, 2, 256, 280, Nifti1HeaderSize };
constexpr FieldOffsets Nifti2 = { 16, 8, 12, 14, 104, 8, 168, true, 176, 184, 344, 348, 4, 352, 400, Nifti2HeaderSize };

/** "byte 108 (vox_offset): " */
std::string BytePlace(std::size_t offset, const std::string & field);

/** The checks of a NIfTI-1, NIfTI-2 or Analyze header, field by field, against what the format's
 *  library and ITK's reader make of each: the dimensions, the voxel type and its bits, the voxel
 *  spacing, the scaling, the transforms and their codes, and where the voxels begin. */
class NiftiHeaderCheck
{
public:
  NiftiHeaderCheck(const std::vector<unsigned char> & bytes, bool swap, const FieldOffsets & at, bool nifti)
    : m_H(bytes, swap)
    , m_At(at)
    , m_Nifti(nifti)
  {
  }

  /** The reason the header cannot be read as it is meant, or empty; sizes and offsets in
   *  `layout` (bytes, valueBytes, start) once it can. */
  std::string Check(VoxelDataLayout & layout, bool single, bool & plainValues);

  /** Whether the header's affine transform (sform) can give the image its orientation: its code is
   *  set, and its axes are perpendicular and as long as the voxel spacing. */
  bool SformUsable();

private:
  std::string Dimensions(std::uint64_t & voxels);
  std::string Spacing();
  std::string Scaling(int datatype);
  std::string Orientation();
  std::string Subnormal();
  std::string SformProblem(bool & fatal);
  std::string QformProblem();
  std::size_t Dim(std::size_t i) const { return m_At.dim + m_At.dimBytes * i; }
  std::size_t Pixdim(std::size_t i) const { return m_At.pixdim + m_At.realBytes * i; }
  double Real(std::size_t offset) const { return m_H.Real(offset, m_At.realBytes); }

  HeaderBytes m_H;
  const FieldOffsets & m_At;
  bool m_Nifti;
  std::int64_t m_Rank = 0;
};

/** The fields of a NIfTI-1 or NIfTI-2 header (or an Analyze one) that place, size and scale its
 *  voxels, as numbers of this machine, whatever the header's byte order. */
struct NiftiHeaderFields
{
  bool nifti2 = false; ///< a NIfTI-2 header (540 bytes), not a NIfTI-1 or Analyze one (348 bytes)
  bool nifti = false;  ///< a NIfTI header (of either version), not an Analyze one
  bool swap = false;   ///< stored in the byte order opposite to this machine's
  std::int64_t dim[8] = {};
  double pixdim[8] = {};
  int datatype = 0;
  double sclSlope = 0.0;
  double sclInter = 0.0;
  std::int64_t qformCode = 0;
  std::int64_t sformCode = 0;
  double quatern[6] = {};   ///< quatern_b, c, d, qoffset_x, y, z
  double srow[12] = {};     ///< srow_x, srow_y, srow_z
  bool sformUsable = false; ///< NiftiHeaderCheck::SformUsable
};

/** Reads the fields of the header of `path` (a .nii, .nii.gz or .hdr file; an .img file through
 *  its .hdr); false when it holds no NIfTI or Analyze header. The fields are not checked: read them
 *  of a header that ReadNiftiLayout passed. */
bool ReadNiftiHeaderFields(const std::string & path, NiftiHeaderFields & fields);

} // namespace imagecheck
} // namespace tarvic

#endif
