/*
 * Fills a folder with the files that runs later damage, each under a subfolder named for its
 * format; that subfolder name is what ties a file to its format. Small shapes are built in memory
 * once and written in several encodings, so the seeds of one family hold the same content in
 * different bytes. Masks come first within their family, because the NIfTI-2 seeds are converted
 * from NIfTI-1 files already on disk. The writers and the DICOM rewrite here throw when a file
 * cannot be written, while a real file that is absent is passed over.
 */
#include "tarvicSeedFiles.h"

#include "tarvicDicomSeries.h"
#include "tarvicGridFixture.h"
#include "tarvicMaskFixture.h"
#include "tarvicMeshFixture.h"
#include "tarvicNifti2Copy.h"
#include "tarvicProgramRunner.h"

#include <gdcmFileExplicitFilter.h>
#include <gdcmReader.h>
#include <gdcmWriter.h>
#include <vtkPolyData.h>
#include <vtkPolyDataWriter.h>
#include <vtkSTLWriter.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridWriter.h>
#include <vtkXMLUnstructuredGridWriter.h>

#include <cmath>
#include <stdexcept>

namespace fs = std::filesystem;

namespace tarvic::testing
{
namespace
{

// Creates the folder on demand. An existing one is no error, so several seeds can ask for the same
// format in turn.
fs::path FormatFolder(const fs::path & folder, const std::string & format)
{
  const fs::path path = folder / format;
  fs::create_directories(path);
  return path;
}

void WriteMasks(const fs::path & folder)
{
  MaskSpec plain;
  plain.size = { 12, 10, 8 };
  plain.spacing = { 1.5, 1.25, 2.0 };
  plain.origin = { -5.0, 3.0, 7.0 };
  plain.radii = { 6.0, 5.0, 5.0 };
  MaskSpec turned;
  turned.size = { 9, 11, 7 };
  turned.spacing = { 0.8, 0.8, 1.5 };
  turned.radii = { 3.0, 3.5, 4.0 };
  // A turn of 30 degrees in the plane of the first two axes: cos is about 0.866 and sin 0.5, so
  // the first two rows are (0.866, -0.5, 0) and (0.5, 0.866, 0). The rows stay of unit length and
  // at right angles, as a direction matrix needs.
  const double a = 30.0 * M_PI / 180.0;
  turned.direction = { std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1 };
  // The pixel type also picks the file name below: unsigned short gives "turned-mask". Were both
  // masks of this type, they would take the same name in each folder.
  turned.pixel = MaskPixel::UnsignedShort;
  // The two NRRD entries share an extension, as do the two MetaImage ones; only the folder and the
  // compressed flag tell them apart.
  const struct
  {
    const char * format;
    const char * extension;
    bool compressed;
  } formats[] = { { "nifti", ".nii", false },     { "nifti-gz", ".nii.gz", true },    { "nrrd-raw", ".nrrd", false },
                  { "nrrd-gzip", ".nrrd", true }, { "metaimage-raw", ".mha", false }, { "metaimage-zlib", ".mha", true } };
  for (const auto & format : formats)
  {
    // Each spec is taken by value, so setting its compression for one format leaves the two masks
    // above as they were.
    for (MaskSpec spec : { plain, turned })
    {
      spec.compressed = format.compressed;
      WriteMask(spec, FormatFolder(folder, format.format) /
                        ((spec.pixel == MaskPixel::UnsignedShort ? "turned-mask" : "mask") + std::string(format.extension)));
    }
  }
  // NIfTI-2: the NIfTI-1 seeds, field by field.
  for (const char * mask : { "mask", "turned-mask" })
  {
    // This path must match the folder and names the loop above wrote, and that loop must have run
    // first.
    const fs::path nifti1 = folder / "nifti" / (std::string(mask) + ".nii");
    WriteNifti2Copy(nifti1, FormatFolder(folder, "nifti2") / (std::string(mask) + ".nii"));
    WriteNifti2Copy(nifti1, FormatFolder(folder, "nifti2-gz") / (std::string(mask) + ".nii.gz"));
  }
}

// Writes `data` with a VTK writer named by the caller. `set` gets the writer after its input and
// file name are in place and just before writing, so it can choose the encoding. Callers pass a
// raw pointer, since `TData *` cannot be deduced from a smart pointer.
template <typename TWriter, typename TData, typename TSet>
void Write(TData * data, const fs::path & path, TSet set)
{
  auto writer = vtkSmartPointer<TWriter>::New();
  writer->SetInputData(data);
  writer->SetFileName(path.string().c_str());
  set(writer);
  // VTK writers return 1 on success and do not throw, so without this test a failed write would
  // leave a missing or partial seed unnoticed.
  if (writer->Write() != 1)
  {
    throw std::runtime_error("cannot write " + path.string());
  }
}

void WriteSurfaces(const fs::path & folder)
{
  // One subdivision of an icosahedron adds a point on each of its 30 edges to its 12 corners,
  // which gives the 42 points.
  const vtkSmartPointer<vtkPolyData> sphere = MakeIcosphere(1, 10.0, { 1.0, 2.0, 3.0 });
  WriteMesh(sphere, FormatFolder(folder, "stl-binary") / "sphere.stl");
  WriteMesh(sphere, FormatFolder(folder, "obj") / "sphere.obj");
  WriteMesh(sphere, FormatFolder(folder, "vtk-polydata-binary") / "sphere.vtk");
  Write<vtkSTLWriter>(sphere.GetPointer(), FormatFolder(folder, "stl-text") / "sphere.stl",
                      [](vtkSTLWriter * w) { w->SetFileTypeToASCII(); });
  Write<vtkPolyDataWriter>(sphere.GetPointer(), FormatFolder(folder, "vtk-polydata-text") / "sphere.vtk",
                           [](vtkPolyDataWriter * w) {
                             w->SetFileTypeToASCII();
                             // Legacy version 4.2 keeps cells as one list of counts and point ids;
                             // the newer 5.1 layout splits them into offsets and connectivity.
                             w->SetFileVersion(42);
                           });
}

void WriteVolumeMeshes(const fs::path & folder)
{
  const vtkSmartPointer<vtkUnstructuredGrid> ball = TetrahedraliseSurface(MakeIcosphere(1, 10.0), 42);
  using XmlWriter = vtkXMLUnstructuredGridWriter;
  Write<XmlWriter>(ball.GetPointer(), FormatFolder(folder, "vtu-text") / "ball.vtu",
                   [](XmlWriter * w) { w->SetDataModeToAscii(); });
  Write<XmlWriter>(ball.GetPointer(), FormatFolder(folder, "vtu-raw") / "ball.vtu", [](XmlWriter * w) {
    w->SetDataModeToAppended();
    // Base 64 and compression are this writer's defaults for appended data. Both must be off for
    // the arrays to lie in the file as plain bytes after the XML.
    w->EncodeAppendedDataOff();
    w->SetCompressorTypeToNone();
  });
  // As the workbench writes it: appended, compressed and in base 64.
  Write<XmlWriter>(ball.GetPointer(), FormatFolder(folder, "vtu-encoded") / "ball.vtu",
                   [](XmlWriter * w) { w->SetDataModeToAppended(); });
  using LegacyWriter = vtkUnstructuredGridWriter;
  Write<LegacyWriter>(ball.GetPointer(), FormatFolder(folder, "vtk-grid-text") / "ball.vtk", [](LegacyWriter * w) {
    w->SetFileTypeToASCII();
    w->SetFileVersion(42);
  });
  Write<LegacyWriter>(ball.GetPointer(), FormatFolder(folder, "vtk-grid-binary") / "ball.vtk", [](LegacyWriter * w) {
    w->SetFileTypeToBinary();
    w->SetFileVersion(42);
  });
}

/** Rewrites a DICOM file in explicit VR little endian, each element with its dictionary VR, as
 *  most scanners write them (the fixture writes implicit VR, whose elements name no VR to damage). */
void MakeExplicitVr(const fs::path & path)
{
  // The file is replaced in place: read, changed in memory, then written to the same path. The
  // filter, the header and the writer all work on the one file object the reader holds.
  gdcm::Reader reader;
  reader.SetFileName(path.string().c_str());
  if (!reader.Read())
  {
    throw std::runtime_error("cannot read " + path.string());
  }
  gdcm::FileExplicitFilter explicitVr;
  explicitVr.SetFile(reader.GetFile());
  if (!explicitVr.Change())
  {
    throw std::runtime_error("cannot give the elements of " + path.string() + " their VRs");
  }
  gdcm::FileMetaInformation & meta = reader.GetFile().GetHeader();
  // The old header still names the transfer syntax the file was read in. It must give way to the
  // explicit one, or the header would not match the elements the filter changed.
  meta.Clear();
  meta.SetDataSetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
  gdcm::Writer writer;
  writer.SetFile(reader.GetFile());
  writer.SetFileName(path.string().c_str());
  if (!writer.Write())
  {
    throw std::runtime_error("cannot write " + path.string());
  }
}

// Writes a series and a lone slice, each in implicit and in explicit VR. The specs are reused with
// a new series UID for each later write, so that the results do not pass for parts of one series.
void WriteDicom(const fs::path & folder)
{
  DicomSeriesSpec series;
  WriteDicomSeries(series, FormatFolder(folder, "dicom-series") / "head-ct");
  DicomSeriesSpec slice;
  slice.slices = 1;
  slice.seriesUid = "1.2.826.0.1.3680043.9.7433.1.2";
  // The slice number is ignored, which works only because this spec has a single slice; more would
  // all take one name.
  slice.fileName = [](unsigned int) { return std::string("head-ct-slice.dcm"); };
  WriteDicomSeries(slice, FormatFolder(folder, "dicom"));
  // The same in explicit VR, where an element's VR can disagree with the dictionary.
  series.seriesUid = "1.2.826.0.1.3680043.9.7433.1.3";
  for (const fs::path & path : WriteDicomSeries(series, FormatFolder(folder, "dicom-series") / "head-ct-explicit"))
  {
    MakeExplicitVr(path);
  }
  slice.seriesUid = "1.2.826.0.1.3680043.9.7433.1.4";
  // Both lone slices lie in the same folder, so this one needs a name of its own or it would
  // replace the implicit one.
  slice.fileName = [](unsigned int) { return std::string("head-ct-slice-explicit.dcm"); };
  MakeExplicitVr(WriteDicomSeries(slice, FormatFolder(folder, "dicom")).front());
}

/** Small real files of the shared data, where it is present. */
void CopyRealFiles(const fs::path & folder)
{
  const fs::path data = SharedDataDir();
  const struct
  {
    const char * format;
    const char * file;
  } files[] = { { "nrrd-gzip", "pyradiomics/breast1_label.nrrd" },
                { "nrrd-gzip", "pyradiomics/prostate_phantom_subvolume-label.nrrd" },
                { "nifti-gz", "totalsegmentator/head_small_ct/example_seg_roi_subset.nii.gz" },
                { "vtk-polydata-binary", "statismo/hand_polydata/hand-0.vtk" } };
  for (const auto & file : files)
  {
    const fs::path source = data / file.file;
    if (fs::is_regular_file(source))
    {
      // The prefix keeps real files apart from generated ones, but also places them between "mask"
      // and "turned-mask" in name order. With both real files in "nrrd-gzip", the turned mask
      // moves from index 1 to index 3, so a run number may choose another seed where the shared
      // data is present.
      const fs::path target = FormatFolder(folder, file.format) / ("real-" + source.filename().string());
      fs::copy_file(source, target, fs::copy_options::overwrite_existing);
      // Copying a file can carry over its permissions. A read-only source would leave a copy that
      // the next overwrite could not open, so the owner's rights are added.
      fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    }
  }
}

} // namespace

void WriteSeedFiles(const fs::path & folder)
{
  WriteMasks(folder);
  WriteSurfaces(folder);
  WriteVolumeMeshes(folder);
  WriteDicom(folder);
  CopyRealFiles(folder);
}

} // namespace tarvic::testing
