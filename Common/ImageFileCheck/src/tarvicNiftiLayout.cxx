// The voxel data layout of NIfTI-1, NIfTI-2 and Analyze 7.5 files: one file (.nii, .nii.gz) or a
// header (.hdr) with its data file (.img, .img.gz).
#include "tarvicVoxelDataLayout.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

namespace tarvic
{
namespace
{

constexpr std::size_t Nifti1HeaderSize = 348;
constexpr std::size_t Nifti2HeaderSize = 540;

/** The first bytes of a file, through zlib so that a gzip file gives its decompressed bytes. */
std::vector<unsigned char> ReadLeadingBytes(const std::string & path, std::size_t count)
{
  std::vector<unsigned char> bytes(count);
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file)
  {
    return {};
  }
  const int read = gzread(file, bytes.data(), static_cast<unsigned>(count));
  gzclose(file);
  bytes.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  return bytes;
}

bool IsGzipFile(const std::string & path)
{
  unsigned char magic[2] = { 0, 0 };
  FILE * file = std::fopen(path.c_str(), "rb");
  if (!file)
  {
    return false;
  }
  const std::size_t read = std::fread(magic, 1, 2, file);
  std::fclose(file);
  return read == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
}

/** Reads numbers of a header in its own byte order. */
class HeaderBytes
{
public:
  HeaderBytes(const std::vector<unsigned char> & bytes, bool swap)
    : m_Bytes(bytes)
    , m_Swap(swap)
  {
  }

  template <typename T>
  T Get(std::size_t offset) const
  {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, m_Bytes.data() + offset, sizeof(T));
    if (m_Swap)
    {
      std::reverse(raw, raw + sizeof(T));
    }
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
  }

private:
  const std::vector<unsigned char> & m_Bytes;
  bool m_Swap;
};

template <typename T>
bool ReadsAs(const std::vector<unsigned char> & bytes, T wanted, bool swap)
{
  return HeaderBytes(bytes, swap).Get<T>(0) == wanted;
}

/** What the two NIfTI versions (and Analyze) have in common, read from either. */
struct NiftiHeader
{
  bool single = false; // "n+1" / "n+2": header and voxels in one file
  bool nifti = false;  // false: Analyze 7.5, whose transform fields mean other things
  std::vector<std::int64_t> dims;
  int bitsPerVoxel = 0;
  double voxOffset = 0;
  double slope = 0; // scl_slope and scl_inter: values are slope * stored + inter
  double inter = 0;
  bool swap = false;           // stored in the byte order opposite to this machine's
  std::vector<double> spacing; // pixdim[1..3]
  std::vector<double> qform;   // qfac, quaternion b c d, offsets x y z (when qform_code > 0)
  std::vector<double> sform;   // the three rows (when sform_code > 0)
  std::size_t headerSize = 0;
};

bool ParseNifti1(const std::vector<unsigned char> & bytes, bool swap, NiftiHeader & header)
{
  const HeaderBytes h(bytes, swap);
  const int rank = h.Get<std::int16_t>(40);
  if (rank < 1 || rank > 7)
  {
    return false;
  }
  for (int i = 1; i <= rank; ++i)
  {
    header.dims.push_back(h.Get<std::int16_t>(40 + 2 * static_cast<std::size_t>(i)));
  }
  header.bitsPerVoxel = h.Get<std::int16_t>(72);
  for (int i = 1; i <= std::min(rank, 3); ++i)
  {
    header.spacing.push_back(h.Get<float>(76 + 4 * static_cast<std::size_t>(i)));
  }
  header.voxOffset = h.Get<float>(108);
  header.slope = h.Get<float>(112);
  header.inter = h.Get<float>(116);
  header.swap = swap;
  const char * magic = reinterpret_cast<const char *>(bytes.data() + 344);
  header.nifti = std::memcmp(magic, "n+1", 4) == 0 || std::memcmp(magic, "ni1", 4) == 0;
  header.single = std::memcmp(magic, "n+1", 4) == 0;
  if (header.nifti && h.Get<std::int16_t>(252) > 0)
  {
    header.qform.push_back(h.Get<float>(76));
    for (std::size_t offset = 256; offset <= 276; offset += 4)
    {
      header.qform.push_back(h.Get<float>(offset));
    }
  }
  if (header.nifti && h.Get<std::int16_t>(254) > 0)
  {
    for (std::size_t offset = 280; offset < 328; offset += 4)
    {
      header.sform.push_back(h.Get<float>(offset));
    }
  }
  header.headerSize = Nifti1HeaderSize;
  return true;
}

