// The runs of one value read from image files of every stored type and the common formats, rows
// long enough that the file's data comes in pieces that cut rows and runs apart; and the voxel
// sizes an image file may have.
#include "tolvImageFiles.h"
#include "tolvValueRuns.h"

#include "tarvicProgramRunner.h"

#include <itkImageFileWriter.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using tarvic::testing::TemporaryFolder;

/** 613 x 29 x 23 voxels: labels 0, 3 and 200 in runs of every length, some touching a row's ends. */
constexpr unsigned SizeX = 613;
constexpr unsigned SizeY = 29;
constexpr unsigned SizeZ = 23;

int LabelAt(std::size_t x, std::size_t y, std::size_t z)
{
  const std::size_t n = (x * x / 7 + y * 13 + z * 5) % 17;
  if (x == 0 || x + 1 == SizeX)
  {
    return 3;
  }
  return n < 6 ? 3 : n < 8 ? 200 : 0;
}

std::vector<tolv::ValueRun> RunsOf(int label)
{
  std::vector<tolv::ValueRun> runs;
  for (std::size_t row = 0; row < std::size_t(SizeY) * SizeZ; ++row)
  {
    for (std::size_t x = 0; x < SizeX; ++x)
    {
      if (LabelAt(x, row % SizeY, row / SizeY) != label)
      {
        continue;
      }
      std::size_t end = x;
      while (end < SizeX && LabelAt(end, row % SizeY, row / SizeY) == label)
      {
        ++end;
      }
      runs.push_back({ row, x, end });
      x = end;
    }
  }
  return runs;
}

template <typename TPixel>
void WriteLabels(const std::string & path, bool compress)
{
  using ImageType = itk::Image<TPixel, 3>;
  auto image = ImageType::New();
  image->SetRegions(typename ImageType::SizeType{ { SizeX, SizeY, SizeZ } });
  const double spacing[3] = { 0.7, 1.1, 2.5 };
  image->SetSpacing(spacing);
  const double origin[3] = { -4, 12, 30 };
  image->SetOrigin(origin);
  image->Allocate();
  for (std::size_t z = 0; z < SizeZ; ++z)
    for (std::size_t y = 0; y < SizeY; ++y)
      for (std::size_t x = 0; x < SizeX; ++x)
      {
        image->SetPixel({ { itk::IndexValueType(x), itk::IndexValueType(y), itk::IndexValueType(z) } },
                        static_cast<TPixel>(LabelAt(x, y, z)));
      }
  itk::WriteImage(image, path, compress);
}

struct RunsFile
{
  const char * name;
  void (*write)(const std::string &, bool);
  const char * extension;
  bool compress;
};

class ValueRunsOfAFile : public ::testing::TestWithParam<RunsFile>
{
};

