// NIfTI-2 files, and NIfTI files with a scaling slope of 0, as nibabel writes them: read along the
// road, their values and their world geometry must be nibabel's reading of them.
#include "tarvicImageFileRead.h"

#include "tarvicProgramRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{

using namespace tarvic::testing;
namespace fs = std::filesystem;

/** One case of the manifest that write_nifti_cases.py writes: a file and nibabel's reading of it. */
struct NibabelReading
{
  std::string file;
  std::string component;
  unsigned components = 1;
  std::vector<std::uint64_t> sizes;
  double affine[3][4] = {};
  std::vector<double> values;
};

// An empty part between two separators is kept, but nothing follows a final one: "2,3," gives two
// parts and an empty text gives none.
std::vector<std::string> Split(const std::string & text, char separator)
{
  std::vector<std::string> parts;
  std::istringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);)
  {
    parts.push_back(part);
  }
  return parts;
}

// Builds the readings from manifest.tsv, one line for each file: name, component type, number of
// components, sizes and affine, separated by tabs. A line without exactly five fields is skipped,
// and a number that does not parse throws out of the std::sto functions.
std::vector<NibabelReading> ReadManifest(const fs::path & folder)
{
  std::vector<NibabelReading> readings;
  std::ifstream manifest(folder / "manifest.tsv");
  for (std::string line; std::getline(manifest, line);)
  {
    const std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() != 5)
    {
      continue;
    }
    NibabelReading reading;
    reading.file = fields[0];
    reading.component = fields[1];
    reading.components = static_cast<unsigned>(std::stoul(fields[2]));
    for (const std::string & size : Split(fields[3], ','))
    {
      reading.sizes.push_back(std::stoull(size));
    }
    const std::vector<std::string> affine = Split(fields[4], ',');
    for (std::size_t k = 0; k < 12 && k < affine.size(); ++k)
    {
      // The twelve numbers are the affine's upper three rows, row by row: k = 7 goes to row 1,
      // column 3, the translation in y.
      reading.affine[k / 4][k % 4] = std::stod(affine[k]);
    }
    // The expected values lie beside the image as raw doubles in this machine's byte order. The
    // loop ends at the first read that does not fill a whole double.
    std::ifstream values(folder / (reading.file + ".values"), std::ios::binary);
    for (double value; values.read(reinterpret_cast<char *>(&value), sizeof value);)
    {
      reading.values.push_back(value);
    }
    readings.push_back(reading);
  }
  return readings;
}

// The number of elements comes from the buffer's size, so T must be as wide as the component the
// reader stored. 64-bit integers beyond 2^53 are rounded by the conversion.
template <typename T>
void AppendAsDoubles(const std::vector<char> & bytes, std::vector<double> & values)
{
  const auto * stored = reinterpret_cast<const T *>(bytes.data());
  for (std::size_t k = 0; k < bytes.size() / sizeof(T); ++k)
  {
    values.push_back(static_cast<double>(stored[k]));
  }
}

// Picks the stored type from what the reader reports. A component type without a case gives no
// values, which the test then sees as a wrong count.
std::vector<double> AsDoubles(const itk::ImageIOBase & io, const std::vector<char> & bytes)
{
  std::vector<double> values;
  using Component = itk::IOComponentEnum;
  switch (io.GetComponentType())
  {
    case Component::UCHAR:
      AppendAsDoubles<std::uint8_t>(bytes, values);
      break;
    case Component::CHAR:
      AppendAsDoubles<std::int8_t>(bytes, values);
      break;
    case Component::USHORT:
      AppendAsDoubles<std::uint16_t>(bytes, values);
      break;
    case Component::SHORT:
      AppendAsDoubles<std::int16_t>(bytes, values);
      break;
    case Component::UINT:
      AppendAsDoubles<std::uint32_t>(bytes, values);
      break;
    case Component::INT:
      AppendAsDoubles<std::int32_t>(bytes, values);
      break;
    // ULONG and LONG are taken as 8 bytes wide, as long is on 64-bit Linux.
    case Component::ULONG:
      AppendAsDoubles<std::uint64_t>(bytes, values);
      break;
    case Component::LONG:
      AppendAsDoubles<std::int64_t>(bytes, values);
      break;
    case Component::FLOAT:
      AppendAsDoubles<float>(bytes, values);
      break;
    case Component::DOUBLE:
      AppendAsDoubles<double>(bytes, values);
      break;
    default:
      break;
  }
  return values;
}

// Runs the Python script once for the whole suite and shares its folder among the tests. The
// outcome is kept in statics, so that SetUp can fail each test with the script's own error output.
class NiftiAgainstNibabel : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    s_Folder = std::make_unique<TemporaryFolder>("nifti-nibabel");
    const ProgramRun run = RunProgram(TARVIC_NIBABEL_PYTHON, { TARVIC_NIFTI_CASES_SCRIPT, s_Folder->Path().string() },
                                      s_Folder->Path());
    s_Written = run.exitStatus == 0;
    s_Failure = run.err;
  }
  static void TearDownTestSuite() { s_Folder.reset(); }

  void SetUp() override
  {
    ASSERT_TRUE(s_Written) << "write_nifti_cases.py failed (python3-nibabel is needed): " << s_Failure;
  }

  static std::unique_ptr<TemporaryFolder> s_Folder;
  static bool s_Written;
  static std::string s_Failure;
};