bool ParseNifti2(const std::vector<unsigned char> & bytes, bool swap, NiftiHeader & header)
{
  const HeaderBytes h(bytes, swap);
  const std::int64_t rank = h.Get<std::int64_t>(16);
  if (rank < 1 || rank > 7)
  {
    return false;
  }
  for (std::int64_t i = 1; i <= rank; ++i)
  {
    header.dims.push_back(h.Get<std::int64_t>(16 + 8 * static_cast<std::size_t>(i)));
  }
  header.bitsPerVoxel = h.Get<std::int16_t>(14);
  for (std::int64_t i = 1; i <= std::min<std::int64_t>(rank, 3); ++i)
  {
    header.spacing.push_back(h.Get<double>(104 + 8 * static_cast<std::size_t>(i)));
  }
  header.voxOffset = static_cast<double>(h.Get<std::int64_t>(168));
  header.slope = h.Get<double>(176);
  header.inter = h.Get<double>(184);
  header.swap = swap;
  const char * magic = reinterpret_cast<const char *>(bytes.data() + 4);
  header.nifti = true;
  header.single = std::memcmp(magic, "n+2", 4) == 0;
  if (h.Get<std::int32_t>(344) > 0)
  {
    header.qform.push_back(h.Get<double>(104));
    for (std::size_t offset = 352; offset <= 392; offset += 8)
    {
      header.qform.push_back(h.Get<double>(offset));
    }
  }
  if (h.Get<std::int32_t>(348) > 0)
  {
    for (std::size_t offset = 400; offset < 496; offset += 8)
    {
      header.sform.push_back(h.Get<double>(offset));
    }
  }
  header.headerSize = Nifti2HeaderSize;
  return true;
}

bool AllFinite(const std::vector<double> & values)
{
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

std::string GeometryProblem(const NiftiHeader & header)
{
  if (!AllFinite(header.spacing))
  {
    std::ostringstream text;
    text << "its voxel spacing is not finite (";
    for (std::size_t i = 0; i < header.spacing.size(); ++i)
    {
      text << (i ? " x " : "") << header.spacing[i];
    }
    text << ")";
    return text.str();
  }
  if (!AllFinite(header.qform))
  {
    return "its orientation and origin (the quaternion transform of its header) hold a value that is not finite";
  }
  if (!AllFinite(header.sform))
  {
    return "its orientation and origin (the affine transform of its header) hold a value that is not finite";
  }
  return std::string();
}

/** Whether the values the file stores are the image's values: its scaling is none (a slope of 1
 *  and no intercept), and its data begins at a whole byte after the header and its extension flag. */
bool StoresPlainValues(const NiftiHeader & header)
{
  return header.nifti && header.single && header.slope == 1.0 && header.inter == 0.0 &&
         header.voxOffset >= static_cast<double>(header.headerSize + 4) && std::floor(header.voxOffset) == header.voxOffset;
}

bool EndsWith(const std::string & text, const std::string & end)
{
  return text.size() >= end.size() &&
         std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char a, char b) { return std::tolower(a) == b; });
}

/** The data file of a header file: "x.hdr" (or "x.hdr.gz") holds its voxels in "x.img" or
 *  "x.img.gz", the extension in the header's own letter case. Empty when there is none. */
