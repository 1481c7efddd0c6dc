// VertexTagger on real multi-label maps: a prostate phantom on a grid whose first two axes run
// against x and y, and a CT segmentation of 41 structures.
#include "VertexTaggerTestData.h"

#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageRegionConstIteratorWithIndex.h>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace vertextagger::testing;
using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

struct RealMap
{
  // Becomes the ending of the generated test name, so it must differ between maps and hold only
  // letters, digits and underscores.
  const char * name;
  const char * file;
  // Compared with the count of distinct voxel values, so a map of 41 structures on a background
  // needs 42.
  std::size_t numberOfValues; // background included
};

// GoogleTest finds this function by argument-dependent lookup and prints the path where it would
// otherwise dump the bytes of the struct.
void PrintTo(const RealMap & map, std::ostream * out)
{
  *out << map.file;
}

/** Points near voxel centres of every label, each with the label it must get. */
struct LabelledPoints
{
  std::vector<Point> points;
  std::vector<int> labels;
  std::set<int> mapValues;
  // This many points at the front of the list lie on the map; the ones after them lie beyond it.
  std::size_t inside = 0;
};

LabelledPoints PointsOnTheMap(const fs::path & file)
{
  using ImageType = itk::Image<int, 3>; // both maps are stored in 8 or 16 bits
  auto reader = itk::ImageFileReader<ImageType>::New();
  reader->SetFileName(file.string());
  reader->Update();
  const ImageType * image = reader->GetOutput();
  MaskSpec grid;
  for (unsigned d = 0; d < 3; ++d)
  {
    grid.size[d] = image->GetLargestPossibleRegion().GetSize(d);
    grid.spacing[d] = image->GetSpacing()[d];
    grid.origin[d] = image->GetOrigin()[d];
    for (unsigned e = 0; e < 3; ++e)
    {
      grid.direction[3 * d + e] = image->GetDirection()(d, e);
    }
  }

  std::map<int, std::vector<ImageType::IndexType>> voxelsOfLabel;
  itk::ImageRegionConstIteratorWithIndex<ImageType> it(image, image->GetLargestPossibleRegion());
  for (; !it.IsAtEnd(); ++it)
  {
    voxelsOfLabel[it.Get()].push_back(it.GetIndex());
  }

  LabelledPoints result;
  unsigned seed = 12345;
  // The fixed seed makes each run test the same points. Unsigned arithmetic wraps by definition,
  // and the shift drops the low bits, which repeat soonest in such a generator. A remainder of 0
  // gives -0.45 and 999 gives 0.4491.
  const auto jitter = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 8) % 1000) / 1000.0 * 0.9 - 0.45; // within 0.45 voxel of the centre
  };
  for (const auto & [label, voxels] : voxelsOfLabel)
  {
    result.mapValues.insert(label);
    // A label of fewer than 80 voxels gives all of them; 80 voxels give step 2 and 40 points, 100
    // give 50. So a label has at least one point and at most 79.
    const std::size_t step = std::max<std::size_t>(1, voxels.size() / 40);
    for (std::size_t n = 0; n < voxels.size(); n += step)
    {
      const auto & index = voxels[n];
      result.points.push_back(PhysicalPoint(grid, { index[0] + jitter(), index[1] + jitter(), index[2] + jitter() }));
      result.labels.push_back(label);
    }
  }
  result.inside = result.points.size();
  for (unsigned d = 0; d < 3; ++d)
  {
    // Index 1 on the other two axes puts the point outside along one axis only. The first voxel
    // ends at -0.5, so -1 is half a voxel outside; the last ends at size - 0.5, so size + 0.6 is
    // 1.1 voxels outside.
    std::array<double, 3> before = { 1, 1, 1 };
    std::array<double, 3> after = { 1, 1, 1 };
    before[d] = -1;
    after[d] = grid.size[d] + 0.6;
    result.points.push_back(PhysicalPoint(grid, before));
    result.points.push_back(PhysicalPoint(grid, after));
    result.labels.insert(result.labels.end(), { 0, 0 });
  }
  return result;
}

class VertexTaggerOnRealMap : public ::testing::TestWithParam<RealMap>
{
};

TEST_P(VertexTaggerOnRealMap, GivesEveryVertexTheLabelOfItsVoxel)
{
  const RealMap & map = GetParam();
  const fs::path file = SharedDataDir() / map.file;
  if (!fs::exists(file))
  {
    GTEST_SKIP() << file << " is not there";
  }
  const LabelledPoints expected = PointsOnTheMap(file);
  ASSERT_EQ(expected.mapValues.size(), map.numberOfValues);

  TemporaryFolder folder("vertextagger");
  WritePoints(expected.points, nullptr, folder / "points.vtk");
  const auto transfer = RunVertexTagger(folder.Path(), { "points.vtk", file.string(), "labelled.vtk", "--log", "run" });
  ASSERT_EQ(transfer.exitStatus, 0) << transfer.err;
  const std::vector<int> labels = ReadLabels(folder / "labelled.vtk");
  ASSERT_EQ(labels.size(), expected.labels.size());
  std::set<int> transferred;
  for (std::size_t i = 0; i < labels.size(); ++i)
  {
    ASSERT_EQ(labels[i], expected.labels[i]) << "point " << i;
    transferred.insert(labels[i]);
  }
  // The points beyond add 0 to the set, so this holds only for a map that has 0 among its own
  // values.
  EXPECT_EQ(transferred, expected.mapValues); // every label, and only the map's labels

  // The points beyond the map carry 0 but disagree with it.
  const auto compare = RunVertexTagger(folder.Path(),
                                       { "labelled.vtk", file.string(), "result.txt", "--type", "compare", "--log", "run" });
  ASSERT_EQ(compare.exitStatus, 0) << compare.err;
  // With 194 of 200 points on the map, for example, the result must be 97.
  EXPECT_NEAR(PercentageOf(ReadText(folder / "result.txt")), 100.0 * expected.inside / labels.size(), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
  Maps, VertexTaggerOnRealMap,
  ::testing::Values(RealMap{ "ProstatePhantom", "pyradiomics/prostate_phantom_subvolume-label.nrrd", 5 },
                    RealMap{ "HeadCTSegmentation", "totalsegmentator/head_small_ct/example_seg.nii.gz", 42 }),
  [](const ::testing::TestParamInfo<RealMap> & info) { return info.param.name; });

} // namespace
