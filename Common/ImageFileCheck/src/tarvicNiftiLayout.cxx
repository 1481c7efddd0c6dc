// The voxel data layout of NIfTI-1, NIfTI-2 and Analyze 7.5 files: one file (.nii, .nii.gz) or a
// header (.hdr) with its data file (.img, .img.gz). Every field the format's library reads to
// place, size and scale the voxels is checked against what the library makes of it
// (NiftiHeaderCheck), so that a damaged header is refused with the field and its byte instead of
// being read as another image.
#include "tarvicHeaderNumbers.h"
#include "tarvicNiftiHeaderCheck.h"
#include "tarvicVoxelDataLayout.h"

#include <zlib.h>

#include <filesystem>
#include <vector>

namespace tarvic
{
namespace imagecheck
{
namespace
{

/** The first bytes of a file, through zlib so that a gzip file gives its decompressed bytes;
 *  `damage` says why a compressed stream could not be read so far, when it could not. */
std::vector<unsigned char> ReadLeadingBytes(const std::string & path, std::size_t count, std::string & damage)
{
  std::vector<unsigned char> bytes(count);
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file)
  {
    return {};
  }
  const int read = gzread(file, bytes.data(), static_cast<unsigned>(count));
  if (read < 0)
  {
    int code = Z_OK;
    const char * message = gzerror(file, &code);
    damage = "its compressed stream is damaged (" + std::string(message ? message : "zlib error") + ")";
  }
  gzclose(file);
  bytes.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  return bytes;
}

/** Whether the (decompressed) bytes of `path` reach `offset`: read through, 64 KiB at a time. */
bool Reaches(const std::string & path, std::uint64_t offset)
{
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file)
  {
    return false;
  }
  std::vector<unsigned char> piece(1 << 16);
  std::uint64_t read = 0;
  while (read < offset)
  {
    const int got = gzread(file, piece.data(), static_cast<unsigned>(std::min<std::uint64_t>(piece.size(), offset - read)));
    if (got <= 0)
    {
      break;
    }
    read += static_cast<std::uint64_t>(got);
  }
  gzclose(file);
  return read == offset;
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

template <typename T>
bool ReadsAs(const std::vector<unsigned char> & bytes, T wanted, bool swap)
{
  return HeaderBytes(bytes, swap).Get<T>(0) == wanted;
}

bool EndsWith(const std::string & text, const std::string & end)
{
  return text.size() >= end.size() &&
         std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char a, char b) { return std::tolower(a) == b; });
}

/** `path` with the extension `from` (".hdr", lower case, found in any case) replaced by `to` in
 *  the same letter case, a ".gz" after it dropped; empty when the path has no such extension. */
std::string SwapExtension(const std::string & path, const char * from, const char * to)
{
  std::string stem = path;
  if (EndsWith(stem, ".gz"))
  {
    stem.erase(stem.size() - 3);
  }
  if (!EndsWith(stem, from))
  {
    return std::string();
  }
  for (std::size_t k = 1; k < 4; ++k)
  {
    char & c = stem[stem.size() - 4 + k];
    const bool upper = c != from[k];
    c = upper ? static_cast<char>(std::toupper(to[k])) : to[k];
  }
  return stem;
}

/** The existing file among `stem`, `stem`.gz and `stem`.GZ, or empty. */
std::string ExistingFile(const std::string & stem)
{
  std::error_code ec;
  for (const std::string & candidate : { stem, stem + ".gz", stem + ".GZ" })
  {
    if (!stem.empty() && std::filesystem::is_regular_file(candidate, ec))
    {
      return candidate;
    }
  }
  return std::string();
}

/** The header of `path`: the file itself, or the header ".hdr" of an Analyze data file ".img"
 *  where one lies beside it (empty then when none does). */
std::string HeaderOf(const std::string & path, std::string & headerOfData)
{
  headerOfData = ExistingFile(SwapExtension(path, ".img", ".hdr"));
  return headerOfData.empty() ? path : headerOfData;
}

/** Which header `bytes` begin with, by sizeof_hdr in either byte order: false for neither. */
bool HeaderVersion(const std::vector<unsigned char> & bytes, bool & nifti2, bool & swap)
{
  nifti2 = false;
  swap = false;
  if (bytes.size() >= 4 && (ReadsAs<std::int32_t>(bytes, 348, false) || ReadsAs<std::int32_t>(bytes, 348, true)))
  {
    swap = !ReadsAs<std::int32_t>(bytes, 348, false);
    return true;
  }
  if (bytes.size() >= 4 && (ReadsAs<std::int32_t>(bytes, 540, false) || ReadsAs<std::int32_t>(bytes, 540, true)))
  {
    nifti2 = true;
    swap = !ReadsAs<std::int32_t>(bytes, 540, false);
    return true;
  }
  return false;
}

} // namespace