std::unique_ptr<TemporaryFolder> NiftiAgainstNibabel::s_Folder;
bool NiftiAgainstNibabel::s_Written = false;
std::string NiftiAgainstNibabel::s_Failure;

// Compares each file in three steps: the reader and the header's facts, then the geometry derived
// from the affine, then the voxels as doubles.
TEST_F(NiftiAgainstNibabel, ValuesAndWorldGeometryAreNibabels)
{
  const std::vector<NibabelReading> readings = ReadManifest(s_Folder->Path());
  // Without a least number, an empty or cut manifest would let the loop below pass with nothing
  // compared.
  ASSERT_GE(readings.size(), 30u);
  for (const NibabelReading & nibabel : readings)
  {
    SCOPED_TRACE(nibabel.file);
    std::string refusal;
    const itk::ImageIOBase::Pointer io = tarvic::OpenImageFile((s_Folder->Path() / nibabel.file).string(),
                                                               tarvic::FileOrigin::OwnDisk, refusal);
    ASSERT_TRUE(io) << refusal;
    EXPECT_STREQ(io->GetNameOfClass(), nibabel.file.rfind("n2_", 0) == 0 ? "Nifti2ImageIO" : "Nifti1ImageIO");
    EXPECT_EQ(itk::ImageIOBase::GetComponentTypeAsString(io->GetComponentType()), nibabel.component);
    EXPECT_EQ(io->GetNumberOfComponents(), nibabel.components);
    // Fatal, unlike the checks before it, because the loop below indexes the sizes by axis.
    ASSERT_EQ(io->GetNumberOfDimensions(), nibabel.sizes.size());
    for (unsigned axis = 0; axis < io->GetNumberOfDimensions(); ++axis)
    {
      EXPECT_EQ(io->GetDimensions(axis), nibabel.sizes[axis]) << "axis " << axis;
    }

    // nibabel's affine maps voxels to RAS; ITK's geometry is in LPS: x and y turned.
    const unsigned spatial = std::min(io->GetNumberOfDimensions(), 3u);
    // Only the first three axes have a place in the affine; a fourth, such as time, has its size
    // checked but not its spacing.
    for (unsigned axis = 0; axis < spatial; ++axis)
    {
      double column[3];
      double length = 0.0;
      for (unsigned row = 0; row < 3; ++row)
      {
        // A column of the affine is the step from one voxel to the next along that axis: its
        // length is the spacing and its unit vector the direction. For example (-2, 0, 0) in RAS
        // becomes (2, 0, 0) in LPS, so spacing 2 and direction (1, 0, 0).
        column[row] = (row < 2 ? -1.0 : 1.0) * nibabel.affine[row][axis];
        length += column[row] * column[row];
      }
      length = std::sqrt(length);
      EXPECT_NEAR(io->GetSpacing(axis), length, 1e-6 * length) << "spacing of axis " << axis;
      const std::vector<double> direction = io->GetDirection(axis);
      for (unsigned row = 0; row < spatial; ++row)
      {
        EXPECT_NEAR(direction[row], column[row] / length, 1e-6) << "direction of axis " << axis << ", row " << row;
      }
      // The translation is turned the same way: 10 in x is expected as an origin of -10, while z
      // keeps its sign.
      EXPECT_NEAR(io->GetOrigin(axis), (axis < 2 ? -1.0 : 1.0) * nibabel.affine[axis][3], 1e-6) << "origin " << axis;
    }

    itk::ImageIORegion region(io->GetNumberOfDimensions());
    for (unsigned axis = 0; axis < io->GetNumberOfDimensions(); ++axis)
    {
      region.SetSize(axis, io->GetDimensions(axis));
    }
    io->SetIORegion(region);
    std::vector<char> bytes(io->GetImageSizeInBytes());
    ASSERT_EQ(tarvic::ReadImageVoxels(*io, [&] { io->Read(bytes.data()); }), "");
    const std::vector<double> values = AsDoubles(*io, bytes);
    // Must hold before the loop, which indexes both lists by the same k.
    ASSERT_EQ(values.size(), nibabel.values.size());
    std::size_t differing = 0;
    for (std::size_t k = 0; k < values.size(); ++k)
    {
      // Float components may differ by a millionth of nibabel's value; the other types must match
      // exactly.
      const double tolerance = io->GetComponentType() == itk::IOComponentEnum::FLOAT ? 1e-6 * std::fabs(nibabel.values[k])
                                                                                     : 0.0;
      // Written as a negated "within tolerance" so that a NaN on either side counts as differing.
      if (!(std::fabs(values[k] - nibabel.values[k]) <= tolerance))
      {
        ADD_FAILURE_AT(__FILE__, __LINE__) << "value " << k << ": " << values[k] << ", nibabel reads " << nibabel.values[k];
        // Three differing values are reported for a file, then the test moves on to the next one.
        if (++differing == 3)
        {
          break;
        }
      }
    }
  }
}

} // namespace
