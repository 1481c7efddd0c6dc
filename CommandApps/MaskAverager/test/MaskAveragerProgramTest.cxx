// MaskAverager run as a program on small fixture populations: its output files, the volume
// normalisation, the rounds' majority-vote averages, the final surface and the image list format.
#include "MaskAveragerTestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

using namespace maskaveragertest;
using tarvic::testing::ProgramRun;
namespace fs = std::filesystem;

namespace
{

/** Every file a complete run writes under the prefix "out/". */
std::set<std::string> ExpectedOutputs(const std::vector<std::string> & ids, const std::string & prefix = "out/")
{
  // The names are spelled out rather than taken from `OutputNames`, so a renamed output has to be
  // changed here too. For three subjects and 10 rounds the set holds 3 + 10 + 3 * 13 = 52 names.
  std::set<std::string> names = { prefix + "Tem_BoundaryMesh.vtk", prefix + "AntiAliasingImage.nii.gz",
                                  prefix + "SmoothAverageSurface.vtk" };
  for (int k = 0; k < Rounds; ++k)
  {
    names.insert(prefix + "_Iter" + std::to_string(k) + "_AverageImage.nii.gz");
  }
  for (const auto & id : ids)
  {
    names.insert(prefix + id + "_Cropped.nii.gz");
    names.insert(prefix + id + "_BoundaryMesh.vtk");
    names.insert(prefix + id + "_AlignedMesh.vtk");
    for (int k = 0; k < Rounds; ++k)
    {
      names.insert(prefix + id + "_Iter" + std::to_string(k) + "_AlignedMask.nii.gz");
    }
  }
  return names;
}

/** The files of the run under `prefix`, without the log file. */
std::set<std::string> WrittenOutputs(const ProgramRun & run, const std::string & prefix = "out/")
{
  std::set<std::string> names;
  for (const auto & name : run.filesWritten)
  {
    // `rfind` from position 0 matches only at the start of the name. An unexpected file under the
    // prefix stays in the set, so the comparison with the expected names also catches surplus
    // outputs.
    if (name.rfind(prefix, 0) == 0 && name.find("log.txt_") == std::string::npos)
    {
      names.insert(name);
    }
  }
  return names;
}

bool SameVoxels(const MaskImage * a, const MaskImage * b)
{
  // The regions are compared first because the voxel comparison walks both raw buffers with one
  // count. Spacing and origin are not compared.
  if (a->GetLargestPossibleRegion() != b->GetLargestPossibleRegion())
  {
    return false;
  }
  const std::size_t count = a->GetLargestPossibleRegion().GetNumberOfPixels();
  return std::equal(a->GetBufferPointer(), a->GetBufferPointer() + count, b->GetBufferPointer());
}

TEST(MaskAveragerRun, IdenticalMasksAverageToTheCroppedMask)
{
  Population population;
  const auto spec = Ellipsoid({ 30, 24, 22 }, 25, { 0, 0, 0 }, 76);
  for (const std::string id : { "S1", "S2", "S3" })
  {
    population.AddMask(id, spec, id + ".nii.gz");
  }
  population.WriteList();
  const ProgramRun run = population.Run();
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  // Standard output is compared as a whole: first the list lines as read, then one volume for each
  // subject. The volume equals the voxel count because the fixture's voxels have unit volume.
  std::string expectedOut;
  for (const std::string id : { "S1", "S2", "S3" })
  {
    expectedOut += id + "," + (population / (id + ".nii.gz")).string() + "\n";
  }
  for (int i = 0; i < 3; ++i)
  {
    expectedOut += "Result: Volume = " + std::to_string(spec.CountObjectVoxels()) + "\n";
  }
  EXPECT_EQ(run.out, expectedOut);
  EXPECT_EQ(WrittenOutputs(run), ExpectedOutputs(population.Ids()));

  const auto cropped = ReadMask(population.Output("S1_Cropped.nii.gz"));
  ASSERT_TRUE(cropped);
  EXPECT_EQ(CountValue(cropped, Inside), spec.CountObjectVoxels());
  EXPECT_FALSE(TouchesGridBorder(cropped, Inside));
  // Equal volumes need no scaling and equal shapes need no turning, so the other crops, the first
  // and last averages and an aligned mask must all equal the first crop exactly.
  for (const std::string name : { "S2_Cropped.nii.gz", "S3_Cropped.nii.gz", "_Iter0_AverageImage.nii.gz",
                                  "_Iter9_AverageImage.nii.gz", "S3_Iter9_AlignedMask.nii.gz" })
  {
    const auto image = ReadMask(population.Output(name));
    ASSERT_TRUE(image);
    EXPECT_TRUE(SameVoxels(image, cropped)) << name;
  }
  ExpectSmoothSurfaceOfTheAverage(population, 0.05);

  // The log: progress records in order, those of the average inside its named scope.
  const std::string log = ReadToolLog(population.Output(""), "log.txt");
  // Each search starts behind the previous match, which enforces the order of the records. It also
  // makes the repeated list size count twice: one record could not satisfy both entries.
  std::size_t at = 0;
  for (const std::string record :
       { "[info] [] Read Image List", "[info] [] Image List Size: 3", "[info] [] Image List Size: 3",
         "Compute average volume across subjects", "Scale and crop individual binary masks",
         "Run generalized procrustes and generate mean image", "Generate smooth surface from average image" })
  {
    const std::size_t found = log.find(record, at);
    ASSERT_NE(found, std::string::npos) << record << "\n" << log;
    at = found + record.size();
  }
  EXPECT_NE(log.find("PerformAverageBinaryMasks"), std::string::npos);
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

TEST(MaskAveragerRun, DifferentVolumesAreNormalisedAndAveragedByMajority)
{
  Population population;
  // The products of the radii are 560, 336 and 528, with a mean near 475. The sizes lie about 11
  // to 29% from the mean, far beyond the 3% allowed below, so a mask left unscaled would fail.
  const std::vector<tarvic::testing::MaskSpec> specs = {
    Ellipsoid({ 10, 8, 7 }, 0, { 0, 0, 0 }, 32),
    Ellipsoid({ 8, 7, 6 }, 30, { -1.5, 1.5, 0.5 }, 32),
    Ellipsoid({ 11, 8, 6 }, -20, { 0, 0, 0 }, 32),
  };
  double meanVolume = 0;
  for (std::size_t i = 0; i < specs.size(); ++i)
  {
    population.AddMask("S" + std::to_string(i + 1), specs[i], "S" + std::to_string(i + 1) + ".nii.gz");
    // Each volume is divided by the number of subjects as it is added, so the sum is already the
    // mean.
    meanVolume += static_cast<double>(specs[i].CountObjectVoxels()) / static_cast<double>(specs.size());
  }
  population.WriteList();
  const ProgramRun run = population.Run();
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(WrittenOutputs(run), ExpectedOutputs(population.Ids()));

  for (const auto & id : population.Ids())
  {
    const auto cropped = ReadMask(population.Output(id + "_Cropped.nii.gz"));
    ASSERT_TRUE(cropped);
    EXPECT_NEAR(VolumeOf(cropped, Inside), meanVolume, 0.03 * meanVolume) << id;
    EXPECT_FALSE(TouchesGridBorder(cropped, Inside)) << id;
  }
  ExpectMajorityVotes(population);
  ExpectSmoothSurfaceOfTheAverage(population, 0.1);
}

/** The mean Dice overlap of the last round's aligned masks with that round's average. */
double MeanOverlapWithTheLastAverage(const Population & population)
{
  const std::string last = "_Iter" + std::to_string(Rounds - 1);
  const auto average = ReadMask(population.Output(last + "_AverageImage.nii.gz"));
  double sum = 0;
  for (const auto & id : population.Ids())
  {
    const auto aligned = ReadMask(population.Output(id + last + "_AlignedMask.nii.gz"));
    // The overlap is counted by buffer position, which means something only on equal grids. The
    // failure is added by hand because the fatal gtest assertions cannot be used in a function
    // that returns a value.
    if (!average || !aligned || aligned->GetLargestPossibleRegion() != average->GetLargestPossibleRegion())
    {
      ADD_FAILURE() << id << ": no aligned mask on the average's grid";
      return 0;
    }
    const std::size_t count = average->GetLargestPossibleRegion().GetNumberOfPixels();
    std::size_t both = 0;
    for (std::size_t v = 0; v < count; ++v)
    {
      both += average->GetBufferPointer()[v] == Inside && aligned->GetBufferPointer()[v] == Inside;
    }
    // Twice the shared voxels over the sum of both counts: two masks of 1000 voxels that share 900
    // give 0.9.
    sum += 2.0 * static_cast<double>(both) / static_cast<double>(CountValue(average, Inside) + CountValue(aligned, Inside));
  }
  return sum / static_cast<double>(population.Ids().size());
}

TEST(MaskAveragerRun, APopulationAlignsAsWellOnMicroCtVoxelsAsOnClinicalOnes)
{
  // The same population, turned up to 25 degrees apart, on voxels of 1 mm and of 1 micrometre: an
  // alignment that stops once its landmarks settle must not take a whole turn of a small object
  // for settled.
  std::map<double, double> overlap;
  for (const double scale : { 1.0, 1e-3 })
  {
    Population population;
    for (const double turn : { -25.0, 0.0, 25.0 })
    {
      tarvic::testing::MaskSpec spec = Ellipsoid({ 16, 10, 8 }, turn);
      for (unsigned d = 0; d < 3; ++d)
      {
        // Spacing, radii and centre shrink together, so both populations cover the same voxels and
        // differ only in physical length. A tolerance fixed in millimetres would therefore show up
        // as a lower overlap at the small scale.
        spec.spacing[d] *= scale;
        spec.radii[d] *= scale;
        spec.center[d] *= scale;
      }
      const std::string id = "S" + std::to_string(population.Ids().size() + 1);
      population.AddMask(id, spec, id + ".nii.gz");
    }
    population.WriteList();
    const ProgramRun run = population.Run();
    ASSERT_EQ(run.exitStatus, 0) << scale << " mm\n" << run.err;
    overlap[scale] = MeanOverlapWithTheLastAverage(population);
  }
  // The first check keeps the second one honest: two equally poor alignments would also agree
  // within 0.01. The keys are the same literals as in the loop, so the exact lookup of a double
  // finds them.
  EXPECT_GT(overlap[1.0], 0.95);
  EXPECT_NEAR(overlap[1e-3], overlap[1.0], 0.01);
}

TEST(MaskAveragerRun, MasksCutByTheImageBorderGetAClosedAverage)
{
  // Both objects are cut by the first slice: the crop pads them with background instead of
  // reading outside the image, so every surface closes.
  Population population;
  population.AddMask("A", Ellipsoid({ 12, 9, 12 }, 0, { 0, 0, -18.5 }), "A.nii.gz");
  population.AddMask("B", Ellipsoid({ 11, 9, 14 }, 15, { 0.5, -0.5, -16.5 }), "B.nii.gz");
  population.WriteList();
  const ProgramRun run = population.Run();
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  for (const std::string id : { "A", "B" })
  {
    const auto cropped = ReadMask(population.Output(id + "_Cropped.nii.gz"));
    ASSERT_TRUE(cropped);
    // The object touched the border of its image but must not touch that of its crop. A contour
    // that met the grid's edge would end there and leave open edges, which the next check counts.
    EXPECT_FALSE(TouchesGridBorder(cropped, Inside)) << id;
    EXPECT_EQ(OpenEdges(ReadSurface(population.Output(id + "_BoundaryMesh.vtk"))), 0u) << id;
  }
  ExpectSmoothSurfaceOfTheAverage(population, 0.1);
}

TEST(MaskAveragerRun, ImageListFieldsAndPrefixAreTakenAsWritten)
{
  // A UTF-8 byte-order mark, CR LF ends, an empty line, a line of blanks, a blank that belongs to an identifier,
  // extra fields, an empty family field, an average-surface name that names nothing, and a prefix
  // without a separator.
  Population population;
  tarvic::testing::WriteMask(Ellipsoid({ 6, 5, 4 }), population / "one.nii.gz");
  tarvic::testing::WriteMask(Ellipsoid({ 5, 5, 4 }, 40), population / "two.nrrd");
  // Binary mode keeps the CR LF pairs as written on platforms that translate line ends. S1 has an
  // empty first family field and a filled second one, while S2 has only a first.
  std::ofstream(population / "list.txt", std::ios::binary)
    << "\xef\xbb\xbf"
    << "S1 ," << (population / "one.nii.gz").string() << ",,family-b.txt,ignored\r\n\r\n \t \r\n"
    << "S2," << (population / "two.nrrd").string() << ",family-a.txt\r\n";
  // `--family 2` asks for two family fields per line, so the third extra field of S1 lies beyond
  // them.
  const ProgramRun prefixed = tarvic::testing::RunProgram(tarvic::testing::BuiltProgram("MaskAverager"),
                                                          { "list.txt", "out/run", "out/log.txt", "--family", "2",
                                                            "--outAvgSurface", "elsewhere.vtk" },
                                                          population.Folder());
  ASSERT_EQ(prefixed.exitStatus, 0) << prefixed.err;
  // The text before the first volume must show both entries without the byte-order mark, the
  // carriage returns and the blank lines, but with the blank in "S1 " and the surplus field kept.
  EXPECT_EQ(prefixed.out.substr(0, prefixed.out.find("Result")), "S1 ," + (population / "one.nii.gz").string() +
                                                                   ",,family-b.txt,ignored\n" + "S2," +
                                                                   (population / "two.nrrd").string() + ",family-a.txt\n");
  // The prefix is joined to the names as it stands, giving for example `out/runS1
  // _Cropped.nii.gz`.
  EXPECT_EQ(WrittenOutputs(prefixed, "out/run"), ExpectedOutputs({ "S1 ", "S2" }, "out/run"));
  // The surface is found neither under the name given on the command line nor in `out/` without
  // the "run" part; the set above holds its one place.
  EXPECT_FALSE(fs::exists(population / "elsewhere.vtk"));
  EXPECT_FALSE(fs::exists(population.Output("SmoothAverageSurface.vtk")));

  const std::string log = ReadToolLog(population.Output(""), "log.txt");
  // Family fields count from 0. An empty field (S1, field 0) and an absent one (S2, field 1) are
  // reported alike, and neither stops the run, which ended with status 0 above. S1's field 1 is
  // filled, so it must not be reported.
  EXPECT_NE(log.find("Failed to read family file name: S1 's 0th family"), std::string::npos) << log;
  EXPECT_NE(log.find("Failed to read family file name: S2's 1th family"), std::string::npos) << log;
  EXPECT_EQ(log.find("S1 's 1th family"), std::string::npos) << log;
}

} // namespace