bool ReadNiftiHeaderFields(const std::string & path, NiftiHeaderFields & fields)
{
  std::string headerOfData;
  std::string damage;
  const std::vector<unsigned char> bytes = ReadLeadingBytes(HeaderOf(path, headerOfData),
                                                            Nifti2HeaderSize + ExtensionFlagSize, damage);
  if (!damage.empty() || !HeaderVersion(bytes, fields.nifti2, fields.swap) ||
      bytes.size() < (fields.nifti2 ? Nifti2HeaderSize : Nifti1HeaderSize))
  {
    return false;
  }
  const FieldOffsets & at = fields.nifti2 ? Nifti2 : Nifti1;
  const HeaderBytes h(bytes, fields.swap);
  const char * magic = reinterpret_cast<const char *>(bytes.data() + (fields.nifti2 ? 4 : 344));
  fields.nifti = fields.nifti2 || std::memcmp(magic, "n+1", 4) == 0 || std::memcmp(magic, "ni1", 4) == 0;
  for (std::size_t k = 0; k < 8; ++k)
  {
    fields.dim[k] = h.Whole(at.dim + at.dimBytes * k, at.dimBytes);
    fields.pixdim[k] = h.Real(at.pixdim + at.realBytes * k, at.realBytes);
  }
  fields.datatype = h.Get<std::int16_t>(at.datatype);
  fields.sclSlope = h.Real(at.sclSlope, at.realBytes);
  fields.sclInter = h.Real(at.sclInter, at.realBytes);
  fields.qformCode = h.Whole(at.qformCode, at.codeBytes);
  fields.sformCode = h.Whole(at.sformCode, at.codeBytes);
  for (std::size_t k = 0; k < 6; ++k)
  {
    fields.quatern[k] = h.Real(at.quatern + at.realBytes * k, at.realBytes);
  }
  for (std::size_t k = 0; k < 12; ++k)
  {
    fields.srow[k] = h.Real(at.srow + at.realBytes * k, at.realBytes);
  }
  fields.sformUsable = NiftiHeaderCheck(bytes, fields.swap, at, fields.nifti).SformUsable();
  return true;
}

VoxelDataLayout ReadNiftiLayout(const std::string & path)
{
  VoxelDataLayout layout;
  // "x.img" is read through its header "x.hdr".
  std::string headerOfData;
  const std::string headerPath = HeaderOf(path, headerOfData);
  if (!SwapExtension(path, ".img", ".hdr").empty() && headerOfData.empty())
  {
    layout.known = true;
    layout.headerFile = path;
    layout.headerProblem = "it is an Analyze data file, and no header file \"" + SwapExtension(path, ".img", ".hdr") +
                           "\" lies beside it";
    return layout;
  }
  const bool pair = !SwapExtension(headerPath, ".hdr", ".img").empty();
  std::string damage;
  const std::vector<unsigned char> bytes = ReadLeadingBytes(headerPath, Nifti2HeaderSize + ExtensionFlagSize, damage);
  layout.known = true;
  layout.headerFile = headerPath;
  if (!damage.empty())
  {
    layout.headerProblem = damage;
    return layout;
  }

  bool nifti2 = false;
  bool swap = false;
  if (!HeaderVersion(bytes, nifti2, swap) && bytes.size() >= 4)
  {
    layout.headerProblem = BytePlace(0, "sizeof_hdr") + std::to_string(HeaderBytes(bytes, false).Get<std::int32_t>(0)) +
                           ", where a NIfTI-1 or Analyze header holds 348 and a NIfTI-2 header 540";
    return layout;
  }
  const std::size_t headerSize = nifti2 ? Nifti2HeaderSize : Nifti1HeaderSize;
  if (bytes.size() < headerSize)
  {
    layout.headerProblem = "it ends at byte " + std::to_string(bytes.size()) + ", inside its " + std::to_string(headerSize) +
                           "-byte header";
    return layout;
  }
  const FieldOffsets & at = nifti2 ? Nifti2 : Nifti1;
  const char * magic = reinterpret_cast<const char *>(bytes.data() + (nifti2 ? 4 : 344));
  const bool singleMagic = std::memcmp(magic, nifti2 ? "n+2" : "n+1", 4) == 0;
  const bool pairMagic = std::memcmp(magic, nifti2 ? "ni2" : "ni1", 4) == 0;
  if (!pair && !singleMagic)
  {
    std::string written(magic, magic + 3);
    layout.headerProblem = BytePlace(nifti2 ? 4 : 344, "magic") + Quoted(written) + " is not \"" + (nifti2 ? "n+2" : "n+1") +
                           "\", the magic of a NIfTI file of one header";
    return layout;
  }
  const bool nifti = singleMagic || pairMagic || nifti2;
  const bool single = singleMagic;

  NiftiHeaderCheck check(bytes, swap, at, nifti);
  bool plainValues = false;
  layout.headerProblem = check.Check(layout, single, plainValues);
  if (!layout.headerProblem.empty())
  {
    return layout;
  }
  layout.plainValues = plainValues;
  layout.swapBytes = swap;
  if (single)
  {
    layout.dataFile = headerPath;
  }
  else
  {
    layout.dataFile = headerOfData.empty() ? ExistingFile(SwapExtension(headerPath, ".hdr", ".img")) : path;
    if (layout.dataFile.empty())
    {
      layout.headerProblem = "it is an Analyze header, and no data file \"" + SwapExtension(headerPath, ".hdr", ".img") +
                             "\" lies beside it";
      return layout;
    }
  }
  if (IsGzipFile(layout.dataFile))
  {
    layout.encoding = VoxelDataLayout::Encoding::Deflate;
    layout.skip = layout.start;
    layout.start = 0;
    layout.checkStream = true;
    // The library reads the extensions between the header and the voxels, each of the size it
    // gives, up to vox_offset: that much of the stream must be there before anything is allocated.
    const std::size_t flag = at.headerSize;
    if (single && bytes.size() > flag && bytes[flag] != 0 && !Reaches(layout.dataFile, layout.skip))
    {
      layout.headerProblem = BytePlace(at.voxOffset, "vox_offset") + "its extensions and voxels are said to begin at byte " +
                             std::to_string(layout.skip) + ", beyond the end of its compressed stream";
    }
  }
  return layout;
}

} // namespace imagecheck
} // namespace tarvic
