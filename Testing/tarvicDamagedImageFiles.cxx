#include "tarvicDamagedImageFiles.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace tarvic::testing
{
namespace
{

std::string ReadBytes(const std::filesystem::path & path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path & path, const std::string & bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out)
  {
    throw std::runtime_error("cannot write " + path.string());
  }
}

/** The file name's extension, ".nii.gz" counting as one. */
std::string Extension(const std::filesystem::path & path)
{
  const std::string name = path.filename().string();
  const auto dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

} // namespace

std::vector<ImageFileCase> WriteMaskInEachFormat(const MaskSpec & spec, const std::filesystem::path & folder,
                                                 const std::string & stem)
{
  struct Format
  {
    const char * name;
    const char * extension;
    bool compressed;
  };
  const Format formats[] = { { "nii", ".nii", false },           { "nii.gz", ".nii.gz", true },
                             { "raw nrrd", "-raw.nrrd", false }, { "gzip nrrd", "-gzip.nrrd", true },
                             { "raw mha", "-raw.mha", false },   { "compressed mha", "-zlib.mha", true } };
  std::vector<ImageFileCase> files;
  for (const Format & format : formats)
  {
    MaskSpec written = spec;
    written.compressed = format.compressed;
    const std::filesystem::path path = folder / (stem + format.extension);
    WriteMask(written, path);
    files.push_back({ format.name, path, format.compressed });
  }
  return files;
}

std::vector<ImageFileCase> WriteTruncatedCopies(const std::vector<ImageFileCase> & files)
{
  std::vector<ImageFileCase> copies;
  for (const ImageFileCase & file : files)
  {
    const std::string bytes = ReadBytes(file.path);
    // A gzip stream ends in 8 bytes of check sums: 12 short cuts into the last compressed block.
    const std::size_t nearEnd = bytes.size() - (file.compressed ? 12 : 1);
    const struct
    {
      const char * label;
      std::size_t length;
    } cuts[] = { { "30%", bytes.size() * 3 / 10 },
                 { "60%", bytes.size() * 6 / 10 },
                 { "90%", bytes.size() * 9 / 10 },
                 { "near its end", nearEnd } };
    const std::string extension = Extension(file.path);
    const std::string stem = file.path.filename().string().substr(0,
                                                                  file.path.filename().string().size() - extension.size());
    for (const auto & cut : cuts)
    {
      std::string label = cut.label;
      if (label.back() == '%')
      {
        label.pop_back();
      }
      else
      {
        label = "end";
      }
      const std::filesystem::path path = file.path.parent_path() / (stem + "-cut" + label + extension);
      WriteBytes(path, bytes.substr(0, cut.length));
      copies.push_back({ file.name + " cut at " + cut.label, path, file.compressed });
    }
  }
  return copies;
}

void WriteDamagedNifti(const MaskSpec & spec, NiftiDamage damage, const std::filesystem::path & path)
{
  WriteMask(spec, path);
  std::string bytes = ReadBytes(path);
  const auto put = [&bytes](std::size_t offset, auto value) { std::memcpy(&bytes[offset], &value, sizeof(value)); };
  switch (damage)
  {
    case NiftiDamage::NaNOrientation:
      put(254, std::int16_t(1));                         // sform_code
      put(284, std::numeric_limits<float>::quiet_NaN()); // srow_x[1]
      break;
    case NiftiDamage::PromisesTooManyVoxels:
      for (std::size_t offset : { 42, 44, 46 }) // dim[1], dim[2], dim[3]
      {
        put(offset, std::int16_t(1200));
      }
      break;
  }
  WriteBytes(path, bytes);
}

namespace
{

/** A MetaImage file of 8-bit voxels written by hand, so that its header can say what no image
 *  writer would write. `voxels` bytes of value 1 follow it. */
void WriteMetaImage(const std::filesystem::path & path, const std::string & dimSize, const std::string & spacing,
                    std::size_t voxels)
{
  WriteBytes(path, "ObjectType = Image\nNDims = 3\nBinaryData = True\nBinaryDataByteOrderMSB = False\n"
                   "DimSize = " +
                     dimSize + "\nElementSpacing = " + spacing + "\nElementType = MET_UCHAR\nElementDataFile = LOCAL\n" +
                     std::string(voxels, '\1'));
}

} // namespace

std::vector<RefusedImageCase> WriteUnusableGrids(const std::filesystem::path & folder)
{
  MaskSpec spec;
  spec.shape = MaskShape::Box;
  spec.size = { 6, 6, 6 };
  spec.radii = { 1.5, 1.5, 1.5 };
  const auto nifti = [&](const std::string & name, std::size_t offset, auto value) {
    const std::filesystem::path path = folder / (name + ".nii");
    WriteMask(spec, path);
    std::string bytes = ReadBytes(path);
    std::memcpy(&bytes[offset], &value, sizeof(value));
    WriteBytes(path, bytes);
    return path;
  };
  std::vector<RefusedImageCase> cases;
  cases.push_back({ "no voxels along x (mha)", folder / "empty.mha", "it holds no voxels (its size is 0 x 4 x 4)" });
  WriteMetaImage(cases.back().path, "0 4 4", "1 1 1", 0);
  cases.push_back({ "no voxels along y (nii)", nifti("empty", 44, std::int16_t(0)),
                    "its header gives 0 voxels along its axis 2 (dim[2])" });
  cases.push_back({ "a dimension of -4 (nii)", nifti("negative", 42, std::int16_t(-4)),
                    "its header gives -4 voxels along its axis 1 (dim[1])" });
  const struct
  {
    const char * name;
    const char * written; // in the header
    const char * read;    // in the reason
  } spacings[] = { { "tiny", "1e-30", "1e-30" },
                   { "huge", "1e30", "1e+30" },
                   { "negative", "-1", "-1" },
                   { "finer-than-a-scan", "5e-05", "5e-05" }, // just beyond the ends of the range
                   { "coarser-than-a-scan", "101", "101" } };
  for (const auto & spacing : spacings)
  {
    cases.push_back({ std::string("spacing ") + spacing.written, folder / ("spacing-" + std::string(spacing.name) + ".mha"),
                      std::string("its voxel spacing of ") + spacing.read + " x 1 x 1 mm lies outside the voxel sizes" });
    WriteMetaImage(cases.back().path, "4 4 4", std::string(spacing.written) + " 1 1", 64);
  }
  return cases;
}

std::vector<RefusedImageCase> WriteFractionalMasks(const std::filesystem::path & folder)
{
  MaskSpec spec;
  spec.shape = MaskShape::Sphere;
  spec.size = { 16, 16, 16 };
  spec.radii = { 5, 5, 5 };
  spec.pixel = MaskPixel::Float;
  const struct
  {
    const char * name;
    double value;
    const char * file;
    const char * shown;
  } fractions[] = { { "float 0.5", 0.5, "half.nii.gz", "0.5" },
                    { "float 1.5", 1.5, "one-and-a-half.nrrd", "1.5" },
                    { "float NaN", std::numeric_limits<double>::quiet_NaN(), "nan.mha", "nan" },
                    { "float infinity", std::numeric_limits<double>::infinity(), "infinite.nii", "inf" } };
  std::vector<RefusedImageCase> cases;
  for (const auto & fraction : fractions)
  {
    spec.value = fraction.value;
    cases.push_back({ fraction.name, folder / fraction.file,
                      std::string("it holds the value ") + fraction.shown + ", which is no whole number" });
    WriteMask(spec, cases.back().path);
  }
  return cases;
}

std::vector<ImageFileCase> WriteTruncatedMasks(const std::filesystem::path & folder)
{
  MaskSpec spec;
  spec.shape = MaskShape::Sphere;
  spec.size = { 24, 24, 24 };
  spec.radii = { 8, 8, 8 };
  return WriteTruncatedCopies(WriteMaskInEachFormat(spec, folder, "mask"));
}

} // namespace tarvic::testing