TEST_P(ValueRunsOfAFile, AreTheRunsOfTheValueAsStoredWithTheGrid)
{
  const RunsFile & file = GetParam();
  TemporaryFolder folder("value-runs");
  const std::string path = (folder / (std::string("labels") + file.extension)).string();
  file.write(path, file.compress);

  for (const int label : { 3, 200, 0 })
  {
    tolv::ValueRuns read;
    std::string reason;
    ASSERT_TRUE(tolv::ReadValueRuns(path, tolv::ImageGridNeed::Volume, label, read, reason)) << reason;
    EXPECT_EQ(read.runs, RunsOf(label)) << "label " << label;
    ASSERT_TRUE(read.grid);
    EXPECT_EQ(read.grid->GetLargestPossibleRegion().GetSize(), (itk::Size<3>{ { SizeX, SizeY, SizeZ } }));
    EXPECT_NEAR(read.grid->GetSpacing()[2], 2.5, 1e-6);
    EXPECT_NEAR(read.grid->GetOrigin()[1], 12, 1e-6);
  }
  // Values the stored type cannot hold, or holds as another value, are held by no voxel.
  for (const double other : { 3.5, 256.0 + 200.0, 65536.0 + 3.0 })
  {
    tolv::ValueRuns read;
    std::string reason;
    ASSERT_TRUE(tolv::ReadValueRuns(path, tolv::ImageGridNeed::Volume, other, read, reason)) << reason;
    EXPECT_TRUE(read.runs.empty()) << other;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ValueRunsOfAFile,
                         ::testing::Values(RunsFile{ "uint8_nifti", &WriteLabels<unsigned char>, ".nii", false },
                                           RunsFile{ "uint8_nifti_gzip", &WriteLabels<unsigned char>, ".nii.gz", true },
                                           RunsFile{ "int16_nifti_gzip", &WriteLabels<short>, ".nii.gz", true },
                                           RunsFile{ "uint32_nifti", &WriteLabels<unsigned int>, ".nii", false },
                                           RunsFile{ "float_nifti_gzip", &WriteLabels<float>, ".nii.gz", true },
                                           RunsFile{ "double_nifti_gzip", &WriteLabels<double>, ".nii.gz", true },
                                           RunsFile{ "int64_nrrd_gzip", &WriteLabels<long long>, ".nrrd", true },
                                           RunsFile{ "uint16_metaimage", &WriteLabels<unsigned short>, ".mha", false }),
                         [](const ::testing::TestParamInfo<RunsFile> & info) { return std::string(info.param.name); });

/** The voxel sizes the programs take span the scans there are, from a tenth of a micrometre
 *  (synchrotron and micro-CT) to ten times the thickest slab; only a header written wrong lies outside them. NIfTI files
 * give their spacing in their own unit (micrometres, metres), which is read as millimetres before it is judged. */
TEST(ImageGrids, OfRealScansAreTakenAndOnlyHeadersWrittenWrongAreRefused)
{
  TemporaryFolder folder("image-grids");
  const auto write = [&folder](const std::string & name, double spacing) {
    using ImageType = itk::Image<unsigned char, 3>;
    auto image = ImageType::New();
    image->SetRegions(ImageType::SizeType{ { 2, 2, 2 } });
    image->SetSpacing(spacing);
    image->Allocate(true);
    const std::string path = (folder / name).string();
    itk::WriteImage(image, path);
    return path;
  };
  /** The NIfTI file with its unit of length set to `unit` (1 metre, 2 millimetre, 3 micrometre). */
  const auto inUnit = [](const std::string & path, char unit) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes[123] = static_cast<char>((bytes[123] & ~7) | unit); // xyzt_units
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
  };
  const struct
  {
    const char * name;
    std::string path;
    bool taken;
  } cases[] = {
    { "the finest voxels taken, a tenth of a micrometre", write("finest.nrrd", 1e-4), true },
    { "the finest voxels in single precision (NIfTI)", write("finest.nii", 1e-4), true },
    { "micro-CT, a micrometre", write("micro-ct.nrrd", 0.001), true },
    { "thick slices in micrometres", inUnit(write("slices-micrometres.nii", 5000), 3), true },
    { "nano-CT in metres", inUnit(write("nano-ct-metres.nii", 5e-7), 1), true },
    { "thick slices", write("slices.nii", 10), true },
    { "the coarsest voxels taken, ten centimetres", write("coarsest.nrrd", 100), true },
    { "below a tenth of a micrometre", write("too-fine.nrrd", 9e-5), false },
    { "above ten centimetres", write("too-coarse.nrrd", 101), false },
    { "CT in micrometres taken for millimetres", write("ct-as-mm.nii", 5000), false },
  };
  for (const auto & c : cases)
  {
    std::string reason;
    const bool taken = tolv::OpenImageFile(c.path, tolv::ImageGridNeed::SolidVolume, reason) != nullptr;
    EXPECT_EQ(taken, c.taken) << c.name << ": " << reason;
    if (!c.taken)
    {
      EXPECT_NE(reason.find("mm lies outside the voxel sizes of 0.0001 to 100 mm"), std::string::npos) << reason;
    }
  }
}

} // namespace
