#include "SeedFiles.h"
#include "tarvicDicomElements.h"
#include "tarvicHeaderPromise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace tarvic::testing;

namespace
{

HeaderPromise PromiseOf(const std::string & format, const std::string & bytes)
{
  return ReadHeaderPromise(*FindDamagedFileFormat(format), bytes);
}

std::string Replaced(std::string bytes, const std::string & from, const std::string & to)
{
  const std::size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
}

/** One byte inserted at the start of the binary section after the line that begins with `keyword`. */
std::string InsertedAfterLine(std::string bytes, const std::string & keyword)
{
  const std::size_t line = bytes.find("\n" + keyword);
  EXPECT_NE(line, std::string::npos) << keyword;
  return line == std::string::npos ? bytes : bytes.insert(bytes.find('\n', line + 1) + 1, 1, '\x07');
}

std::string Cut(const std::string & bytes, std::size_t lost)
{
  return bytes.substr(0, bytes.size() - lost);
}

// What the undamaged seeds promise is what they hold.
TEST(HeaderPromise, OfTheSeedsIsWhatTheyHold)
{
  const HeaderPromise nrrd = PromiseOf("nrrd-raw", SeedBytes("nrrd-raw/mask.nrrd"));
  EXPECT_EQ(nrrd.damage, "");
  EXPECT_EQ(nrrd.sizes, (std::vector<std::uint64_t>{ 12, 10, 8 }));
  EXPECT_EQ(nrrd.spacings, (std::vector<double>{ 1.5, 1.25, 2.0 }));
  const HeaderPromise nifti = PromiseOf("nifti-gz", SeedBytes("nifti-gz/turned-mask.nii.gz"));
  EXPECT_EQ(nifti.damage, "");
  EXPECT_EQ(nifti.sizes, (std::vector<std::uint64_t>{ 9, 11, 7 }));
  for (const char * seed : { "nifti2/turned-mask.nii", "nifti2-gz/turned-mask.nii.gz" })
  {
    const HeaderPromise nifti2 = PromiseOf(seed[6] == '-' ? "nifti2-gz" : "nifti2", SeedBytes(seed));
    EXPECT_EQ(nifti2.damage, "") << seed;
    EXPECT_EQ(nifti2.sizes, (std::vector<std::uint64_t>{ 9, 11, 7 })) << seed;
  }
  const HeaderPromise meta = PromiseOf("metaimage-zlib", SeedBytes("metaimage-zlib/mask.mha"));
  EXPECT_EQ(meta.damage, "");
  EXPECT_EQ(meta.sizes, (std::vector<std::uint64_t>{ 12, 10, 8 }));
  for (const char * format : { "stl-binary", "stl-text", "vtk-polydata-text", "vtk-polydata-binary" })
  {
    const std::string extension = std::string(format).rfind("stl", 0) == 0 ? ".stl" : ".vtk";
    const HeaderPromise sphere = PromiseOf(format, SeedBytes(std::string(format) + "/sphere" + extension));
    EXPECT_EQ(sphere.damage, "") << format;
    EXPECT_EQ(sphere.counts.at("polygons"), 80u) << format;
  }
  const HeaderPromise grid = PromiseOf("vtk-grid-binary", SeedBytes("vtk-grid-binary/ball.vtk"));
  EXPECT_EQ(grid.damage, "");
  EXPECT_EQ(grid.counts.at("points"), 42u);
  const HeaderPromise slice = PromiseOf("dicom", SeedBytes("dicom/head-ct-slice.dcm"));
  EXPECT_EQ(slice.damage, "");
  EXPECT_EQ(slice.sizes, (std::vector<std::uint64_t>{ 8, 6 }));
  // The readers take a missing Bits Stored for Bits Allocated and a missing High Bit for one less
  // than Bits Stored: such a slice loads as it was.
  for (const std::uint16_t element : { 0x0101, 0x0102 })
  {
    std::string missing = SeedBytes("dicom/head-ct-slice.dcm");
    const DicomElement * bits = WalkDicomElements(missing).Find(0x0028, element);
    ASSERT_NE(bits, nullptr);
    missing[bits->tagAt + 2] = static_cast<char>(element + 0x10); // (0028,0111), (0028,0112)
    EXPECT_EQ(PromiseOf("dicom", missing).damage, "") << element;
  }
}

// Keywords whose case damage changed are the keywords still, as the readers take them: no damage,
// and the same promise.
TEST(HeaderPromise, ReadsKeywordsOfAnyCaseAsTheReadersDo)
{
  const HeaderPromise nrrd = PromiseOf("nrrd-raw", Replaced(SeedBytes("nrrd-raw/mask.nrrd"), "sizes:", "Sizes:"));
  EXPECT_EQ(nrrd.damage, "");
  EXPECT_EQ(nrrd.sizes, (std::vector<std::uint64_t>{ 12, 10, 8 }));
  const std::string text = Replaced(Replaced(SeedBytes("vtk-polydata-text/sphere.vtk"), "DATASET", "DATASEt"), "POLYGONS",
                                    "polygons");
  const HeaderPromise vtk = PromiseOf("vtk-polydata-text", text);
  EXPECT_EQ(vtk.damage, "");
  EXPECT_EQ(vtk.counts.at("polygons"), 80u);
  const HeaderPromise stl = PromiseOf("stl-text", Replaced(SeedBytes("stl-text/sphere.stl"), "facet", "FACET"));
  EXPECT_EQ(stl.damage, "");
  EXPECT_EQ(stl.counts.at("polygons"), 80u);
}

// Damage of each class a reader has been seen to crash on, hang on or read wrongly is damage the
// harness finds by itself, so that a reader loading such a file counts as a failure.
TEST(HeaderPromise, FindsTheDamageReadersMiss)
{
  const std::string stl = SeedBytes("stl-binary/sphere.stl");
  std::string moreTriangles = stl;
  moreTriangles[80] = static_cast<char>(80 + 100);
  const std::string dicom = SeedBytes("dicom/head-ct-slice.dcm");
  std::string twelveBits = dicom;
  const DicomElement * bitsAllocated = WalkDicomElements(dicom).Find(0x0028, 0x0100);
  ASSERT_NE(bitsAllocated, nullptr);
  twelveBits[bitsAllocated->valueAt] = 12;
  std::string oneBitStored = dicom;
  const DicomElement * bitsStored = WalkDicomElements(dicom).Find(0x0028, 0x0101);
  ASSERT_NE(bitsStored, nullptr);
  oneBitStored[bitsStored->valueAt] = 1; // under High Bit 15: the readers load -1 and 0
  const std::string text = SeedBytes("vtk-polydata-text/sphere.vtk");
  const std::string firstCell = text.substr(text.find("POLYGONS"));
  const std::string cellLine = firstCell.substr(firstCell.find('\n') + 1,
                                                firstCell.find('\n', firstCell.find('\n') + 1) - firstCell.find('\n') - 1);
  const std::string obj = SeedBytes("obj/sphere.obj");
  const std::string face = obj.substr(obj.find("\nf ") + 1, obj.find('\n', obj.find("\nf ") + 1) - obj.find("\nf ") - 1);

  const struct
  {
    const char * name;
    const char * format;
    std::string bytes;
    const char * damage;
  } cases[] = {
    { "gzip NRRD missing 4 bytes of its trailer", "nrrd-gzip", Cut(SeedBytes("nrrd-gzip/mask.nrrd"), 4),
      "gzip stream is not whole" },
    { ".nii.gz missing its last byte", "nifti-gz", Cut(SeedBytes("nifti-gz/mask.nii.gz"), 1), "gzip stream is not whole" },
    { "NIfTI-2 cut short", "nifti2", Cut(SeedBytes("nifti2/mask.nii"), 10), "bytes of voxel" },
    { "NRRD direction written 0x10", "nrrd-raw", Replaced(SeedBytes("nrrd-raw/mask.nrrd"), "(1.5,", "(0x10,"),
      "not a finite decimal" },
    { "NRRD size 1e3", "nrrd-raw", Replaced(SeedBytes("nrrd-raw/mask.nrrd"), "sizes: 12", "sizes: 1e3"),
      "not a decimal size" },
    { "MetaImage cut short", "metaimage-raw", Cut(SeedBytes("metaimage-raw/mask.mha"), 10), "bytes of voxels" },
    { "MetaImage TransformMatrix nan", "metaimage-raw",
      Replaced(SeedBytes("metaimage-raw/mask.mha"), "TransformMatrix = 1", "TransformMatrix = nan"),
      "not a finite decimal" },
    { "binary STL counting 100 triangles more", "stl-binary", moreTriangles, "counts 180 triangles" },
    { "binary STL cut in half", "stl-binary", stl.substr(0, stl.size() / 2), "counts 80 triangles" },
    { "OBJ face naming point 99999", "obj", Replaced(obj, face, "f 1 2 99999"), "names vertex \"99999\"" },
    { "OBJ face naming point 2^32+1", "obj", Replaced(obj, face, "f 4294967297 2 3"), "names vertex \"4294967297\"" },
    { "OBJ vertex nan", "obj", Replaced(obj, "\nv ", "\nv nan "), "no finite decimal number" },
    { "legacy VTK cell token nan", "vtk-polydata-text", Replaced(text, cellLine, "3 nan 1 2"),
      "where a whole number belongs" },
    { "legacy VTK cell naming point -5", "vtk-polydata-text", Replaced(text, cellLine, "3 -5 1 2"), "names point -5" },
    { "legacy VTK cell of 1e20 points", "vtk-polydata-text", Replaced(text, cellLine, "1e20 0 1 2"),
      "where a whole number belongs" },
    { "binary legacy VTK cut short", "vtk-polydata-binary", Cut(SeedBytes("vtk-polydata-binary/sphere.vtk"), 300),
      "runs past the end" },
    { "binary legacy VTK grid with a byte inserted in its cells", "vtk-grid-binary",
      InsertedAfterLine(SeedBytes("vtk-grid-binary/ball.vtk"), "CELLS"), "CELLS" },
    { "DICOM slice cut inside its pixel data", "dicom", Cut(dicom, 20), "(7FE0,0010)" },
    { "DICOM slice cut inside its meta header", "dicom", dicom.substr(0, 160), "the file ends" },
    { "DICOM Bits Allocated 12 on 16-bit data", "dicom", twelveBits, "Bits Allocated is 12" },
    { "DICOM Bits Stored 1 under High Bit 15", "dicom", oneBitStored, "Bits Stored (1) and High Bit (15)" },
  };
  for (const auto & c : cases)
  {
    const HeaderPromise promise = PromiseOf(c.format, c.bytes);
    EXPECT_NE(promise.damage.find(c.damage), std::string::npos) << c.name << ": " << promise.damage;
    EXPECT_FALSE(promise.damage.empty()) << c.name;
  }
  // A direction of 1e155 promises a spacing of 1e155, whatever a reader makes of it.
  const HeaderPromise far = PromiseOf("nrrd-raw", Replaced(SeedBytes("nrrd-raw/mask.nrrd"), "(1.5,", "(1e155,"));
  EXPECT_EQ(far.damage, "");
  ASSERT_FALSE(far.spacings.empty());
  EXPECT_DOUBLE_EQ(far.spacings[0], 1e155);
}

/** The unsigned 8-bit mask seed of NRRD with its voxels written as text, `value` in place of the
 *  first. */
std::string TextNrrd(const std::string & value, const std::string & encoding = "ascii")
{
  const std::string raw = SeedBytes("nrrd-raw/mask.nrrd");
  const std::size_t blank = raw.find("\n\n") + 2;
  std::string text = Replaced(raw.substr(0, blank), "encoding: raw", "encoding: " + encoding);
  for (std::size_t k = blank; k < raw.size(); ++k)
  {
    text += (k == blank ? value : std::to_string(static_cast<unsigned char>(raw[k]))) + (k % 12 == 0 ? "\n" : " ");
  }
  return text;
}

// The harness reads the voxel values of every image format itself: the same mask saved in each
// gives the same values, a HeaderSize does not move a LOCAL file's voxels, and voxels written as
// text are read as the numbers they are.
TEST(HeaderPromise, ReadsTheSameValuesFromEveryImageFormat)
{
  for (const char * name : { "mask", "turned-mask" })
  {
    SCOPED_TRACE(name);
    const ValueSummary nrrd = PromiseOf("nrrd-raw", SeedBytes(std::string("nrrd-raw/") + name + ".nrrd")).values;
    ASSERT_TRUE(nrrd.known);
    EXPECT_GT(nrrd.ones, 0u);
    EXPECT_EQ(nrrd.sum, static_cast<double>(nrrd.ones)); // a mask of 0 and 1
    const struct
    {
      const char * format;
      const char * extension;
    } others[] = { { "nrrd-gzip", ".nrrd" },
                   { "metaimage-raw", ".mha" },
                   { "metaimage-zlib", ".mha" },
                   { "nifti", ".nii" },
                   { "nifti-gz", ".nii.gz" } };
    for (const auto & other : others)
    {
      const ValueSummary values =
        PromiseOf(other.format, SeedBytes(std::string(other.format) + "/" + name + other.extension)).values;
      EXPECT_TRUE(values.known) << other.format;
      EXPECT_EQ(values.count, nrrd.count) << other.format;
      EXPECT_EQ(values.ones, nrrd.ones) << other.format;
      EXPECT_EQ(values.sum, nrrd.sum) << other.format;
    }
  }
  const ValueSummary raw = PromiseOf("nrrd-raw", SeedBytes("nrrd-raw/mask.nrrd")).values;
  const HeaderPromise text = PromiseOf("nrrd-raw", TextNrrd("0", "txt"));
  EXPECT_EQ(text.damage, "");
  EXPECT_EQ(text.values.ones, raw.ones);
  const std::string meta = SeedBytes("metaimage-zlib/mask.mha");
  const HeaderPromise sized = PromiseOf("metaimage-zlib",
                                        Replaced(meta, "ElementDataFile", "HeaderSize = 1\nElementDataFile"));
  EXPECT_EQ(sized.damage, "");
  EXPECT_EQ(sized.values.ones, raw.ones);
}

// A spacing the header says is unknown is promised as unknown (NaN), for the readers not to load
// one; a spacing of no size is promised as it is.
TEST(HeaderPromise, KeepsSpacingsTheHeaderLeavesUnknown)
{
  const std::string nrrd = SeedBytes("nrrd-raw/mask.nrrd");
  const HeaderPromise none = PromiseOf("nrrd-raw", Replaced(nrrd, "(0,1.25,0)", "none"));
  EXPECT_EQ(none.damage, "");
  ASSERT_EQ(none.spacings.size(), 3u);
  EXPECT_EQ(none.spacings[0], 1.5);
  EXPECT_TRUE(std::isnan(none.spacings[1]));
  const std::string spacings = Replaced(Replaced(Replaced(nrrd, "space directions: (1.5,0,0) (0,1.25,0) (0,0,2)\n", ""),
                                                 "space origin: (-5,3,7)\n", ""),
                                        "space: left-posterior-superior\n", "spacings: -1.5 nan 2\n");
  const HeaderPromise unknown = PromiseOf("nrrd-raw", spacings);
  EXPECT_EQ(unknown.damage, "");
  ASSERT_EQ(unknown.spacings.size(), 3u);
  EXPECT_EQ(unknown.spacings[0], 1.5); // the sign turns the axis
  EXPECT_TRUE(std::isnan(unknown.spacings[1]));
  EXPECT_EQ(unknown.spacings[2], 2.0);

  // NIfTI spacings in the header's spatial unit, as millimetres: micrometres here.
  std::string micrometres = SeedBytes("nifti/mask.nii");
  micrometres[123] = static_cast<char>((micrometres[123] & ~0x07) | 3);
  ASSERT_FALSE(PromiseOf("nifti", micrometres).spacings.empty());
  EXPECT_DOUBLE_EQ(PromiseOf("nifti", micrometres).spacings[0], 0.0015);

  std::string dicom = SeedBytes("dicom/head-ct-slice-explicit.dcm");
  const DicomElement * pixelSpacing = WalkDicomElements(dicom).Find(0x0028, 0x0030);
  ASSERT_NE(pixelSpacing, nullptr);
  EXPECT_EQ(PromiseOf("dicom", dicom).spacings, (std::vector<double>{ 0.5, 0.75 }));
  dicom.replace(pixelSpacing->valueAt, pixelSpacing->length, std::string("0\\0").append(pixelSpacing->length - 3, ' '));
  EXPECT_EQ(PromiseOf("dicom", dicom).spacings, (std::vector<double>{ 0, 0 }));
}

// Voxels written as text that are no values of their type, and binary voxels said to be text, are
// damage the harness finds itself.
TEST(HeaderPromise, FindsTextVoxelsThatAreNoValues)
{
  const struct
  {
    const char * name;
    const char * format;
    std::string bytes;
    const char * damage;
  } cases[] = {
    { "uchar 300", "nrrd-raw", TextNrrd("300"), "text value \"300\" at byte" },
    { "uchar -1", "nrrd-raw", TextNrrd("-1", "text"), "is no unsigned 8-bit value" },
    { "a token of 1,100 digits", "nrrd-raw", TextNrrd(std::string(1100, '7')), "(1100 characters)" },
    { "raw voxels said to be text", "nrrd-raw", Replaced(SeedBytes("nrrd-raw/mask.nrrd"), "encoding: raw", "encoding: txt"),
      "is no unsigned 8-bit value" },
    { "too few values", "nrrd-raw", TextNrrd("0").substr(0, 500), "values where its header promises 960" },
    { "binary voxels said to be text", "metaimage-raw",
      Replaced(SeedBytes("metaimage-raw/mask.mha"), "BinaryData = True", "BinaryData = False"), "(BinaryData = False)" },
  };
  for (const auto & c : cases)
  {
    EXPECT_NE(PromiseOf(c.format, c.bytes).damage.find(c.damage), std::string::npos)
      << c.name << ": " << PromiseOf(c.format, c.bytes).damage;
  }
}

} // namespace
