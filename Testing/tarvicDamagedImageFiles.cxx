/*
 * Turns small synthetic masks into broken image files on disk and returns, for each, the case's
 * name and path with either its compression flag or a piece of the reason a reader should give for
 * refusing it. Most cases take one path: WriteMask produces a sound file, its bytes are read into
 * a string, cut or patched in memory, and written out again; a few MetaImage files are composed by
 * hand instead. The folder is the only state calls share, and file names are fixed, so a repeated
 * call overwrites its earlier files. Expected reasons quote header line numbers and byte offsets,
 * so a change in header layout must be carried into them.
 */
#include "tarvicDamagedImageFiles.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>

namespace tarvic::testing
{
namespace
{

// A file that cannot be opened gives an empty string, not an exception; callers here read files
// they have just had written.
std::string ReadBytes(const std::filesystem::path & path)
{
  // Binary mode keeps line ends and control bytes as they are; text mode would change voxel data
  // on Windows.
  std::ifstream in(path, std::ios::binary);
  // The streambuf iterators take raw characters, where a formatted istream_iterator would skip
  // bytes that look like white space.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the path held, which lets callers write a damaged file over the sound one it
// was made from.
void WriteBytes(const std::filesystem::path & path, const std::string & bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // A failed open leaves the stream failed as well, so a missing folder is reported here just as a
  // failed insertion is.
  if (!out)
  {
    throw std::runtime_error("cannot write " + path.string());
  }
}

/** The file name's extension, ".nii.gz" counting as one. */
std::string Extension(const std::filesystem::path & path)
{
  // Only the file name is searched, so a dot in a folder's name does not count.
  const std::string name = path.filename().string();
  // The first dot, not the last: "mask.nii.gz" gives ".nii.gz" and "mask-raw.nrrd" gives ".nrrd".
  // A stem with a dot of its own would therefore be split too early.
  const auto dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

} // namespace

// The order of the result is part of the contract: WriteDamagedHeaders picks files by index, 0 for
// .nii up to 5 for the compressed .mha. Add new formats at the end.
std::vector<ImageFileCase> WriteMaskInEachFormat(const MaskSpec & spec, const std::filesystem::path & folder,
                                                 const std::string & stem)
{
  // `extension` is appended straight to the stem and may carry a suffix such as "-raw", without
  // which the raw and the gzip NRRD would share one name and overwrite each other.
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
    // A copy, because the compression flag differs from format to format; that flag and the path's
    // ending are all that tells WriteMask what to write.
    MaskSpec written = spec;
    written.compressed = format.compressed;
    const std::filesystem::path path = folder / (stem + format.extension);
    WriteMask(written, path);
    files.push_back({ format.name, path, format.compressed });
  }
  return files;
}

// Returns four copies per input, in input order, and leaves the inputs untouched. A compressed
// file must hold at least 12 bytes and a raw one at least 1, since the length near the end is an
// unsigned subtraction.
std::vector<ImageFileCase> WriteTruncatedCopies(const std::vector<ImageFileCase> & files)
{
  std::vector<ImageFileCase> copies;
  for (const ImageFileCase & file : files)
  {
    const std::string bytes = ReadBytes(file.path);
    // A gzip stream ends in 8 bytes of check sums: 12 short cuts into the last compressed block.
    const std::size_t nearEnd = bytes.size() - (file.compressed ? 12 : 1);
    // Multiplying before dividing keeps the integer arithmetic exact to the byte: a file of 1000
    // bytes is cut to 300, 600 and 900 bytes, then to 999 if raw or 988 if compressed.
    const struct
    {
      const char * label;
      std::size_t length;
    } cuts[] = { { "30%", bytes.size() * 3 / 10 },
                 { "60%", bytes.size() * 6 / 10 },
                 { "90%", bytes.size() * 9 / 10 },
                 { "near its end", nearEnd } };
    const std::string extension = Extension(file.path);
    // The stem is what remains once the whole extension is off, so the cut's label goes before
    // ".nii.gz" and the copy still ends like its source: "mask.nii.gz" becomes
    // "mask-cut30.nii.gz".
    const std::string stem = file.path.filename().string().substr(0,
                                                                  file.path.filename().string().size() - extension.size());
    for (const auto & cut : cuts)
    {
      std::string label = cut.label;
      // The label in the file name loses its percent sign ("30%" becomes "30"), and "near its
      // end", which has spaces, becomes "end". The case's name keeps the full wording.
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

// Writes a sound file first and then overwrites header fields in place, so the length and the
// voxels stay as they were and only the named damage can cause a refusal.
void WriteDamagedNifti(const MaskSpec & spec, NiftiDamage damage, const std::filesystem::path & path)
{
  WriteMask(spec, path);
  std::string bytes = ReadBytes(path);
  // The type of `value` sets how many bytes are overwritten, hence the int16_t casts below: a
  // plain int at 254 would run on into the field at 256. Values go in the machine's own byte
  // order, and the field must lie inside `bytes`.
  const auto put = [&bytes](std::size_t offset, auto value) { std::memcpy(&bytes[offset], &value, sizeof(value)); };
  switch (damage)
  {
    case NiftiDamage::NaNOrientation:
      // A positive sform_code makes the sform count; with a code of 0 a reader may ignore the
      // affine and never meet the NaN. srow_x starts at byte 280 with 4-byte floats, so its
      // element 1 is at 284.
      put(254, std::int16_t(1));                         // sform_code
      put(284, std::numeric_limits<float>::quiet_NaN()); // srow_x[1]
      break;
    case NiftiDamage::PromisesTooManyVoxels:
      // dim[0] sits at byte 40 and each entry takes 2 bytes, so these are the x, y and z sizes.
      // 1200 fits 16 bits, yet the product is 1,728,000,000 voxels.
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

// The MetaImage cases are added to the list first and then written to `cases.back().path`, so the
// path listed and the file written cannot differ. The NIfTI cases are written while their list
// entry is being built.
std::vector<RefusedImageCase> WriteUnusableGrids(const std::filesystem::path & folder)
{
  MaskSpec spec;
  spec.shape = MaskShape::Box;
  spec.size = { 6, 6, 6 };
  spec.radii = { 1.5, 1.5, 1.5 };
  // Writes the sound 6 x 6 x 6 box, overwrites one header field and returns the path. As in
  // WriteDamagedNifti, the type of `value` decides the field's width, so dimensions must be passed
  // as int16_t.
  const auto nifti = [&](const std::string & name, std::size_t offset, auto value) {
    const std::filesystem::path path = folder / (name + ".nii");
    WriteMask(spec, path);
    std::string bytes = ReadBytes(path);
    std::memcpy(&bytes[offset], &value, sizeof(value));
    WriteBytes(path, bytes);
    return path;
  };
  std::vector<RefusedImageCase> cases;
  cases.push_back({ "no voxels along x (mha)", folder / "empty.mha",
                    "line 5: DimSize gives 0 voxels along axis 1; an image holds at least one voxel along every axis" });
  // With 0 x 4 x 4 voxels promised and 0 bytes following, the data agree with the header, leaving
  // the empty axis as the only thing to refuse.
  WriteMetaImage(cases.back().path, "0 4 4", "1 1 1", 0);
  // Byte 44 is dim[2], from 40 + 2 x 2, which is the y axis; the negative case below uses 42,
  // dim[1].
  cases.push_back({ "no voxels along y (nii)", nifti("empty", 44, std::int16_t(0)),
                    "its header gives 0 voxels along its axis 2 (dim[2], byte 44)" });
  cases.push_back({ "a dimension of -4 (nii)", nifti("negative", 42, std::int16_t(-4)),
                    "its header gives -4 voxels along its axis 1 (dim[1], byte 42)" });
  // `written` goes into the header and the case's name, `read` into the expected reason. These
  // three rows spell both alike, but the two can differ: 1e30, handled after the loop, is reported
  // as 1e+30.
  const struct
  {
    const char * name;
    const char * written; // in the header
    const char * read;    // in the reason
  } spacings[] = { { "tiny", "1e-30", "1e-30" },
                   { "finer-than-a-scan", "5e-05", "5e-05" }, // just beyond the ends of the range
                   { "coarser-than-a-scan", "101", "101" } };
  for (const auto & spacing : spacings)
  {
    cases.push_back({ std::string("spacing ") + spacing.written, folder / ("spacing-" + std::string(spacing.name) + ".mha"),
                      std::string("its voxel spacing of ") + spacing.read + " x 1 x 1 mm lies outside the voxel sizes" });
    // 4 x 4 x 4 takes exactly the 64 bytes written, so the file is complete and only its spacing
    // along x is wrong.
    WriteMetaImage(cases.back().path, "4 4 4", std::string(spacing.written) + " 1 1", 64);
  }
  // Beyond any image: refused with the header's line before the programs' range is asked.
  cases.push_back({ "spacing 1e30", folder / "spacing-huge.mha",
                    "line 6: ElementSpacing (1e+30,1,1) lies beyond 1e+09 mm, farther than any image reaches" });
  WriteMetaImage(cases.back().path, "4 4 4", "1e30 1 1", 64);
  cases.push_back({ "spacing -1", folder / "spacing-negative.mha",
                    "line 6: ElementSpacing: a negative voxel spacing (-1); a voxel's size is greater than 0" });
  WriteMetaImage(cases.back().path, "4 4 4", "-1 1 1", 64);
  return cases;
}

// Each value goes out in a different format, so the four cases also cover four readers' paths to
// the voxels.
std::vector<RefusedImageCase> WriteFractionalMasks(const std::filesystem::path & folder)
{
  MaskSpec spec;
  spec.shape = MaskShape::Sphere;
  spec.size = { 16, 16, 16 };
  spec.radii = { 5, 5, 5 };
  // A whole-number voxel type could not hold a fraction, NaN or infinity.
  spec.pixel = MaskPixel::Float;
  // 0.5 and 1.5 are exact in single precision too, so storing them as float voxels does not alter
  // the digits that `shown` expects.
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

// Six formats with four cuts each give 24 cases. The whole files stay in the folder beside the
// copies but are not in the result.
std::vector<ImageFileCase> WriteTruncatedMasks(const std::filesystem::path & folder)
{
  MaskSpec spec;
  spec.shape = MaskShape::Sphere;
  spec.size = { 24, 24, 24 };
  spec.radii = { 8, 8, 8 };
  return WriteTruncatedCopies(WriteMaskInEachFormat(spec, folder, "mask"));
}

} // namespace tarvic::testing

namespace tarvic::testing
{
namespace
{

/** `text` with its first `from` replaced by `to`; throws when there is none, so that a fixture
 *  whose header changed shows here rather than as a case that damages nothing. */
std::string Replaced(std::string text, const std::string & from, const std::string & to)
{
  // Only the first match is replaced. In these files the header precedes any voxels, so a match in
  // the header is found before similar bytes in the data.
  const auto at = text.find(from);
  if (at == std::string::npos)
  {
    throw std::runtime_error("the fixture holds no \"" + from + "\"");
  }
  return text.replace(at, from.size(), to);
}

// `count` must not exceed the number of bytes, or the unsigned subtraction wraps.
std::string WithoutLast(const std::string & bytes, std::size_t count)
{
  return bytes.substr(0, bytes.size() - count);
}

// Returns a patched copy, so one sound header serves many cases. T is deduced from the argument
// and sets the width: 0.0f at 108 replaces bytes 108 to 111, while '-' at 345 replaces a single
// byte. The length stays the same as long as the field lies within the bytes.
template <typename T>
std::string Patched(std::string bytes, std::size_t offset, T value)
{
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  return bytes.replace(offset, sizeof(T), raw, sizeof(T));
}

/** A file of one-byte raw voxels with its voxels written as text after its header (up to and
 *  with `headerEnd`), the first as `first`. */
std::string VoxelsAsText(const std::string & bytes, const std::string & headerEnd, const std::string & first)
{
  // `headerEnd` must occur in `bytes`; for NRRD it is the blank line that closes the header.
  const std::size_t start = bytes.find(headerEnd) + headerEnd.size();
  std::string text = bytes.substr(0, start) + first;
  // Starts at the second voxel, since `first` stands in for the first one and the number of values
  // stays right: voxels 0 1 0 with `first` "300" become "300 1 0". The cast keeps bytes above 127
  // from being written as negative numbers.
  for (std::size_t k = start + 1; k < bytes.size(); ++k)
  {
    text += ' ' + std::to_string(static_cast<unsigned char>(bytes[k]));
  }
  return text + '\n';
}

} // namespace

// Damages are made in memory from one set of sound files, and every row of the table is built
// before the first case is written. Replaced throws while the table is being built if a fixture's
// header no longer holds the text to damage.
std::vector<RefusedImageCase> WriteDamagedHeaders(const std::filesystem::path & folder)
{
  MaskSpec spec;
  spec.shape = MaskShape::Sphere;
  spec.size = { 12, 12, 12 };
  spec.radii = { 4, 4, 4 };
  const std::vector<ImageFileCase> files = WriteMaskInEachFormat(spec, folder, "whole");
  // The indices follow the order of the formats in WriteMaskInEachFormat.
  const std::string nii = ReadBytes(files[0].path);
  const std::string niiGz = ReadBytes(files[1].path);
  const std::string rawNrrd = ReadBytes(files[2].path);
  const std::string gzipNrrd = ReadBytes(files[3].path);
  const std::string rawMha = ReadBytes(files[4].path);
  const std::string zlibMha = ReadBytes(files[5].path);
  // The voxels in a file of their own (.zraw), cut short by 2 bytes: the header names that file.
  spec.compressed = true;
  WriteMask(spec, folder / "cut-trailer.mhd");
  // Both files are read before either is overwritten. The header is written again by its case in
  // the table, under the same name, and the data file must keep its name because the header refers
  // to it.
  const std::string zdetachedMhd = ReadBytes(folder / "cut-trailer.mhd");
  const std::string zraw = ReadBytes(folder / "cut-trailer.zraw");
  WriteBytes(folder / "cut-trailer.zraw", WithoutLast(zraw, 2));
  // The whole line is searched for, values included, so a fixture with another orientation throws
  // instead of being patched halfway.
  const std::string identity = "TransformMatrix = 1 0 0 0 1 0 0 0 1";
  // A float, as vox_offset and scl_slope are 4-byte fields; a double at 112 would also overwrite
  // scl_inter at 116.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Lengths and values in the reasons follow from the damage. The kinds line has 7 characters of
  // "kinds: ", 14 of "domain domain " and 1000 of x, 1021 in all; the Comment value counts the
  // space after its equals sign, 301. A 0.5 at byte 284 makes the affine's second column (0.5, 1,
  // 0), whose length is the square root of 1.25, 1.11803. Renaming CompressedDataSize to Comment
  // removes the size but keeps the number of lines.
  const struct
  {
    const char * name;
    const char * file;
    std::string bytes;
    const char * reason;
  } cases[] = {
    // Fields long enough to overflow the libraries' message and value buffers.
    { "NRRD kinds of 1000 characters", "long-kinds.nrrd",
      Replaced(gzipNrrd, "kinds: domain domain domain", "kinds: domain domain " + std::string(1000, 'x')),
      "line 9: the kinds field is 1021 characters long; at most 512 are read" },
    { "MetaImage Comment of 300 characters", "long-comment.mha",
      Replaced(rawMha, "NDims = 3\n", "NDims = 3\nComment = " + std::string(300, 'c') + "\n"),
      "line 3: the Comment value is 301 characters long; at most 200 are read" },
    // Geometry the numerics cannot take, or the libraries read as another grid.
    { "MetaImage TransformMatrix entry of 1e308", "huge-matrix.mha",
      Replaced(zlibMha, identity, "TransformMatrix = 1e308 0 0 0 1 0 0 0 1"), "TransformMatrix is no rotation" },
    { "NRRD space direction of 1e155", "huge-direction.nrrd",
      Replaced(rawNrrd, "space directions: (1,0,0)", "space directions: (1e155,0,0)"),
      "line 8: the space direction (1e155,0,0) of axis 1 is too long: its length overflows double precision" },
    // Compressed streams whose trailer is cut short (the voxels all there).
    { "nii.gz without the last 4 bytes of its trailer", "cut-trailer.nii.gz", WithoutLast(niiGz, 4),
      "its compressed stream ends before its gzip trailer (CRC32 and length) is complete" },
    { "gzip NRRD without the last byte of its trailer", "cut-trailer.nrrd", WithoutLast(gzipNrrd, 1),
      "its compressed stream ends before its gzip trailer (CRC32 and length) is complete" },
    { "zlib MetaImage data file without the last 2 bytes of its trailer", "cut-trailer.mhd",
      Replaced(zdetachedMhd, "CompressedDataSize = ", "Comment = "),
      "its compressed stream ends before its zlib trailer (Adler-32 check sum) is complete" },
    { "zlib MetaImage without its CompressedDataSize", "no-size.mha",
      Replaced(zlibMha, "CompressedDataSize = ", "Comment = "),
      "line 5: the voxels are compressed in the header's own file, and no CompressedDataSize line says" },
    // Numbers that are not decimal.
    { "NRRD direction written 0x10", "hex-direction.nrrd",
      Replaced(rawNrrd, "space directions: (1,0,0)", "space directions: (0x10,0,0)"),
      "line 8: in the vector \"(0x10,0,0)\", \"0x10\" is no decimal number" },
    // Voxel sizes of 0 or below, which the MetaImage library reads as 1.
    { "MetaImage spacing -5", "negative-spacing.mha", Replaced(rawMha, "ElementSpacing = 1 1 1", "ElementSpacing = 1 -5 1"),
      "ElementSpacing: a negative voxel spacing (-5); a voxel's size is greater than 0" },
    { "zlib MetaImage spacing -1", "negative-spacing-zlib.mha",
      Replaced(zlibMha, "ElementSpacing = 1 1 1", "ElementSpacing = 1 1 -1"),
      "ElementSpacing: a negative voxel spacing (-1); a voxel's size is greater than 0" },
    { "MetaImage spacing 0", "zero-spacing.mha", Replaced(rawMha, "ElementSpacing = 1 1 1", "ElementSpacing = 0 1 1"),
      "ElementSpacing: a voxel spacing of 0; the voxels would have no size" },
    { "MetaImage ElementSize -1", "negative-size.mha", Replaced(rawMha, "NDims = 3\n", "NDims = 3\nElementSize = 1 1 -1\n"),
      "ElementSize: a negative voxel spacing (-1); a voxel's size is greater than 0" },
    { "MetaImage spacing written 0x1", "hex-spacing.mha",
      Replaced(rawMha, "ElementSpacing = 1 1 1", "ElementSpacing = 0x1 1 1"),
      "ElementSpacing: \"0x1\" is no decimal number" },
    // A carriage return, which the NRRD library takes as a line end, splitting a comment.
    { "NRRD comment split by a carriage return", "split-comment.nrrd", Replaced(rawNrrd, "file format", "file\rformat"),
      "line 2: the line holds a carriage return inside it" },
    // Fields of the binary NIfTI header.
    { "NIfTI vox_offset 0", "offset-0.nii", Patched(nii, 108, 0.0f),
      "byte 108 (vox_offset): the voxels are said to begin at byte 0" },
    { "NIfTI vox_offset NaN", "offset-nan.nii", Patched(nii, 108, nan),
      "byte 108 (vox_offset): the voxels are said to begin at byte nan" },
    { "NIfTI datatype 3", "datatype-3.nii", Patched(nii, 70, std::int16_t(3)),
      "byte 70 (datatype): 3 is no voxel type the reader reads" },
    { "NIfTI bitpix 32 for 8-bit voxels", "bitpix-32.nii", Patched(nii, 72, std::int16_t(32)),
      "byte 72 (bitpix): the header gives 32 bits per voxel, where its datatype 2 has 8" },
    { "NIfTI dim[0] 0", "rank-0.nii", Patched(nii, 40, std::int16_t(0)),
      "byte 40 (dim[0]): the header gives 0 axes; an image has 1 to 7" },
    { "NIfTI quaternion b 2", "quaternion-2.nii", Patched(nii, 256, 2.0f),
      "byte 256 (quatern_b, quatern_c, quatern_d): the quaternion (b, c, d) = (2,0,1) is no rotation" },
    { "NIfTI sform sheared and no qform", "sform-sheared.nii", Patched(Patched(nii, 252, std::int16_t(0)), 284, 0.5f),
      "byte 280 (srow_x, srow_y, srow_z): the affine transform's axis 2 is 1.11803 mm long" },
    // ITK's reader decomposes the sform even with a qform beside it, and never ended on this one.
    { "NIfTI sform offset 1.7e38", "sform-far.nii", Patched(nii, 324, -1.7e38f),
      "byte 280 (srow_x, srow_y, srow_z): a value of the affine transform lies beyond 1e+09 mm" },
    { "NIfTI scl_slope NaN", "slope-nan.nii", Patched(nii, 112, nan),
      "byte 112 (scl_slope, scl_inter): the scaling of its values is not finite" },
    { "NIfTI magic damaged", "magic.nii", Patched(nii, 345, '-'), "byte 344 (magic): \"n-1\" is not \"n+1\"" },
    { "NIfTI pixdim[2] -1.5", "pixdim-negative.nii", Patched(nii, 84, -1.5f),
      "byte 84 (pixdim[2]): the voxel spacing along axis 2 is negative (-1.5), which the reader would take as 1 mm" },
    // Voxels written as text that overflow the NRRD library's buffer or that it wraps into another value.
    { "NRRD text voxel of 1000 letters", "long-voxel.nrrd",
      VoxelsAsText(Replaced(rawNrrd, "encoding: raw", "encoding: ascii"), "\n\n", std::string(1000, 'A')),
      "value 1 of its voxels written as text runs past 100 characters" },
    { "NRRD text voxel 300 of unsigned 8 bits", "wrapped-voxel.nrrd",
      VoxelsAsText(Replaced(rawNrrd, "encoding: raw", "encoding: txt"), "\n\n", "300"),
      "\"300\", lies outside the values of its type (unsigned 8-bit whole)" },
    // Spacings the NRRD library takes as 1 mm.
    { "NRRD space direction none on an axis of space", "direction-none.nrrd", Replaced(rawNrrd, "(0,0,1)", "none"),
      "the space direction of axis 3, an axis of space, is none: its spacing is not known" },
    { "NRRD spacing nan on an axis of space", "spacing-nan.nrrd",
      Replaced(Replaced(Replaced(rawNrrd, "space directions: (1,0,0) (0,1,0) (0,0,1)\n", "spacings: 1 nan 1\n"),
                        "space: left-posterior-superior\n", ""),
               "space origin: (0,0,0)\n", ""),
      "spacings: the spacing along axis 2, an axis of space, is not known (nan)" },
    // MetaImage lines that move or misread the voxels of the header's own file.
    { "MetaImage HeaderSize 1 over its own voxels", "header-size.mha",
      Replaced(rawMha, "ElementDataFile", "HeaderSize = 1\nElementDataFile"),
      "a HeaderSize of 1 where the voxels follow the header in its own file (ElementDataFile = LOCAL)" },
    { "zlib MetaImage HeaderSize -1", "header-size-end.mha",
      Replaced(zlibMha, "ElementDataFile", "HeaderSize = -1\nElementDataFile"), "a HeaderSize of -1 where the voxels" },
    { "MetaImage BinaryData False over binary voxels", "binary-said-text.mha",
      Replaced(rawMha, "BinaryData = True", "BinaryData = False"), "values written as text" },
    { "zlib MetaImage BinaryData False", "compressed-said-text.mha",
      Replaced(zlibMha, "BinaryData = True", "BinaryData = False"),
      "BinaryData = False says the voxels are written as text, and CompressedData = True says they are compressed" },
  };
  std::vector<RefusedImageCase> written;
  for (const auto & c : cases)
  {
    // The list entry comes first so that the bytes go to the very path it names; for
    // "cut-trailer.mhd" this replaces the sound header written above.
    written.push_back({ c.name, folder / c.file, c.reason });
    WriteBytes(written.back().path, c.bytes);
  }
  // The sound files served only as sources and would be accepted by a reader, so they go.
  // "cut-trailer.zraw" is not among them and stays, as its header's case needs it.
  for (const ImageFileCase & file : files)
  {
    std::filesystem::remove(file.path);
  }
  return written;
}

} // namespace tarvic::testing
