// The elements a DICOM file's readers use carry the VR the dictionary gives them, in a length that
// VR allows: an element of another VR made the DICOM library stop the process (an assertion), in
// the programs and in the workbench. The check refuses such files, naming the element; every other
// change of an element's VR is read by the library without its stopping.
#include "tarvicDicomFileCheck.h"

#include "tarvicDicomSeries.h"
#include "tarvicProgramRunner.h"

#include <itkGDCMImageIO.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

// Named: the unity build puts this file with the check's other tests into one translation unit.
namespace elementvr
{

namespace fs = std::filesystem;
using tarvic::testing::DicomSeriesSpec;
using tarvic::testing::TemporaryFolder;

constexpr std::uint32_t Undefined = 0xffffffffu;

std::string FileBytes(const fs::path & path)
{
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path & path, const std::string & bytes)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t Get(const std::string & bytes, std::size_t at, unsigned int count)
{
  std::uint32_t value = 0;
  for (unsigned int b = count; b-- > 0;)
  {
    value = value << 8 | static_cast<unsigned char>(bytes[at + b]);
  }
  return value;
}

std::string Put(std::uint32_t value, unsigned int count)
{
  std::string bytes;
  for (unsigned int b = 0; b < count; ++b)
  {
    bytes.push_back(static_cast<char>((value >> (8 * b)) & 0xff));
  }
  return bytes;
}

bool HasLongLength(const std::string & vr)
{
  return std::string("OB OD OF OL OV OW SQ SV UC UN UR UT UV").find(vr) != std::string::npos;
}

/** An element of an explicit VR little-endian file, as written. */
struct Element
{
  std::size_t at = 0;
  std::uint16_t group = 0, element = 0;
  std::string vr;
  std::size_t header = 0; // 8 or 12 bytes
  std::uint32_t length = 0;
  bool resizable = false; // every item and sequence around it of undefined length
};

/** The elements from `at` to `end` (or an item delimiter), those in sequences included. */
std::size_t Walk(const std::string & b, std::size_t at, std::size_t end, bool resizable, std::vector<Element> & found)
{
  while (at < end)
  {
    const auto group = static_cast<std::uint16_t>(Get(b, at, 2));
    const auto number = static_cast<std::uint16_t>(Get(b, at + 2, 2));
    if (group == 0xfffe)
    {
      const std::uint32_t length = Get(b, at + 4, 4);
      if (number != 0xe000)
      {
        return at + 8; // a delimiter
      }
      if (length == Undefined)
      {
        at = Walk(b, at + 8, end, resizable, found);
      }
      else
      {
        Walk(b, at + 8, at + 8 + length, false, found);
        at += 8 + length;
      }
      continue;
    }
    Element e;
    e.at = at;
    e.group = group;
    e.element = number;
    e.vr = b.substr(at + 4, 2);
    e.header = HasLongLength(e.vr) ? 12 : 8;
    e.length = e.header == 12 ? Get(b, at + 8, 4) : Get(b, at + 6, 2);
    e.resizable = resizable;
    found.push_back(e);
    if (e.vr == "SQ")
    {
      if (e.length == Undefined)
      {
        at = Walk(b, at + 12, end, resizable, found);
        continue;
      }
      Walk(b, at + 12, at + 12 + e.length, false, found);
    }
    at += e.header + e.length;
  }
  return at;
}

std::vector<Element> Elements(const std::string & bytes)
{
  std::vector<Element> found;
  Walk(bytes, 132, bytes.size(), true, found);
  return found;
}

/** The file with the element's VR changed to `vr`, its value kept; empty where the length's size
 *  would change inside an item or sequence of defined length. */
std::string WithVr(const std::string & bytes, const Element & e, const std::string & vr)
{
  const bool longer = HasLongLength(vr);
  if (longer != (e.header == 12) && !e.resizable)
  {
    return "";
  }
  const std::string header = Put(e.group, 2) + Put(e.element, 2) + vr +
                             (longer ? Put(0, 2) + Put(e.length, 4) : Put(e.length, 2));
  return bytes.substr(0, e.at) + header + bytes.substr(e.at + e.header);
}

/** Whether the DICOM library, reading the file as the readers do (ITK's GDCMImageIO: its
 *  information, then its pixels), ends normally (reading it, or throwing) rather than stopping the
 *  process; read in a child process. */
bool LibraryEndsNormally(const fs::path & file)
{
  const pid_t child = fork();
  if (child == 0)
  {
    // What the library says of the file on the way is no concern here.
    const int nothing = open("/dev/null", O_WRONLY);
    dup2(nothing, STDOUT_FILENO);
    dup2(nothing, STDERR_FILENO);
    try
    {
      itk::GDCMImageIO::Pointer io = itk::GDCMImageIO::New();
      io->SetFileName(file.string());
      io->ReadImageInformation();
      std::vector<char> pixels(io->GetImageSizeInBytes());
      itk::ImageIORegion region(io->GetNumberOfDimensions());
      for (unsigned int axis = 0; axis < io->GetNumberOfDimensions(); ++axis)
      {
        region.SetSize(axis, io->GetDimensions(axis));
      }
      io->SetIORegion(region);
      io->Read(pixels.data());
    }
    catch (...)
    {
    }
    _exit(0);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status);
}

/** One slice of 12-bit CT with its rescale, and an enhanced multi-frame file, in explicit VR. */
std::vector<fs::path> ExplicitVrFiles(const fs::path & folder)
{
  DicomSeriesSpec spec;
  spec.slices = 1;
  spec.transferSyntax = "1.2.840.10008.1.2.1";
  spec.rescaleIntercept = "-1024";
  const fs::path slice = tarvic::testing::WriteDicomSeries(spec, folder).front();
  spec.slices = 3;
  const fs::path enhanced = tarvic::testing::WriteEnhancedDicom(spec, { 0, 1, 2 }, folder / "enhanced.dcm");
  return { slice, enhanced };
}

TEST(DicomElementVr, AnElementOfAnotherVrThanTheDictionarysIsRefusedWithTheElement)
{
  TemporaryFolder folder("dicom-vr");
  const std::vector<fs::path> files = ExplicitVrFiles(folder.Path());
  struct Case
  {
    const char * name;
    std::size_t file; // 0: a slice, 1: the enhanced file
    std::function<void(std::string &)> change;
    std::vector<std::string> said; // empty: the file passes
  };
  const auto vrOf = [](std::uint16_t group, std::uint16_t element, const char * vr, std::size_t nth = 0) {
    return [=](std::string & b) {
      std::size_t seen = 0;
      for (const Element & e : Elements(b))
      {
        if (e.group == group && e.element == element && seen++ == nth)
        {
          b = WithVr(b, e, vr);
          return;
        }
      }
      ADD_FAILURE() << "no element " << std::hex << group << "," << element;
    };
  };
  // An element put before the pixel data.
  const auto inserted = [](const std::string & element) {
    return [element](std::string & b) {
      for (const Element & e : Elements(b))
      {
        if (e.group == 0x7fe0 && e.element == 0x0010)
        {
          b.insert(e.at, element);
          return;
        }
      }
    };
  };
  const Case cases[] = {
    { "Rows as DS",
      0,
      vrOf(0x0028, 0x0010, "DS"),
      { "element (0028,0010) Rows at byte", "VR \"DS\", where the DICOM dictionary gives it VR \"US\"" } },
    { "Bits Allocated as DS", 0, vrOf(0x0028, 0x0100, "DS"), { "element (0028,0100) Bits Allocated", "VR \"DS\"" } },
    { "Image Position (Patient) as US",
      0,
      vrOf(0x0020, 0x0032, "US"),
      { "element (0020,0032) Image Position (Patient)", "where the DICOM dictionary gives it VR \"DS\"" } },
    { "Rescale Intercept as FD", 0, vrOf(0x0028, 0x1052, "FD"), { "element (0028,1052) Rescale Intercept", "VR \"FD\"" } },
    { "Transfer Syntax UID as a sequence",
      0,
      vrOf(0x0002, 0x0010, "SQ"),
      { "element (0002,0010) Transfer Syntax UID", "VR \"SQ\", where the DICOM dictionary gives it VR \"UI\"" } },
    { "Number of Frames as US", 1, vrOf(0x0028, 0x0008, "US"), { "element (0028,0008) Number of Frames", "VR \"US\"" } },
    { "a frame's Image Position (Patient) as UI, in the functional groups",
      1,
      vrOf(0x0020, 0x0032, "UI", 1),
      { "element (0020,0032) Image Position (Patient)", "VR \"UI\"" } },
    { "the shared Pixel Spacing as IS",
      1,
      vrOf(0x0028, 0x0030, "IS"),
      { "element (0028,0030) Pixel Spacing", "VR \"IS\"" } },
    { "Frame Increment Pointer of 2 bytes",
      0,
      inserted(std::string("\x28\x00\x09\x00", 4) + "AT" + Put(2, 2) + Put(0, 2)),
      { "element (0028,0009)", "a value of 2 bytes, where values of VR \"AT\" take 4 bytes each" } },
    // The library cannot turn these into text; it stopped the process on them, valid or not.
    { "an Extended Offset Table (VR OV)",
      0,
      inserted(std::string("\xe0\x7f\x01\x00", 4) + "OV" + Put(0, 2) + Put(8, 4) + Put(0, 4) + Put(0, 4)),
      { "element (7FE0,0001) at byte", "a value of VR \"OV\", which the DICOM library cannot read" } },
    { "a public element of VR OD", 0, vrOf(0x0010, 0x0010, "OD"), { "element (0010,0010)", "a value of VR \"OD\"" } },
    // Read by the dictionary's VR, or not read: these pass.
    { "Rows as UN", 0, vrOf(0x0028, 0x0010, "UN"), {} },
    { "a private element of VR OV",
      0,
      inserted(std::string("\x09\x00\x01\x10", 4) + "OV" + Put(0, 2) + Put(8, 4) + Put(0, 4) + Put(0, 4)),
      {} },
    { "Patient's Name as LO", 0, vrOf(0x0010, 0x0010, "LO"), {} },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    std::string bytes = FileBytes(files[c.file]);
    c.change(bytes);
    const fs::path changed = folder / "changed.dcm";
    WriteBytes(changed, bytes);
    const std::string problem = tarvic::CheckDicomFile(changed.string());
    EXPECT_EQ(problem.empty(), c.said.empty()) << problem;
    for (const std::string & part : c.said)
    {
      EXPECT_NE(problem.find(part), std::string::npos) << problem << "\n  lacks: " << part;
    }
  }
  // A file of implicit VR holds such an element by its tag alone.
  DicomSeriesSpec implicit;
  implicit.slices = 1;
  const fs::path slice = tarvic::testing::WriteDicomSeries(implicit, folder / "implicit").front();
  std::string bytes = FileBytes(slice);
  bytes.insert(bytes.rfind(std::string("\xe0\x7f\x10\x00", 4)), std::string("\xe0\x7f\x01\x00", 4) + Put(8, 4) + Put(0, 8));
  WriteBytes(slice, bytes);
  EXPECT_NE(tarvic::CheckDicomFile(slice.string()).find("element (7FE0,0001) at byte"), std::string::npos);
}

TEST(DicomElementVr, NoChangeOfAnElementsVrThatTheCheckPassesStopsTheDicomLibrary)
{
  TemporaryFolder folder("dicom-vr-sweep");
  // Text and numbers, binary values of each size, long values, sequences, unknown.
  const char * const vrs[] = {
    "AT", "CS", "DS", "FD", "IS", "OB", "OD", "OV", "OW", "SQ", "SS", "UI", "UL", "UN", "US", "UT"
  };
  std::size_t variants = 0;
  std::size_t refused = 0;
  for (const fs::path & file : ExplicitVrFiles(folder.Path()))
  {
    const std::string bytes = FileBytes(file);
    for (const Element & e : Elements(bytes))
    {
      if (e.vr == "SQ" || e.length == Undefined || (e.group == 0x7fe0 && e.element == 0x0010))
      {
        continue;
      }
      for (const char * vr : vrs)
      {
        const std::string changed = e.vr == vr ? "" : WithVr(bytes, e, vr);
        if (changed.empty())
        {
          continue;
        }
        const fs::path variant = folder / "variant.dcm";
        WriteBytes(variant, changed);
        ++variants;
        if (!tarvic::CheckDicomFile(variant.string()).empty())
        {
          ++refused;
          continue;
        }
        EXPECT_TRUE(LibraryEndsNormally(variant))
          << file.filename() << ": element (" << std::hex << e.group << "," << e.element << ") of VR " << e.vr << " as "
          << vr << " passed the check, and the DICOM library stopped the process on it";
      }
    }
  }
  EXPECT_GT(variants, 1000u);
  EXPECT_GT(refused, 0u);
}

} // namespace elementvr
