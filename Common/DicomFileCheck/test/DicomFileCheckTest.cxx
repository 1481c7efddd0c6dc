// A DICOM file is walked element by element before any DICOM library reads it: damaged files of
// every kind the damaged-file runs found are refused with the element or byte and the problem,
// and whole files of every encoding pass.
#include "tarvicDicomFileCheck.h"
#include "tarvicDicomHeader.h"

#include "tarvicDicomSeries.h"
#include "tarvicProgramRunner.h"

#include <itkGDCMImageIO.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace
{

namespace fs = std::filesystem;
using tarvic::testing::DicomSeriesSpec;
using tarvic::testing::TemporaryFolder;

// Reads the file in one go as raw bytes. Binary mode matters, since a translated line end would
// shift the offsets that the damages are placed at. A file that cannot be opened gives an empty
// string, not an error.
std::string FileBytes(const fs::path & path)
{
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Replaces what the file held before: truncation keeps the tail of a longer earlier case from
// showing up behind a shorter one. The stream is a temporary, so it is flushed and closed when the
// statement ends, before the check opens the same path.
void WriteBytes(const fs::path & path, const std::string & bytes)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/** Where the header of element (group,element) begins in a little-endian file. */
std::size_t ElementAt(const std::string & bytes, std::uint16_t group, std::uint16_t element)
{
  // Group and element are two 16-bit words, each with its low byte first: (0020,0032) is searched
  // as the bytes 20 00 32 00.
  const std::string tag{ static_cast<char>(group & 0xff), static_cast<char>(group >> 8), static_cast<char>(element & 0xff),
                         static_cast<char>(element >> 8) };
  // The search knows no element boundaries and takes the first place where the four bytes stand. A
  // tag asked for here must therefore not occur earlier in the file by chance, for example inside
  // a value.
  const std::size_t at = bytes.find(tag);
  // An EXPECT, because gtest's ASSERT macros return without a value and this function returns an
  // offset. The test is marked as failed and goes on with offset 0.
  EXPECT_NE(at, std::string::npos) << std::hex << group << "," << element;
  return at == std::string::npos ? 0 : at;
}

// Overwrites two bytes in place, low byte first whatever the byte order of the machine. Both `at`
// and `at + 1` must lie inside the string, which is not grown.
void Put16(std::string & bytes, std::size_t at, std::uint16_t value)
{
  bytes[at] = static_cast<char>(value & 0xff);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string & bytes, std::size_t at, std::uint32_t value)
{
  // The low word goes first: 0xfffffff0 is stored as f0 ff ff ff.
  Put16(bytes, at, static_cast<std::uint16_t>(value & 0xffff));
  Put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

/** Sets the value of a US element of the data set (implicit VR: after its 8-byte header). */
void SetUs(std::string & bytes, std::uint16_t group, std::uint16_t element, std::uint16_t value)
{
  // Tag and length take 4 bytes each, so the value begins 8 bytes after the tag. The two bytes are
  // overwritten where they are, and no later element moves.
  Put16(bytes, ElementAt(bytes, group, element) + 8, value);
}

/** Sets the length of an element of the data set (implicit VR: 4 bytes after its tag). */
void SetLength(std::string & bytes, std::uint16_t group, std::uint16_t element, std::uint32_t length)
{
  // The value itself stays as it is, so the header now announces a size that no longer matches the
  // bytes behind it. SetText, by contrast, keeps the two in step.
  Put32(bytes, ElementAt(bytes, group, element) + 4, length);
}

/** Puts `text`, padded to an even length, in place of the value of a text element of the data set
 *  and sets its length to it. */
void SetText(std::string & bytes, std::uint16_t group, std::uint16_t element, std::string text)
{
  // DICOM values have an even length, and text is filled up with a blank. Without it a case could
  // be refused for its odd length and not for the damage it is about.
  if (text.size() % 2 == 1)
  {
    text += ' ';
  }
  const std::size_t at = ElementAt(bytes, group, element);
  // The old length is put together from its highest byte down, so 08 00 00 00 gives 8. The cast to
  // unsigned char keeps a byte above 0x7f from being sign-extended over the bits already
  // collected.
  std::uint32_t length = 0;
  for (int i = 3; i >= 0; --i)
  {
    length = length << 8 | static_cast<unsigned char>(bytes[at + 4 + i]);
  }
  // Exactly the old value is taken out, so the next element's header follows directly after the
  // new text, however much longer or shorter that is. `at` stays valid because the change lies
  // behind it.
  bytes.replace(at + 8, length, text);
  Put32(bytes, at + 4, static_cast<std::uint32_t>(text.size()));
}

/** Inserts an element of group 0008 below (0008,0016) into the data set (implicit VR), right before
 *  SOP Class UID, so that the tags still ascend. */
void InsertElement(std::string & bytes, std::uint16_t group, std::uint16_t element, const std::string & value)
{
  // An implicit VR header: 2 bytes of group, 2 of element and 4 of length, with no value
  // representation.
  std::string header(8, '\0');
  Put16(header, 0, group);
  Put16(header, 2, element);
  Put32(header, 4, static_cast<std::uint32_t>(value.size()));
  // The value goes in without padding, so callers pass an even number of characters, such as the
  // 14 of "133909.934152 " with its closing blank.
  bytes.insert(ElementAt(bytes, 0x0008, 0x0016), header + value);
}

// One way to damage the whole slice, and what the check must say about the result.
struct Damage
{
  const char * name;
  // Changes the bytes of the file in place. It is given a fresh copy of the undamaged slice.
  std::function<void(std::string &)> damage;
  // Parts that must all occur in the message, in any order. An empty list means that the changed
  // file must still pass.
  std::vector<std::string> said;
};

// One slice is written to disk and shown to pass, then kept in memory. Each case damages a copy of
// it and writes that out for the check, so the cases do not depend on each other.
TEST(DicomFileCheck, DamagedSlicesOfASeriesAreRefusedWithTheElementAndTheProblem)
{
  TemporaryFolder folder("dicom-check");
  DicomSeriesSpec spec;
  // One small image with different numbers of rows and columns, so that a mix-up of the two would
  // show. The 384 bytes and the "16 x 12 pixels" in the expected messages come from these numbers.
  spec.slices = 1;
  spec.columns = 16;
  spec.rows = 12;
  const fs::path slice = tarvic::testing::WriteDicomSeries(spec, folder.Path()).front();
  const std::string whole = FileBytes(slice);
  // The fixture's slices are implicit VR little endian, as ITK writes them.
  ASSERT_NE(whole.find(std::string("1.2.840.10008.1.2\0", 18)), std::string::npos);
  // The undamaged slice has to pass first, or a refusal below would prove nothing about the
  // damage. That is why this is an ASSERT, which ends the test.
  ASSERT_EQ(tarvic::CheckDicomFile(slice.string()), "");
  tarvic::DicomHeader header;
  ASSERT_EQ(tarvic::ReadDicomHeader(slice.string(), header), "");
  EXPECT_EQ(header.rows, 12u);
  EXPECT_EQ(header.columns, 16u);
  EXPECT_EQ(header.bitsAllocated, 16u);
  EXPECT_EQ(header.pixelDataLength, 16u * 12u * 2u);
  // The pixel data ends with the file. The cut cases rely on this: 30 bytes off the end leave 354
  // of the 384 bytes of pixel data.
  EXPECT_EQ(header.pixelDataOffset + header.pixelDataLength, whole.size());
  EXPECT_EQ(header.seriesInstanceUid, spec.seriesUid);
  EXPECT_EQ(header.seriesDescription, "Head CT");

  // Makes a damage that cuts the file at an offset worked out from the bytes themselves, since the
  // places of the elements are known only once the slice is written. `where` is copied into the
  // inner lambda, which outlives this call.
  const auto truncatedAt = [](std::function<std::size_t(const std::string &)> where) {
    return [where](std::string & bytes) { bytes.resize(where(bytes)); };
  };
  // Byte 133 is the high byte of the first tag's group, behind 128 bytes of preamble and the 4 of
  // "DICM", so group 0002 becomes 1002. Rows of 13 need 13 * 16 * 2 = 416 bytes where 384 are
  // held; Rows of 11 need 352, and the surplus is allowed. The column (0.1, 0.994987, 0) has
  // length 1, but its product with the row (1, 0, 0) is 0.1, so the angle alone is wrong there.
  const Damage damages[] = {
    // Damaged before the pixel data: the DICOM library aborted on these.
    { "a cut inside an element",
      truncatedAt([](const std::string & b) { return ElementAt(b, 0x0020, 0x0032) + 11; }),
      { "element (0020,0032) Image Position (Patient)", "runs past the end of the file" } },
    { "a cut inside an element's header",
      truncatedAt([](const std::string & b) { return ElementAt(b, 0x0028, 0x0010) + 5; }),
      { "the file ends inside the header of an element" } },
    { "a cut file meta header",
      truncatedAt([](const std::string &) { return std::size_t(150); }),
      { "byte 1", "ends inside" } },
    { "a cut at an element of the file meta header",
      truncatedAt([](const std::string & b) { return ElementAt(b, 0x0002, 0x0012); }),
      { "the file ends inside its file meta header, which element (0002,0000) File Meta Information Group Length says "
        "ends at byte" } },
    { "a cut right after the file meta header",
      truncatedAt([](const std::string & b) { return ElementAt(b, 0x0008, 0x0016); }),
      { "the file ends after its file meta header, before its data set" } },
    { "a cut at an element of a file meta header without its length",
      [](std::string & b) {
        // The group length element takes 12 bytes: 4 of tag, 2 of VR, 2 of length and 4 of value.
        // Without it, the end of the meta header can be told only from the group of the next
        // element.
        b.erase(ElementAt(b, 0x0002, 0x0000), 12);
        // The offset is looked up after the erase, so it already allows for the 12 bytes that are
        // gone.
        b.resize(ElementAt(b, 0x0002, 0x0012));
      },
      { "the file ends after its file meta header, before its data set" } },
    { "a cut inside the preamble",
      truncatedAt([](const std::string &) { return std::size_t(16); }),
      { "byte 16: the file ends before the preamble and \"DICM\" a DICOM file begins with" } },
    { "a cut before the pixel data",
      truncatedAt([](const std::string & b) { return ElementAt(b, 0x7fe0, 0x0010); }),
      { "element (7FE0,0010) Pixel Data: missing, though Rows and Columns describe an image of 16 x 12 pixels" } },
    { "a cut before Rows and Columns",
      truncatedAt([](const std::string & b) { return ElementAt(b, 0x0028, 0x0010); }),
      { "element (7FE0,0010) Pixel Data: missing; the file holds no image" } },
    { "the pixel data's tag damaged",
      [](std::string & b) { b[ElementAt(b, 0x7fe0, 0x0010)] = '\xe2'; },
      { "element (7FE0,0010) Pixel Data: missing" } },
    { "Bits Allocated 12 on 16-bit data",
      [](std::string & b) { SetUs(b, 0x0028, 0x0100, 12); },
      { "element (0028,0100) Bits Allocated: 12 is no size pixels are stored in" } },
    { "Bits Stored beyond Bits Allocated",
      [](std::string & b) { SetUs(b, 0x0028, 0x0101, 20); },
      { "element (0028,0101) Bits Stored: 20 bits" } },
    { "High Bit beyond Bits Allocated",
      [](std::string & b) { SetUs(b, 0x0028, 0x0102, 16); },
      { "element (0028,0102) High Bit: 16 does not fit" } },
    { "three samples of a monochrome image",
      [](std::string & b) { SetUs(b, 0x0028, 0x0002, 3); },
      { "element (0028,0002) Samples per Pixel: 3 samples", "MONOCHROME2" } },
    { "Rows set to 0", [](std::string & b) { SetUs(b, 0x0028, 0x0010, 0); }, { "element (0028,0010) Rows: missing or 0" } },
    { "more Rows than the pixel data holds",
      [](std::string & b) { SetUs(b, 0x0028, 0x0010, 13); },
      { "element (7FE0,0010) Pixel Data", "384 bytes, where Rows, Columns", "announce 416" } },
    { "the file meta header's first tag changed",
      [](std::string & b) { b[133] = '\x10'; },
      { "element (0002,0001) at byte", "an element of the file meta header inside the data set" } },
    { "a VR of the meta header made of other bytes",
      [](std::string & b) { b[ElementAt(b, 0x0002, 0x0010) + 4] = '\x01'; },
      { "element (0002,0010) Transfer Syntax UID", "bytes 0x01 0x49 is no value representation" } },
    // Cut inside the pixel data: the library read zeros in place of the missing part.
    { "a cut inside the pixel data",
      truncatedAt([](const std::string & b) { return b.size() - 30; }),
      { "element (7FE0,0010) Pixel Data", "the file ends before its pixel data does: 354 of 384 bytes are there" } },
    // A length past the end of the file: the library allocated it before it refused.
    { "a text element's length past the end",
      [](std::string & b) { SetLength(b, 0x0008, 0x103e, 0xfff0); },
      { "element (0008,103E) Series Description", "its length of 65520 bytes runs past the end of the file" } },
    { "the pixel data's length past the end",
      [](std::string & b) { SetLength(b, 0x7fe0, 0x0010, 0xfffffff0u); },
      { "element (7FE0,0010) Pixel Data", "the file ends before its pixel data does: 384 of 4294967280 bytes" } },
    { "a meta header element's length past the end",
      [](std::string & b) { Put32(b, ElementAt(b, 0x0002, 0x0001) + 8, 0x7ffffff0u); },
      { "element (0002,0001)", "runs past the end of the file meta header" } },
    // Geometry written as no decimal numbers: the library read the image with a wrong geometry, or
    // the series reader refused it only later.
    { "Pixel Spacing replaced by 3580 digits",
      [](std::string & b) { SetText(b, 0x0028, 0x0030, std::string(3580, '1')); },
      { "element (0028,0030) Pixel Spacing at byte", "1 value, where 2 belong: \"11111111111111111111...\" (3580" } },
    { "Pixel Spacing of 17 characters",
      [](std::string & b) { SetText(b, 0x0028, 0x0030, ".75\\0.500000000000001"); },
      { "element (0028,0030) Pixel Spacing", "value 2 \"0.500000000000001\" is longer than the 16 characters" } },
    { "Pixel Spacing of -inf",
      [](std::string & b) { SetText(b, 0x0028, 0x0030, "-inf\\.5 "); },
      { "element (0028,0030) Pixel Spacing", "value 1 \"-inf\" is not a decimal number" } },
    // A Transfer Syntax UID a digit off: the library reads no such file.
    { "Transfer Syntax UID 1.2.840.10008.1.3",
      [](std::string & b) { b.replace(b.find(std::string("1.2.840.10008.1.2\0", 18)), 17, "1.2.840.10008.1.3"); },
      { "element (0002,0010) Transfer Syntax UID: \"1.2.840.10008.1.3\" names no encoding" } },
    // An element twice: the library kept another one than the walk took.
    { "Columns given twice",
      [](std::string & b) {
        // Columns takes 10 bytes here, 8 of header and 2 of value. The copy goes in directly
        // behind the first one, so the tags do not descend and the repetition is the one thing
        // wrong.
        const std::size_t columns = ElementAt(b, 0x0028, 0x0011);
        b.insert(columns + 10, b.substr(columns, 10));
      },
      { "element (0028,0011) Columns", "an element given a second time in the data set" } },
    // A tag damaged into Recognition Code's, which ACR-NEMA files hold: the library stopped the
    // process on a value other than theirs.
    { "Study Time's value as Recognition Code",
      [](std::string & b) { InsertElement(b, 0x0008, 0x0010, "133909.934152 "); },
      { "element (0008,0010) Recognition Code", "no ACR-NEMA recognition code" } },
    // Present and empty: the readers took 1 mm and a slope of 1 in their place.
    { "Pixel Spacing empty",
      [](std::string & b) { SetText(b, 0x0028, 0x0030, ""); },
      { "element (0028,0030) Pixel Spacing", "an empty value, where the image's value belongs" } },
    { "Rescale Slope empty",
      [](std::string & b) { SetText(b, 0x0028, 0x1053, ""); },
      { "element (0028,1053) Rescale Slope", "an empty value, where the image's value belongs" } },
    { "Pixel Spacing beyond a double",
      [](std::string & b) { SetText(b, 0x0028, 0x0030, "1e999\\.5"); },
      { "element (0028,0030) Pixel Spacing", "value 1 \"1e999\" is not a finite decimal number" } },
    { "Image Orientation replaced by 3526 letters",
      [](std::string & b) { SetText(b, 0x0020, 0x0037, std::string(3526, 'A')); },
      { "element (0020,0037) Image Orientation (Patient)", "1 value, where 6 belong" } },
    { "Image Orientation of letters",
      [](std::string & b) { SetText(b, 0x0020, 0x0037, "1\\0\\0\\0\\1\\AA"); },
      { "element (0020,0037) Image Orientation (Patient)", "value 6 \"AA\" is not a decimal number" } },
    { "Image Orientation ending in -inf",
      [](std::string & b) { SetText(b, 0x0020, 0x0037, "1\\0\\0\\0\\1\\-inf"); },
      { "element (0020,0037) Image Orientation (Patient)", "value 6 \"-inf\" is not a decimal number" } },
    { "Image Orientation of a short column",
      [](std::string & b) { SetText(b, 0x0020, 0x0037, "1\\0\\0\\0\\0.9\\0"); },
      { "element (0020,0037) Image Orientation (Patient)", "no unit row and column at right angles (lengths 1 and 0.9" } },
    { "Image Orientation not at right angles",
      [](std::string & b) { SetText(b, 0x0020, 0x0037, "1\\0\\0\\0.1\\0.994987\\0"); },
      { "element (0020,0037) Image Orientation (Patient)", "product 0.1)" } },
    { "Image Position replaced by a decimal number of 1614 characters",
      [](std::string & b) { SetText(b, 0x0020, 0x0032, "0." + std::string(1612, '0')); },
      { "element (0020,0032) Image Position (Patient)", "1 value, where 3 belong" } },
    { "Image Position of four values",
      [](std::string & b) { SetText(b, 0x0020, 0x0032, "-20\\15\\40\\1"); },
      { "element (0020,0032) Image Position (Patient)", "4 values, where 3 belong" } },
    { "Image Position's value of 1614 characters",
      [](std::string & b) { SetText(b, 0x0020, 0x0032, "-20\\15\\0." + std::string(1612, '0')); },
      { "element (0020,0032) Image Position (Patient)", "value 3", "(1614 characters) is longer than the 16" } },
    // A spacing of 0 put every pixel at one point; the library read it as 1 mm.
    { "Pixel Spacing 0\\0",
      [](std::string & b) { SetText(b, 0x0028, 0x0030, "0\\0"); },
      { "element (0028,0030) Pixel Spacing", "value 1 \"0\" is no distance between pixels" } },
    { "Pixel Spacing below 0",
      [](std::string & b) { SetText(b, 0x0028, 0x0030, ".75\\-0.5"); },
      { "element (0028,0030) Pixel Spacing", "value 2 \"-0.5\" is no distance between pixels" } },
    // Values above the low bits of their words, which the library reads wrong.
    { "12 bits stored below High Bit 15",
      [](std::string & b) { SetUs(b, 0x0028, 0x0101, 12); },
      { "element (0028,0102) High Bit: 15 with 12 bits stored: the values lie above the low bits of their 16-bit "
        "words, which the DICOM library reads wrong (it keeps the low 12 bits)" } },
    // Written as scanners write them: these pass.
    { "an ACR-NEMA Recognition Code", [](std::string & b) { InsertElement(b, 0x0008, 0x0010, "ACR-NEMA 2.0"); }, {} },
    { "pixel data longer than Rows and Columns announce", [](std::string & b) { SetUs(b, 0x0028, 0x0010, 11); }, {} },
    { "an orientation 1e-4 off",
      [](std::string & b) { SetText(b, 0x0020, 0x0037, "1\\0.0001\\0\\-0.0001\\0.9999\\0"); },
      {} },
    { "an oblique orientation to 6 decimals",
      [](std::string & b) { SetText(b, 0x0020, 0x0037, "0.999848\\0\\-0.017452\\0\\1\\0"); },
      {} },
    { "values of 16 characters, signed and with exponents",
      [](std::string & b) {
        // The first value is exactly 16 characters long, the most a decimal string may have. The
        // second has a plus sign and an exponent, and the third has blanks on both sides.
        SetText(b, 0x0020, 0x0032, "-123.45678901234\\+1.5E2\\ 40 ");
        // An exponent, and a number without a digit before its point. The two values are still
        // 0.75 and 0.5.
        SetText(b, 0x0028, 0x0030, "7.5e-1\\.5");
      },
      {} },
  };
  for (const Damage & d : damages)
  {
    // Names the case in a failure message, as all cases fail on the same lines.
    SCOPED_TRACE(d.name);
    std::string bytes = whole;
    d.damage(bytes);
    const fs::path damaged = folder / "damaged.dcm";
    WriteBytes(damaged, bytes);
    const std::string problem = tarvic::CheckDicomFile(damaged.string());
    // Compares two yes-or-no answers: a case with expected parts must be refused, and a case
    // without them must pass. A message where none belongs is printed with the failure.
    EXPECT_EQ(problem.empty(), d.said.empty()) << problem;
    // Parts are looked for, not the whole message, so byte offsets that depend on how the slice
    // was written need not be spelled out.
    for (const std::string & part : d.said)
    {
      EXPECT_NE(problem.find(part), std::string::npos) << problem << "\n  lacks: " << part;
    }
  }
}

// Each case writes a whole, well-formed slice with its own storage and rescale. What is judged is
// the combination of attributes, not damaged bytes.
TEST(DicomFileCheck, AttributesTheDicomLibraryStopsOnAreRefusedAndTheirNeighboursPass)
{
  TemporaryFolder folder("dicom-check-library");
  struct Case
  {
    const char * name;
    // `sign` goes into Pixel Representation: 0 for unsigned stored values, 1 for signed ones.
    unsigned int allocated, stored, sign;
    // Kept as text and handed to the writer in that form, so that spellings such as "0x10" and
    // "nan" can be tried, which a number could not carry.
    std::string slope, intercept, photometric;
    std::string said; // empty: the file passes
  };
  // The ranges follow from the bits stored. 8 unsigned bits hold 0 to 255, and an intercept of
  // -128 makes that -128 to 127, which fits 8 signed bits and is refused. With -129 it is -129 to
  // 126, which needs 16 bits and passes. 16 signed bits plus 32768 give 0 to 65535. 6 bits hold 0
  // to 63, so a slope of 0 taken for 1 and an intercept of 5 give 5 to 68.
  const Case cases[] = {
    // The library's assertions stopped the process on these.
    { "6 of 8 bits stored", 8, 6, 0, "1", "0", "MONOCHROME2",
      "element (0028,0101) Bits Stored: 6 of the 8 bits allocated; the DICOM library reads fewer bits stored than "
      "allocated only in 16-bit pixels" },
    { "24 of 32 bits stored", 32, 24, 1, "1", "0", "MONOCHROME2", "element (0028,0101) Bits Stored: 24 of the 32 bits" },
    { "MONOCHROME1 of signed 12-bit values", 16, 12, 1, "1", "-1024", "MONOCHROME1",
      "element (0028,0004) Photometric Interpretation: MONOCHROME1 of signed values of 12 bits stored" },
    { "a rescale into 8 bits", 16, 8, 0, "1", "-128", "MONOCHROME2",
      "elements (0028,1053) Rescale Slope and (0028,1052) Rescale Intercept: 1 and -128 make the unsigned 16-bit stored "
      "values -128 to 127, which the DICOM library cannot read" },
    { "signed values rescaled into unsigned ones", 16, 16, 1, "1", "32768", "MONOCHROME2",
      "1 and 32768 make the signed 16-bit stored values 0 to 65535" },
    { "a slope of 0, taken for 1", 16, 6, 0, "0", "5", "MONOCHROME2",
      "1 and 5 make the unsigned 16-bit stored values 5 to 68" },
    { "a slope in hexadecimal", 16, 16, 1, "0x10", "0", "MONOCHROME2",
      "element (0028,1053) Rescale Slope: \"0x10\" is not a decimal number" },
    { "an intercept that is no number", 16, 12, 0, "1", "nan", "MONOCHROME2",
      "element (0028,1052) Rescale Intercept: \"nan\" is not a decimal number" },
    // Their neighbours, which the library reads.
    { "12 of 16 bits, unsigned, CT's rescale", 16, 12, 0, "1", "-1024", "MONOCHROME2", "" },
    { "12 of 16 bits, signed, CT's rescale", 16, 12, 1, "1", "-1024", "MONOCHROME2", "" },
    { "8 of 16 bits rescaled into 16 bits", 16, 8, 0, "1", "-129", "MONOCHROME2", "" },
    { "MONOCHROME1 of unsigned 12-bit values", 16, 12, 0, "1", "-1024", "MONOCHROME1", "" },
    { "8 of 8 bits, a fractional rescale", 8, 8, 1, "0.5", "-3", "MONOCHROME2", "" },
    { "a slope written 1.0E0, no intercept", 16, 16, 1, "1.0E0", "", "MONOCHROME2", "" },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    DicomSeriesSpec spec;
    spec.slices = 1;
    tarvic::testing::DicomStorage storage;
    storage.bitsAllocated = c.allocated;
    storage.bitsStored = c.stored;
    // The stored bits fill the low end of the word, for example bits 0 to 11 for 12 bits.
    // Otherwise the case could be refused for its High Bit and not for the combination it tests.
    storage.highBit = c.stored - 1;
    storage.pixelRepresentation = c.sign;
    // A simple ramp, the same in each slice: the pixel at x = 2, y = 1 holds 7.
    storage.word = [](unsigned int x, unsigned int y, unsigned int) { return 3 * x + y; };
    spec.storage = storage;
    spec.rescaleSlope = c.slope;
    spec.rescaleIntercept = c.intercept;
    spec.photometric = c.photometric;
    // The name of the case is also the name of its folder, so names must be unique and usable as
    // folder names. With one slice asked for, the first file returned is the one wanted.
    const fs::path file = tarvic::testing::WriteDicomSeries(spec, folder / c.name).front();
    const std::string problem = tarvic::CheckDicomFile(file.string());
    if (c.said.empty())
    {
      EXPECT_EQ(problem, "");
    }
    else
    {
      EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
    }
  }
}

// Writes multi-frame files whose frames take their positions from chosen slices. Both directions
// along the normal must pass here, while frames that all lie at one point must be refused.
TEST(DicomFileCheck, FramesThatTheFunctionalGroupsPlaceAtOnePositionAreRefusedTheOthersPass)
{
  // The library read such frames 1 mm apart; it reads frames going either way along the normal.
  TemporaryFolder folder("dicom-check-frames");
  DicomSeriesSpec spec;
  // Four slices, so the frame lists below can use the indices 0 to 3.
  spec.slices = 4;
  struct Case
  {
    const char * name;
    // The order of the list is the order of the frames, and an index may be repeated: { 2, 2, 2 }
    // makes three frames at the position of slice 2.
    std::vector<unsigned int> frames; // the slice each frame holds
    std::string said;                 // empty: the file passes
  };
  const Case cases[] = {
    { "frames from feet to head", { 0, 1, 2, 3 }, "" },
    { "frames from head to feet", { 3, 2, 1, 0 }, "" },
    { "frames at one position",
      { 2, 2, 2 },
      "element (5200,9230) Per-frame Functional Groups Sequence: its 3 frames lie at one position, which the DICOM "
      "library reads as 1 mm apart" },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    const fs::path file = tarvic::testing::WriteEnhancedDicom(spec, c.frames, folder / "frames.dcm");
    tarvic::DicomHeader header;
    // Reading the header has to succeed for the refused file too. That its frames share a position
    // is reported by the check, not by the reader.
    ASSERT_EQ(tarvic::ReadDicomHeader(file.string(), header), "");
    // One position is kept for each frame, not for each distinct place, so { 2, 2, 2 } gives three
    // entries.
    EXPECT_EQ(header.functionalGroups.framePositions.size(), c.frames.size());
    EXPECT_EQ(header.functionalGroups.sharedOrientation, "1\\0\\0\\0\\1\\0");
    // The whole message is compared here, not a part of it, so a change of wording in the check
    // shows up in this test.
    EXPECT_EQ(tarvic::CheckDicomFile(file.string()), c.said);
  }
}

// Lets ITK's GDCM reader say where it places an image and hands that geometry to the check, which
// compares it with the attributes in the file. The expected texts therefore depend on how the
// library treats each SOP class.
TEST(DicomFileCheck, WhereTheDicomLibraryPlacesAnImageOtherwiseThanItsAttributesItIsSaid)
{
  // The programs read the library's geometry; it ignores the image plane of some SOP classes.
  TemporaryFolder folder("dicom-check-geometry");
  // Writes one slice of the given SOP class into a folder of its own. Apart from the class the
  // slices are described alike, so a difference in the result comes from the class.
  const auto slice = [&folder](const std::string & name, const std::string & sopClass) {
    DicomSeriesSpec spec;
    spec.slices = 1;
    spec.sopClassUid = sopClass;
    return tarvic::testing::WriteDicomSeries(spec, folder / name).front();
  };
  DicomSeriesSpec frames;
  frames.slices = 4;
  struct Case
  {
    const char * name;
    fs::path file;
    std::string said; // empty: the library agrees
  };
  // The files are written while this array is built, before the loop starts, so each needs its own
  // path. The two multi-frame files differ in the order of their frames alone; the reversed one is
  // read with a spacing of -2 mm.
  const Case cases[] = {
    { "a CT slice", slice("ct", "1.2.840.10008.5.1.4.1.1.2"), "" },
    { "a Secondary Capture slice", slice("sc", "1.2.840.10008.5.1.4.1.1.7"),
      "the DICOM library would place its pixels otherwise than its attributes do (it ignores some of them for some SOP "
      "classes, 1.2.840.10008.5.1.4.1.1.7 here): its first pixel at (0, 0, 0), where Image Position (Patient) gives "
      "(-20, 15, 40)" },
    { "a digital X-ray slice with a Pixel Spacing", slice("dx", "1.2.840.10008.5.1.4.1.1.1.1"),
      "its pixels 1 x 1 mm apart (between rows, between columns), where Pixel Spacing gives 0.75 x 0.5 mm" },
    { "frames from feet to head", tarvic::testing::WriteEnhancedDicom(frames, { 0, 1, 2, 3 }, folder / "up.dcm"), "" },
    { "frames from head to feet", tarvic::testing::WriteEnhancedDicom(frames, { 3, 2, 1, 0 }, folder / "down.dcm"),
      "its frames run against the normal of their plane (a slice spacing of -2 mm)" },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    itk::GDCMImageIO::Pointer io = itk::GDCMImageIO::New();
    io->SetFileName(c.file.string());
    // Fills in origin, spacing and direction from the header without decoding pixels. They must
    // not be queried before this call.
    io->ReadImageInformation();
    tarvic::DicomLibraryGeometry library;
    for (unsigned int axis = 0; axis < 3; ++axis)
    {
      library.origin[axis] = io->GetOrigin(axis);
      library.spacing[axis] = io->GetSpacing(axis);
      for (unsigned int i = 0; i < 3; ++i)
      {
        // GetDirection(axis) gives the direction vector of one image axis. So axes[axis] holds
        // where that axis points, and not a row of the direction matrix.
        library.axes[axis][i] = io->GetDirection(axis)[i];
      }
    }
    const std::string problem = tarvic::CheckDicomLibraryGeometry(c.file.string(), library);
    if (c.said.empty())
    {
      EXPECT_EQ(problem, "");
    }
    else
    {
      EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
    }
  }
}

/** A DICOM file written byte by byte: a Part 10 preamble and meta header, then a data set in the
 *  encoding chosen, with sequences, items and fragments of defined or undefined length. */
class DicomBytes
{
public:
  // The two flags decide how everything appended later is encoded. They should agree with the
  // transfer syntax named in the meta header, unless a case wants them to differ.
  DicomBytes(bool explicitVr, bool bigEndian)
    : m_Explicit(explicitVr)
    , m_Big(bigEndian)
  {
  }

  /** The preamble and the meta header of a file of the transfer syntax `syntax`. */
  static DicomBytes Part10(const std::string & syntax, bool explicitVr, bool bigEndian)
  {
    // The meta header is explicit VR little endian whatever the data set uses, so it gets a writer
    // of its own.
    DicomBytes meta(true, false);
    std::string uid = syntax;
    // A UID is padded with a null byte, not a blank: the 19 characters of "1.2.840.10008.1.2.1"
    // become 20.
    if (uid.size() % 2)
    {
      uid.push_back('\0');
    }
    // The transfer syntax is the sole element of the meta header, and there is no group length.
    // For "1.2.840.10008.1.2.1" the data set begins at byte 128 + 4 + 8 + 20 = 160, a number that
    // the expected messages below rely on.
    meta.Element(0x0002, 0x0010, "UI", uid);
    DicomBytes file(explicitVr, bigEndian);
    file.bytes = std::string(128, '\0') + "DICM" + meta.bytes;
    return file;
  }

  void U16(std::uint16_t v)
  {
    const unsigned int high = v >> 8u;
    const unsigned int low = v & 0xffu;
    // 0x0102 is written as 01 02 in big endian and as 02 01 in little endian.
    m_Big ? Raw({ high, low }) : Raw({ low, high });
  }
  void U32(std::uint32_t v)
  {
    // The order of the two halves is chosen here and the order of the bytes inside each half by
    // U16. 0x01020304 becomes 01 02 03 04 in big endian and 04 03 02 01 in little endian.
    m_Big ? (U16(std::uint16_t(v >> 16)), U16(std::uint16_t(v & 0xffff)))
          : (U16(std::uint16_t(v & 0xffff)), U16(std::uint16_t(v >> 16)));
  }
  // A tag is two 16-bit numbers and not one of 32 bits: in little endian each half is swapped by
  // itself and the group still comes first.
  void Tag(std::uint16_t g, std::uint16_t e)
  {
    U16(g);
    U16(e);
  }
  /** An element with its value; `length` in place of the value's own where given. */
  void Element(std::uint16_t g, std::uint16_t e, const char * vr, const std::string & value,
               std::uint32_t length = 0xfffffffeu)
  {
    // 0xfffffffe stands for "no length given". 0xffffffff could not serve, as it is the undefined
    // length that a caller may want to write.
    Header(g, e, vr, length == 0xfffffffeu ? static_cast<std::uint32_t>(value.size()) : length);
    bytes += value;
  }
  void Us(std::uint16_t g, std::uint16_t e, std::uint16_t v)
  {
    // The number goes through a second writer with the same flags, so its bytes take the byte
    // order of the data set.
    DicomBytes value(m_Explicit, m_Big);
    value.U16(v);
    Element(g, e, "US", value.bytes);
  }
  // Writes a tag and a length without a value. Sequences, items and delimiters are opened and
  // closed with it, and a length can be announced that the bytes to come do not match.
  void Header(std::uint16_t g, std::uint16_t e, const char * vr, std::uint32_t length)
  {
    Tag(g, e);
    // Items and delimiters, group FFFE, have no value representation even in explicit VR. They
    // take the same 8 bytes as any implicit header, and the `vr` passed for them is not used.
    if (!m_Explicit || g == 0xfffe)
    {
      U32(length);
      return;
    }
    bytes += vr;
    // These value representations have two reserved bytes and a 4-byte length, which makes a
    // header of 12 bytes. The others listed in this test have a 2-byte length and a header of 8.
    const std::string longer = "OB OW SQ UN UT";
    if (longer.find(vr) != std::string::npos)
    {
      U16(0);
      U32(length);
    }
    else
    {
      // Keeps the low 16 bits, so a length for one of the short forms must stay at or below 65535.
      U16(static_cast<std::uint16_t>(length));
    }
  }
  // Appends the attributes that describe an image of signed pixels, in ascending order of their
  // tags. The pixel data is left to the caller, who may add it plain, compressed, or with a size
  // that does not fit.
  void Image(unsigned int rows, unsigned int columns, unsigned int frames, std::uint16_t allocated = 16,
             std::uint16_t stored = 16)
  {
    Element(0x0020, 0x000e, "UI", "1.2.3.4 ");
    Us(0x0028, 0x0002, 1);
    Element(0x0028, 0x0004, "CS", "MONOCHROME2 ");
    // A single frame is described by leaving the element out. A number with an odd count of digits
    // gets a blank, so 3 is written as "3 ".
    if (frames > 1)
    {
      Element(0x0028, 0x0008, "IS", std::to_string(frames) + (std::to_string(frames).size() % 2 ? " " : ""));
    }
    Us(0x0028, 0x0010, static_cast<std::uint16_t>(rows));
    Us(0x0028, 0x0011, static_cast<std::uint16_t>(columns));
    Us(0x0028, 0x0100, allocated);
    Us(0x0028, 0x0101, stored);
    // The highest bit used is one below the number stored, which puts the values at the low end of
    // their word.
    Us(0x0028, 0x0102, static_cast<std::uint16_t>(stored - 1));
    Us(0x0028, 0x0103, 1);
  }

  // Open to the tests, which append to it, search it and damage it directly.
  std::string bytes;

private:
  // Appends one byte for each number; the callers pass values from 0 to 255.
  void Raw(std::initializer_list<unsigned int> values)
  {
    for (unsigned int v : values)
    {
      bytes.push_back(static_cast<char>(v));
    }
  }

  bool m_Explicit;
  bool m_Big;
};

// As the length of a sequence, an item or compressed pixel data, this value says that the end is
// marked by a delimiter and not by a count of bytes.
constexpr std::uint32_t Undefined = 0xffffffffu;

/** `bytes` as a raw deflate stream, as the deflated transfer syntax holds its data set. */
std::string Deflated(const std::string & bytes)
{
  // Zeroed, so that zlib uses its own functions to allocate and free memory.
  z_stream z{};
  // Negative window bits make a raw stream, without zlib's header and checksum.
  EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The bound is the most this input can need under the settings above, so a single call with
  // Z_FINISH can reach the end of the stream.
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  // The const is cast away because zlib's pointer type may lack it; deflate reads its input and
  // does not write to it.
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef *>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  // Cuts the buffer from the upper bound to the bytes really written. This comes before
  // deflateEnd, while the counts in `z` are still valid.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Builds files in memory with DicomBytes, since the series fixture writes a single encoding. The
// lambdas below return writers, not bytes, and the loop at the end runs each one just before its
// file is checked.
TEST(DicomFileCheck, EveryEncodingIsWalkedAndItsDamageFound)
{
  TemporaryFolder folder("dicom-encodings");
  struct Case
  {
    const char * name;
    std::function<std::string()> write;
    std::string said; // empty: the file passes
  };
  // A sequence of undefined length holding an item of undefined length that holds a sequence of
  // defined length, then the image.
  const auto nested = [](const char * syntax, bool explicitVr, bool big, const std::function<void(DicomBytes &)> & spoil) {
    // Captures by copy, `spoil` included. The writer runs after nested() has returned, when a
    // temporary that was passed for the reference is gone.
    return [=]() {
      auto d = DicomBytes::Part10(syntax, explicitVr, big);
      // The UID goes in with its 25 characters, unpadded. The byte offset expected in the case of
      // the missing item delimiter counts them, so a change here would move it.
      d.Element(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.2");
      d.Header(0x0008, 0x1140, "SQ", Undefined);
      d.Header(0xfffe, 0xe000, "", Undefined);
      d.Element(0x0008, 0x1150, "UI", "1.2.3.9 ");
      // The inner sequence is built apart because its length stands in front of its content. The
      // code element takes 10 bytes and the item header 8, so the sequence announces 18, in
      // explicit and implicit VR alike.
      DicomBytes inner(explicitVr, big);
      DicomBytes code(explicitVr, big);
      code.Element(0x0008, 0x0100, "SH", "AB");
      inner.Header(0xfffe, 0xe000, "", static_cast<std::uint32_t>(code.bytes.size()));
      inner.bytes += code.bytes;
      d.Header(0x0040, 0xa730, "SQ", static_cast<std::uint32_t>(inner.bytes.size()));
      d.bytes += inner.bytes;
      // The item is closed before the sequence that holds it. The inner sequence needs no
      // delimiters, as its lengths are defined.
      d.Header(0xfffe, 0xe00d, "", 0);
      d.Header(0xfffe, 0xe0dd, "", 0);
      d.Image(2, 3, 1);
      // 2 rows of 3 pixels of 16 bits make 12 bytes.
      d.Element(0x7fe0, 0x0010, "OW", std::string(12, '\x01'));
      // Runs on the finished file, so a damage can look up any element in it.
      spoil(d);
      return d.bytes;
    };
  };
  const auto keep = [](DicomBytes &) {};
  // Makes compressed pixel data: an empty offset table, then the fragments as items, then a
  // delimiter. Every fragment holds the same 4 bytes, so the cases turn on counts, lengths and
  // attributes, not on a decoded image.
  const auto encapsulated = [](unsigned int frames, unsigned int fragments, std::uint32_t lastLength,
                               std::uint16_t allocated = 16, std::uint16_t stored = 16) {
    return [=]() {
      auto d = DicomBytes::Part10("1.2.840.10008.1.2.4.70", true, false);
      d.Image(2, 3, frames, allocated, stored);
      d.Header(0x7fe0, 0x0010, "OB", Undefined);
      d.Header(0xfffe, 0xe000, "", 0); // no offset table
      for (unsigned int i = 0; i < fragments; ++i)
      {
        // `lastLength` is what the last fragment announces, while it still holds 4 bytes. With
        // 4000 it reaches past the end of the file.
        d.Header(0xfffe, 0xe000, "", i + 1 < fragments ? 4 : lastLength);
        d.bytes += "\xff\xd8\xff\xd9";
      }
      d.Header(0xfffe, 0xe0dd, "", 0);
      return d.bytes;
    };
  };
  const auto frames = [](unsigned int announced, unsigned int held) {
    return [=]() {
      auto d = DicomBytes::Part10("1.2.840.10008.1.2.1", true, false);
      d.Image(2, 3, announced);
      // One frame takes 2 * 3 * 2 = 12 bytes. Three frames held are 36 bytes, where four announced
      // need 48.
      d.Element(0x7fe0, 0x0010, "OW", std::string(12 * held, '\x02'));
      return d.bytes;
    };
  };
  // Nests a sequence with one item in the last one, `depth` times, and then closes them from the
  // inside out. 20 levels are walked and 40 are refused, on either side of the limit of 32 that
  // the message names.
  const auto deep = [](unsigned int depth) {
    return [=]() {
      auto d = DicomBytes::Part10("1.2.840.10008.1.2.1", true, false);
      for (unsigned int i = 0; i < depth; ++i)
      {
        d.Header(0x0008, 0x1140, "SQ", Undefined);
        d.Header(0xfffe, 0xe000, "", Undefined);
      }
      for (unsigned int i = 0; i < depth; ++i)
      {
        d.Header(0xfffe, 0xe00d, "", 0);
        d.Header(0xfffe, 0xe0dd, "", 0);
      }
      d.Image(2, 3, 1);
      d.Element(0x7fe0, 0x0010, "OW", std::string(12, '\x01'));
      return d.bytes;
    };
  };
  // The data set of `write` deflated after a meta header of the deflated transfer syntax, or after
  // the preamble and "DICM" alone.
  const auto deflated = [](const std::function<std::string()> & write, const std::function<void(std::string &)> & spoil) {
    return [=]() {
      const std::string whole = write();
      // The data set begins at (0008,0016), searched in little-endian order, so `write` must give
      // a little-endian file that starts with this element.
      const std::size_t dataSet = whole.find(std::string("\x08\x00\x16\x00", 4));
      std::string file = DicomBytes::Part10("1.2.840.10008.1.2.1.99", true, false).bytes + Deflated(whole.substr(dataSet));
      // Acts on the compressed bytes, unlike the `spoil` of nested(), which changes the data set
      // before it is deflated.
      spoil(file);
      return file;
    };
  };
  const auto withoutMeta = [](const std::function<std::string()> & write) {
    return [=]() {
      const std::string whole = write();
      // Keeps the 128 bytes of preamble and the 4 of "DICM" and lets the data set follow directly.
      return whole.substr(0, 132) + whole.substr(whole.find(std::string("\x08\x00\x16\x00", 4)));
    };
  };
  const auto rowsAsDs = [](DicomBytes & d) {
    // The VR is part of the pattern, so this fits explicit little-endian files alone. The two
    // letters are exchanged in place, and the length and value behind them stay.
    const std::size_t at = d.bytes.find(std::string("\x28\x00\x10\x00US", 6));
    d.bytes.replace(at + 4, 2, "DS");
  };
  const auto keepFile = [](std::string &) {};
  // In the case of bytes that are no deflate stream, the stream begins 34 bytes after the start of
  // "DICM": 4 for the word, 8 for the element header and 22 for the UID. The 8 bytes replaced at
  // 40 therefore lie inside the stream and leave the meta header whole.
  const Case cases[] = {
    { "explicit little endian, nested sequences", nested("1.2.840.10008.1.2.1", true, false, keep), "" },
    // The data set of a deflated file is walked like any other.
    { "deflated, nested sequences", deflated(nested("1.2.840.10008.1.2.1", true, false, keep), keepFile), "" },
    { "deflated, Rows of VR DS", deflated(nested("1.2.840.10008.1.2.1", true, false, rowsAsDs), keepFile),
      "of the inflated data set" },
    { "deflated, the stream cut",
      deflated(nested("1.2.840.10008.1.2.1", true, false, keep), [](std::string & b) { b.resize(b.size() - 20); }),
      "the file ends before its deflated data set does" },
    { "deflated, bytes that are no deflate stream",
      deflated(nested("1.2.840.10008.1.2.1", true, false, keep),
               [](std::string & b) { b.replace(b.find("DICM") + 40, 8, "\xff\xff\xff\xff\xff\xff\xff\xff"); }),
      "its deflated data set cannot be inflated" },
    // A data set right after the preamble and "DICM", no meta header: the library reads it.
    { "no meta header, explicit little endian", withoutMeta(nested("1.2.840.10008.1.2.1", true, false, keep)), "" },
    { "no meta header, implicit little endian", withoutMeta(nested("1.2.840.10008.1.2", false, false, keep)), "" },
    { "implicit little endian, nested sequences", nested("1.2.840.10008.1.2", false, false, keep), "" },
    { "explicit big endian, nested sequences", nested("1.2.840.10008.1.2.2", true, true, keep), "" },
    { "implicit, cut inside the sequence",
      nested("1.2.840.10008.1.2", false, false, [](DicomBytes & d) { d.bytes.resize(d.bytes.find("1.2.3.9") + 3); }),
      "element (0008,1150) at byte" },
    { "an item delimiter missing",
      nested("1.2.840.10008.1.2.1", true, false,
             [](DicomBytes & d) {
               // The length is passed along because the text holds null bytes, at which a plain C
               // string would end.
               const std::string delimiter("\xfe\xff\x0d\xe0\0\0\0\0", 8);
               // The sequence delimiter now stands where the item expects its next element. Its
               // offset is 160 + 33 for the class UID + 12 + 8 for the opened sequence and item +
               // 16 for the UID inside + 12 + 18 for the inner sequence = 259.
               d.bytes.erase(d.bytes.find(delimiter), 8);
             }),
      "element (FFFE,E0DD) Sequence Delimitation Item at byte 259: an item or delimiter where an element was expected" },
    { "big endian read as little",
      nested("1.2.840.10008.1.2.1", true, false,
             [](DicomBytes & d) {
               // A writer set to big endian behind a meta header that names little endian. It
               // serves just to produce one element in the wrong byte order.
               auto big = DicomBytes::Part10("1.2.840.10008.1.2.1", true, true);
               big.Us(0x0028, 0x0010, 2);
               const std::size_t at = d.bytes.find(std::string("\x28\x00\x10\x00US", 6));
               // An explicit US element takes 4 + 2 + 2 + 2 = 10 bytes in either byte order, so
               // the last 10 bytes are the new Rows and fit exactly over the old one. Read as
               // little endian, its tag (0028,0010) turns into (2800,1000).
               d.bytes.replace(at, 10, big.bytes.substr(big.bytes.size() - 10));
             }),
      "element (2800,1000) at byte" },
    { "a US value of undefined length",
      nested("1.2.840.10008.1.2", false, false,
             [](DicomBytes & d) {
               const std::size_t at = d.bytes.find(std::string("\x28\x00\x11\x00", 4));
               // The value is now taken for a list of items that runs to a delimiter, so the two
               // bytes of Columns and what follows are read as the tag of an item.
               Put32(d.bytes, at + 4, Undefined);
             }),
      "an element where an item of a sequence was expected" },
    { "three frames held", frames(3, 3), "" },
    { "four frames announced, three held", frames(4, 3), "36 bytes, where" },
    { "Number of Frames 0",
      []() {
        // No image is needed: the count of 0 is to be refused at the element itself, which is the
        // first of the data set and so stands at byte 160.
        auto d = DicomBytes::Part10("1.2.840.10008.1.2.1", true, false);
        d.Element(0x0028, 0x0008, "IS", "0 ");
        return d.bytes;
      },
      "element (0028,0008) Number of Frames at byte 160: 0 frames" },
    { "compressed, two frames in two fragments", encapsulated(2, 2, 4), "" },
    { "compressed, three frames in two fragments", encapsulated(3, 2, 4),
      "element (0028,0008) Number of Frames: 3 frames, but the pixel data holds only 2 fragments" },
    { "compressed, a fragment past the end", encapsulated(1, 2, 4000), "its fragment at byte" },
    // The library's codecs stop the process on these as its reading of native data does.
    { "compressed, 6 of 8 bits stored", encapsulated(1, 1, 4, 8, 6), "element (0028,0101) Bits Stored: 6 of the 8 bits" },
    { "sequences nested 20 deep", deep(20), "" },
    { "sequences nested 40 deep", deep(40), "nested more than 32 deep" },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    const fs::path file = folder / "made.dcm";
    // The writer runs here, inside the trace of its case. All cases share one path, and WriteBytes
    // leaves nothing of the file before.
    WriteBytes(file, c.write());
    const std::string problem = tarvic::CheckDicomFile(file.string());
    if (c.said.empty())
    {
      EXPECT_EQ(problem, "");
    }
    else
    {
      // A part of the message is enough here, while a file that should pass must give exactly the
      // empty string.
      EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
    }
  }
}

} // namespace