std::string DataFileOfHeader(const std::string & path)
{
  std::string stem = path;
  if (EndsWith(stem, ".gz"))
  {
    stem.erase(stem.size() - 3);
  }
  if (!EndsWith(stem, ".hdr"))
  {
    return std::string();
  }
  static const char from[] = "hdr";
  static const char to[] = "img";
  for (std::size_t k = 0; k < 3; ++k)
  {
    char & c = stem[stem.size() - 3 + k];
    const bool upper = c != from[k];
    c = upper ? static_cast<char>(std::toupper(to[k])) : to[k];
  }
  std::error_code ec;
  for (const std::string & candidate : { stem, stem + ".gz", stem + ".GZ" })
  {
    if (std::filesystem::is_regular_file(candidate, ec))
    {
      return candidate;
    }
  }
  return std::string();
}

} // namespace

VoxelDataLayout ReadNiftiLayout(const std::string & path)
{
  VoxelDataLayout layout;
  const std::vector<unsigned char> bytes = ReadLeadingBytes(path, Nifti2HeaderSize);
  NiftiHeader header;
  bool parsed = false;
  if (bytes.size() >= Nifti1HeaderSize &&
      (ReadsAs<std::int32_t>(bytes, 348, false) || ReadsAs<std::int32_t>(bytes, 348, true)))
  {
    parsed = ParseNifti1(bytes, !ReadsAs<std::int32_t>(bytes, 348, false), header);
  }
  else if (bytes.size() >= Nifti2HeaderSize &&
           (ReadsAs<std::int32_t>(bytes, 540, false) || ReadsAs<std::int32_t>(bytes, 540, true)))
  {
    parsed = ParseNifti2(bytes, !ReadsAs<std::int32_t>(bytes, 540, false), header);
  }
  if (!parsed || header.bitsPerVoxel <= 0 || header.bitsPerVoxel % 8 != 0)
  {
    return layout;
  }
  layout.known = true;
  layout.headerFile = path;
  layout.headerProblem = GeometryProblem(header);

  for (std::size_t axis = 0; axis < header.dims.size(); ++axis)
  {
    // The format's library reads a size of 0 as 1 and refuses one below 0 with a line of its own
    // on standard error; neither is an image. Only further axes (time, components) of size 0 are
    // read as 1, as some writers leave them so.
    const std::int64_t dim = header.dims[axis];
    if (dim < 0 || (dim == 0 && axis < 3))
    {
      const std::string n = std::to_string(axis + 1);
      layout.headerProblem = "its header gives " + std::to_string(dim) + " voxels along its axis " + n + " (dim[" + n +
                             "]); an image holds at least one voxel along every axis";
      return layout;
    }
  }
  std::uint64_t voxels = 1;
  for (const std::int64_t dim : header.dims)
  {
    // A further axis of size 0 counts as 1, as the format's own library reads it.
    if (!MultiplySizes(voxels, static_cast<std::uint64_t>(std::max<std::int64_t>(dim, 1)), voxels))
    {
      layout.headerProblem = "its header gives sizes whose product does not fit in 64 bits";
      return layout;
    }
  }
  if (!MultiplySizes(voxels, static_cast<std::uint64_t>(header.bitsPerVoxel / 8), layout.bytes))
  {
    layout.headerProblem = "its header gives sizes whose product does not fit in 64 bits";
    return layout;
  }
  layout.valueBytes = static_cast<std::uint64_t>(header.bitsPerVoxel / 8);
  layout.plainValues = StoresPlainValues(header);
  layout.swapBytes = header.swap;

  const double offset = std::isfinite(header.voxOffset) && header.voxOffset > 0 ? header.voxOffset : 0.0;
  if (header.single)
  {
    layout.dataFile = path;
    // The voxels cannot begin inside the header (the format's library reads them after it).
    layout.start = std::max<std::uint64_t>(static_cast<std::uint64_t>(offset), header.headerSize);
  }
  else
  {
    layout.dataFile = DataFileOfHeader(path);
    if (layout.dataFile.empty())
    {
      layout.known = !layout.headerProblem.empty(); // the reader reports the missing data file
      return layout;
    }
    layout.start = static_cast<std::uint64_t>(offset);
  }
  if (IsGzipFile(layout.dataFile))
  {
    layout.encoding = VoxelDataLayout::Encoding::Deflate;
    layout.skip = layout.start;
    layout.start = 0;
    layout.checkStream = true;
  }
  return layout;
}

} // namespace tarvic
