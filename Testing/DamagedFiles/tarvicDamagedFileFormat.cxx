/*
 * Holds the fixed table of formats that the damaged-file runs work through, and looks up an entry
 * by its name. The harness takes the whole table when no formats are asked for, and uses the names
 * as folder names too.
 */
#include "tarvicDamagedFileFormat.h"

namespace tarvic::testing
{

const std::vector<DamagedFileFormat> & DamagedFileFormats()
{
  using F = FileFamily;
  using L = FileLayout;
  using C = FileCompression;
  // Built at the first call and kept until the program ends, so references and pointers into it
  // stay valid. A name must be unique and fit for a folder; extensions are not unique, as the four
  // .vtk entries show.
  static const std::vector<DamagedFileFormat> formats = {
    { "nifti", ".nii", F::Image, L::Nifti, C::None },
    { "nifti-gz", ".nii.gz", F::Image, L::Nifti, C::WholeFileGzip },
    { "nifti2", ".nii", F::Image, L::Nifti2, C::None },
    { "nifti2-gz", ".nii.gz", F::Image, L::Nifti2, C::WholeFileGzip },
    { "nrrd-raw", ".nrrd", F::Image, L::Nrrd, C::None },
    { "nrrd-gzip", ".nrrd", F::Image, L::Nrrd, C::GzipAfterHeader },
    { "metaimage-raw", ".mha", F::Image, L::MetaImage, C::None },
    { "metaimage-zlib", ".mha", F::Image, L::MetaImage, C::ZlibAfterHeader },
    { "stl-binary", ".stl", F::Surface, L::StlBinary, C::None },
    { "stl-text", ".stl", F::Surface, L::StlText, C::None },
    { "obj", ".obj", F::Surface, L::Obj, C::None },
    { "vtk-polydata-text", ".vtk", F::Surface, L::LegacyVtkText, C::None },
    { "vtk-polydata-binary", ".vtk", F::Surface, L::LegacyVtkBinary, C::None },
    { "vtu-text", ".vtu", F::VolumeMesh, L::VtuText, C::None },
    { "vtu-raw", ".vtu", F::VolumeMesh, L::VtuRaw, C::None },
    { "vtu-encoded", ".vtu", F::VolumeMesh, L::VtuEncoded, C::None },
    { "vtk-grid-text", ".vtk", F::VolumeMesh, L::LegacyVtkText, C::None },
    { "vtk-grid-binary", ".vtk", F::VolumeMesh, L::LegacyVtkBinary, C::None },
    { "dicom", ".dcm", F::Dicom, L::Dicom, C::None },
    { "dicom-series", ".dcm", F::DicomSeries, L::Dicom, C::None },
  };
  return formats;
}

// The match is exact, case included. The pointer leads into the table, so the caller must not free
// it.
const DamagedFileFormat * FindDamagedFileFormat(const std::string & name)
{
  for (const DamagedFileFormat & format : DamagedFileFormats())
  {
    if (format.name == name)
    {
      return &format;
    }
  }
  return nullptr;
}

} // namespace tarvic::testing
