#ifndef tarvicMaskFixture_h
#define tarvicMaskFixture_h

#include <array>
#include <cstddef>
#include <filesystem>

namespace tarvic::testing
{

enum class MaskShape
{
  Sphere,
  Ellipsoid,
  Box
};
enum class MaskPixel
{
  UnsignedChar,
  UnsignedShort,
  Float
};

/** A binary mask on a 3-D grid: an object of one value on a background of 0. The object is given in
 *  physical space (centre, semi-axes or box half-sizes along its own axes), so it stays the same
 *  object whatever the grid's spacing, origin and direction. */
struct MaskSpec
{
  MaskShape shape = MaskShape::Ellipsoid;
  std::array<unsigned, 3> size{ 64, 64, 64 };
  std::array<double, 3> spacing{ 1, 1, 1 };
  std::array<double, 3> origin{ 0, 0, 0 };
  std::array<double, 9> direction{ 1, 0, 0, 0, 1, 0, 0, 0, 1 }; // row-major, columns are the grid axes
  bool centerGiven = false;                                     // otherwise the grid's centre
  std::array<double, 3> center{ 0, 0, 0 };
  std::array<double, 3> radii{ 20, 20, 20 };               // sphere uses radii[0]
  std::array<double, 9> axes{ 1, 0, 0, 0, 1, 0, 0, 0, 1 }; // row-major rotation: rows are the object's axes
  double value = 1;
  MaskPixel pixel = MaskPixel::UnsignedChar;
  bool compressed = true; // compressed where the format allows it (.nrrd gzip, .mha zlib; .nii.gz always)

  /** Physical centre of the object. */
  std::array<double, 3> Center() const;
  /** Physical position of the centre of voxel (i, j, k). */
  std::array<double, 3> VoxelCentre(unsigned i, unsigned j, unsigned k) const;
  /** Whether a physical point lies in the object. */
  bool Inside(const std::array<double, 3> & point) const;
  /** Number of object voxels. */
  std::size_t CountObjectVoxels() const;
  /** Volume of one voxel. */
  double VoxelVolume() const { return spacing[0] * spacing[1] * spacing[2]; }
};

/** Writes the mask with ITK; the format follows the extension (.nii.gz, .nii, .nrrd, .mha ...). */
void WriteMask(const MaskSpec & spec, const std::filesystem::path & path);

} // namespace tarvic::testing

#endif
