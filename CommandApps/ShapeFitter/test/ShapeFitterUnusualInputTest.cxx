// ShapeFitter on inputs a batch meets now and then: masks cut short in every format, masks with two
// objects or with an object that fills the image, templates whose triangles face inward or that lie
// far from the origin, and runs that fail after they have written files.
#include "ShapeFitterTestFiles.h"

#include "tarvicDamagedImageFiles.h"
#include "tarvicImageOnGrid.h"

#include <itkImageFileReader.h>
#include <itkImageFileWriter.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

using namespace shapefittertest;

namespace
{

using MaskImage = itk::Image<unsigned char, 3>;

/** The small case's grid with the voxels of each object set to 1 (centres and radii in voxels). */
void WriteObjects(const std::vector<std::array<double, 4>> & spheres, const fs::path & path, std::size_t * voxels = nullptr)
{
  const MaskSpec grid = SmallEllipsoid();
  auto image = tarvic::testing::MakeImageOnGrid<MaskImage>(grid);
  image->FillBuffer(0);
  for (std::size_t n = 0; n < spheres.size(); ++n)
  {
    const auto & s = spheres[n];
    std::size_t count = 0;
    for (itk::ImageRegionIteratorWithIndex<MaskImage> it(image, image->GetLargestPossibleRegion()); !it.IsAtEnd(); ++it)
    {
      const auto i = it.GetIndex();
      const double dx = i[0] - s[0], dy = i[1] - s[1], dz = i[2] - s[2];
      if (dx * dx + dy * dy + dz * dz <= s[3] * s[3])
      {
        it.Set(1);
        ++count;
      }
    }
    if (voxels)
    {
      voxels[n] = count;
    }
  }
  itk::WriteImage(image, path.string());
}

/** The volume a closed triangle surface encloses, negative when its triangles face inward. */
double SignedVolume(vtkPolyData * surface)
{
  double volume = 0;
  for (vtkIdType c = 0; c < surface->GetNumberOfCells(); ++c)
  {
    double p[3][3];
    for (vtkIdType k = 0; k < 3; ++k)
    {
      surface->GetPoint(surface->GetCell(c)->GetPointId(k), p[k]);
    }
    volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
               p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) /
              6.0;
  }
  return volume;
}

double PrintedVolume(const std::string & out)
{
  const auto at = out.find("Result: Volume = ");
  return at == std::string::npos ? -1.0 : std::stod(out.substr(at + 17));
}

TEST(ShapeFitterOnDamagedMasks, RefusesEveryMaskCutShortAndWritesNothing)
{
  TemporaryFolder folder("shapefitter-cut");
  WriteSmallCase(folder.Path());
  for (const auto & mask : tarvic::testing::WriteTruncatedMasks(folder.Path()))
  {
    const std::string name = mask.path.filename().string();
    const ProgramRun run = RunShapeFitter(folder.Path(), { name, "template.stl", "out/x.stl", "out/fit", "out/log" });
    EXPECT_EQ(run.exitStatus, 1) << mask.name;
    EXPECT_NE(run.err.find("cannot read the mask \"" + name + "\": "), std::string::npos) << mask.name << run.err;
    for (const auto & file : run.filesWritten)
    {
      EXPECT_EQ(file.rfind("out/log_", 0), 0u) << mask.name << " wrote " << file;
    }
  }
}

TEST(ShapeFitterObjects, OfTwoObjectsTheLargestIsFittedAndItsVolumePrinted)
{
  TemporaryFolder folder("shapefitter-two");
  WriteSmallCase(folder.Path());
  std::size_t voxels[2] = { 0, 0 };
  WriteObjects({ { 11, 14, 12, 6.5 }, { 25, 14, 12, 3.5 } }, folder / "two.nii.gz", voxels);
  const ProgramRun run = RunShapeFitter(folder.Path(), { "two.nii.gz", "template.stl", "x.stl", "out/fit", "out/log" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.err.find("holds 2 separate objects of the value 1; the largest (" + std::to_string(voxels[0]) +
                         " voxels) is fitted, the other 1 (" + std::to_string(voxels[1]) + " voxels) are left out"),
            std::string::npos)
    << run.err;
  EXPECT_EQ(PrintedVolume(run.out), static_cast<double>(voxels[0]));
  // The model lies on the larger object alone.
  const auto model = tarvic::testing::ReadMesh(folder / "out/fit_Model.stl");
  EXPECT_NEAR(EnclosedVolume(model), static_cast<double>(voxels[0]), 0.15 * static_cast<double>(voxels[0]));
  double centre[3] = { 0, 0, 0 };
  for (vtkIdType i = 0; i < model->GetNumberOfPoints(); ++i)
  {
    for (int d = 0; d < 3; ++d)
    {
      centre[d] += model->GetPoint(i)[d] / static_cast<double>(model->GetNumberOfPoints());
    }
  }
  EXPECT_NEAR(centre[0], 11.0, 1.0);
  EXPECT_NEAR(centre[1], 14.0, 1.0);
  EXPECT_NEAR(centre[2], 12.0, 1.0);
}

TEST(ShapeFitterObjects, AHollowObjectIsFittedToItsOuterBoundary)
{
  // A shell, as a bone's cortex without its marrow: the closed template settles on the outer
  // boundary, and the fit is measured against the object with its cavity filled instead of being
  // refused for the cavity it closes over.
  TemporaryFolder folder("shapefitter-hollow");
  WriteSmallCase(folder.Path());
  std::size_t voxels[1] = { 0 };
  WriteObjects({ { 15.5, 13.5, 11.5, 10 } }, folder / "solid.nii.gz", voxels);
  const auto image = itk::ReadImage<MaskImage>((folder / "solid.nii.gz").string());
  for (itk::ImageRegionIteratorWithIndex<MaskImage> it(image, image->GetLargestPossibleRegion()); !it.IsAtEnd(); ++it)
  {
    const auto i = it.GetIndex();
    const double dx = i[0] - 15.5, dy = i[1] - 13.5, dz = i[2] - 11.5;
    if (dx * dx + dy * dy + dz * dz <= 7.0 * 7.0)
    {
      it.Set(0);
    }
  }
  itk::WriteImage(image, (folder / "hollow.nii.gz").string());
  const ProgramRun run = RunShapeFitter(folder.Path(), { "hollow.nii.gz", "template.stl", "x.stl", "out/fit", "out/log" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto model = tarvic::testing::ReadMesh(folder / "out/fit_Model.stl");
  EXPECT_NEAR(EnclosedVolume(model), static_cast<double>(voxels[0]), 0.15 * static_cast<double>(voxels[0]));
}

TEST(ShapeFitterObjects, AnObjectThatFillsTheImageIsClosedAtItsBorder)
{
  TemporaryFolder folder("shapefitter-full");
  WriteSmallCase(folder.Path());
  const MaskSpec grid = SmallEllipsoid();
  auto image = tarvic::testing::MakeImageOnGrid<MaskImage>(grid);
  image->FillBuffer(1);
  itk::WriteImage(image, (folder / "full.nii.gz").string());
  const ProgramRun run = RunShapeFitter(folder.Path(), { "full.nii.gz", "template.stl", "x.stl", "out/fit", "out/log" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.err.find("touches the border of the mask \"full.nii.gz\"; it is taken to end there"), std::string::npos)
    << run.err;
  const double voxels = static_cast<double>(grid.size[0] * grid.size[1] * grid.size[2]);
  EXPECT_EQ(PrintedVolume(run.out), voxels);
  // A smooth surface rounds the box's edges and corners; it no longer grows far beyond the image.
  const double fitted = EnclosedVolume(tarvic::testing::ReadMesh(folder / "out/fit_Model.stl"));
  EXPECT_NEAR(fitted, voxels, 0.12 * voxels);
}

TEST(ShapeFitterTemplates, OneWoundInwardIsTurnedOutwardAndFitsAsTheOther)
{
  TemporaryFolder folder("shapefitter-inward");
  WriteSmallCase(folder.Path());
  auto inward = tarvic::testing::ReadMesh(folder / "template.stl");
  tarvic::testing::TurnTriangles(inward);
  tarvic::testing::WriteMesh(inward, folder / "inward.vtk");
  ASSERT_LT(SignedVolume(inward), 0.0);

  const ProgramRun outwardRun = RunShapeFitter(folder.Path(), SmallCaseArguments());
  const ProgramRun inwardRun = RunShapeFitter(folder.Path(),
                                              { "mask.nii.gz", "inward.vtk", "x.stl", "out/inward", "out/log" });
  ASSERT_EQ(outwardRun.exitStatus, 0) << outwardRun.err;
  ASSERT_EQ(inwardRun.exitStatus, 0) << inwardRun.err;
  EXPECT_NE(inwardRun.err.find("[warning] [] the triangles of the template \"inward.vtk\" face inward; they are turned "
                               "to face outward"),
            std::string::npos)
    << inwardRun.err;
  const auto outward = tarvic::testing::ReadMesh(folder / "out/fit_Model.stl");
  const auto fromInward = tarvic::testing::ReadMesh(folder / "out/inward_Model.stl");
  EXPECT_GT(SignedVolume(fromInward), 0.0);
  EXPECT_NEAR(EnclosedVolume(fromInward), EnclosedVolume(outward), 0.02 * EnclosedVolume(outward));
}

/** The small case moved by `offset` mm along every axis: the mask's origin and the template. */
void WriteMovedCase(const fs::path & folder, double offset, bool inward)
{
  MaskSpec spec = SmallEllipsoid();
  spec.origin = { offset, offset, offset };
  tarvic::testing::WriteMask(spec, folder / "mask.nii.gz");
  const auto c = spec.Center();
  auto sphere = tarvic::testing::MakeIcosphere(2, 5.0, { c[0] + 1.0, c[1] - 0.5, c[2] + 0.5 });
  if (inward)
  {
    tarvic::testing::TurnTriangles(sphere);
  }
  tarvic::testing::WriteMesh(sphere, folder / "template.stl");
  fs::create_directories(folder / "out");
}

TEST(ShapeFitterTemplates, FarFromTheOriginTheyAreTurnedOnlyWhenTheyFaceInward)
{
  const struct
  {
    double offset;
    bool inward;
  } cases[] = { { 3e5, false }, { 3e5, true }, { 3e6, false }, { -1e6, true } };
  const double object = static_cast<double>(SmallEllipsoid().CountObjectVoxels());
  for (const auto & c : cases)
  {
    const std::string what = std::to_string(c.offset) + (c.inward ? " inward" : " outward");
    TemporaryFolder folder("shapefitter-far");
    WriteMovedCase(folder.Path(), c.offset, c.inward);
    const ProgramRun run = RunShapeFitter(folder.Path(), SmallCaseArguments());
    ASSERT_EQ(run.exitStatus, 0) << what << "\n" << run.err;
    EXPECT_EQ(run.err.find("face inward") != std::string::npos, c.inward) << what << "\n" << run.err;
    const auto model = tarvic::testing::ReadMesh(folder / "out/fit_Model.stl");
    EXPECT_GT(SignedVolume(model), 0.0) << what;
    EXPECT_NEAR(EnclosedVolume(model), object, 0.15 * object) << what;
  }
}

/** The small case with every length (the voxels, the ellipsoid, the template) times `scale`, the
 *  template's radius `templateRadius` voxels; returns the mask's description. */
MaskSpec WriteScaledCase(const fs::path & folder, double scale, double templateRadius = 5.0)
{
  MaskSpec spec = SmallEllipsoid();
  for (unsigned d = 0; d < 3; ++d)
  {
    spec.spacing[d] *= scale;
    spec.radii[d] *= scale;
  }
  tarvic::testing::WriteMask(spec, folder / "mask.nii.gz");
  const auto c = spec.Center();
  WriteIcosphere(folder / "template.stl", 2, templateRadius * scale,
                 { c[0] + 1.0 * scale, c[1] - 0.5 * scale, c[2] + 0.5 * scale });
  fs::create_directories(folder / "out");
  return spec;
}

TEST(ShapeFitterGrids, ScansAtTheEndsOfTheVoxelSpacingRangeAreFitted)
{
  // The small case at the finest voxels a scan has (a tenth of a micrometre), at micro-CT's
  // micrometre, and at the coarsest (ten centimetres), with the options in millimetres (the
  // sample step, the search range, the displacement threshold) scaled alike: the same fit at
  // every scale.
  for (const double scale : { 1e-4, 1e-3, 1e2 })
  {
    const std::string what = "voxels of " + std::to_string(scale) + " mm";
    TemporaryFolder folder("shapefitter-scale");
    const MaskSpec spec = WriteScaledCase(folder.Path(), scale);
    std::ostringstream sample, range, threshold;
    sample << 0.1 * scale;
    range << 10 * scale;
    threshold << 0.01 * scale;
    const ProgramRun run = RunShapeFitter(folder.Path(),
                                          SmallCaseArguments({ "--sample", sample.str(), "--range", range.str(),
                                                               "--thresholdAlpha", threshold.str() }));
    ASSERT_EQ(run.exitStatus, 0) << what << "\n" << run.err;
    const auto model = tarvic::testing::ReadMesh(folder / "out/fit_Model.stl");
    const double object = static_cast<double>(spec.CountObjectVoxels()) * spec.VoxelVolume();
    EXPECT_GT(SignedVolume(model), 0.0) << what;
    EXPECT_NEAR(EnclosedVolume(model), object, 0.15 * object) << what;
  }
}

TEST(ShapeFitterGrids, TheSameObjectInVoxelsIsFittedOrRefusedWithWhatToScale)
{
  // The same object in voxels across the spacing range, with the options in millimetres left out
  // (they follow the voxels) or given as made for clinical voxels: every run either writes a
  // surface of the object or fails naming the options to scale, never exit 0 with the template
  // that barely moved. A larger template (6.5 voxels) ends near enough to the boundary that only
  // the volume it encloses tells it from the object.
  const std::vector<std::string> clinical = { "--sample", "0.1", "--range", "10", "--thresholdAlpha", "0.01" };
  const struct
  {
    double scale;
    double templateRadius;
    std::vector<std::string> options;
    std::vector<std::string> says; // empty: the run fits
  } cases[] = {
    { 1e-4, 5.0, {}, {} },
    { 1e-3, 5.0, {}, {} },
    // A step given for the voxels is held to the range that follows them, not to the default's.
    { 1e-3, 5.0, { "--sample", "0.0002" }, {} },
    { 1e-2, 5.0, {}, {} },
    { 1, 5.0, {}, {} },
    { 10, 5.0, {}, {} },
    { 1e-3,
      6.5,
      clinical,
      { "the fitted surface encloses ", " % of the 2e-06 mm^3 of the object in the mask \"mask.nii.gz\", more than the ",
        "the fit did not find the object; the options in millimetres do not suit the mask's voxels of 0.001 mm (its "
        "smallest spacing): --sample 0.1 is 100 voxels, take 0.0002 (0.002 times it); --range 10 is 10000 voxels, take "
        "0.02 (0.002 times it); --thresholdAlpha 0.01 is 10 voxels, take 2e-05 (0.002 times it) (left out, each takes "
        "that value)" } },
    // One option made for other voxels is named alone; the others follow the voxels.
    { 1e-3, 6.5, { "--thresholdAlpha", "0.01" }, { "smallest spacing): --thresholdAlpha 0.01 is 10 voxels, take 2e-05" } },
    { 1e-2, 5.0, { "--sample", "0.01" }, { "smallest spacing): --sample 0.01 is 1 voxels, take 0.002 (0.2 times it) (" } },
  };
  for (const auto & c : cases)
  {
    std::ostringstream what;
    what << "voxels of " << c.scale << " mm, template of " << c.templateRadius << " voxels";
    for (const auto & option : c.options)
    {
      what << " " << option;
    }
    TemporaryFolder folder("shapefitter-scale");
    const MaskSpec spec = WriteScaledCase(folder.Path(), c.scale, c.templateRadius);
    const ProgramRun run = RunShapeFitter(folder.Path(), SmallCaseArguments(c.options));
    if (c.says.empty())
    {
      ASSERT_EQ(run.exitStatus, 0) << what.str() << "\n" << run.err;
      // Within a quarter of the object's volume, and on average within a voxel of its true surface.
      const auto model = tarvic::testing::ReadMesh(folder / "out/fit_Model.stl");
      const double object = static_cast<double>(spec.CountObjectVoxels()) * spec.VoxelVolume();
      EXPECT_NEAR(EnclosedVolume(model), object, 0.25 * object) << what.str();
      EXPECT_LT(MeasureAgainst(model, spec).meanDistance, c.scale) << what.str();
      continue;
    }
    EXPECT_EQ(run.exitStatus, 1) << what.str();
    for (const auto & text : c.says)
    {
      EXPECT_NE(run.err.find(text), std::string::npos) << what.str() << "\n" << text << "\n" << run.err;
    }
    EXPECT_FALSE(fs::exists(folder / "out/fit_Model.stl")) << what.str();
  }
}

/** Writes `text` as the file. */
void WriteText(const fs::path & path, const std::string & text)
{
  std::ofstream(path) << text;
}

std::string ReadText(const fs::path & path)
{
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ShapeFitterFailures, LeaveNoOutputOfTheirOwnAndEveryEarlierOneAsItWas)
{
  const struct
  {
    const char * name;
    std::function<void(const fs::path &)> prepare;
    std::vector<std::string> options;
    std::string says;
    std::vector<std::string> earlier; // outputs of an earlier run, which the failed run never wrote
  } cases[] = {
    // A template in a corner of the background with a search too short to reach the object: the
    // fit ends where it started, after the initialised template was written.
    { "FitThatNeverReachesTheObject",
      [](const fs::path & f) {
        WriteIcosphere(f / "template.stl", 2, 2.0, { 3.5, 3.5, 3.5 });
      },
      { "--init", "0", "--range", "1" },
      "the fitted surface lies on average ",
      { "out/fit_Model.stl", "out/fit_Template.vtk" } },
    // The model's name is taken by a folder: the alignment's files were written before.
    { "ModelThatCannotBeWritten",
      [](const fs::path & f) { fs::create_directories(f / "out/fit_Model.stl"); },
      {},
      "\"out/fit_Model.stl\"",
      {} },
  };
  for (const auto & c : cases)
  {
    TemporaryFolder folder("shapefitter-failure");
    WriteSmallCase(folder.Path());
    c.prepare(folder.Path());
    for (const auto & file : c.earlier)
    {
      WriteText(folder / file, "earlier " + file);
    }
    const ProgramRun run = RunShapeFitter(folder.Path(), SmallCaseArguments(c.options));
    EXPECT_EQ(run.exitStatus, 1) << c.name;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << "\n" << run.err;
    EXPECT_NE(run.err.find("the files this run had written are removed: \"out/fit_"), std::string::npos) << c.name << "\n"
                                                                                                         << run.err;
    // The cause is the last line, after the removal.
    const std::string err = run.err.substr(0, run.err.find_last_not_of('\n') + 1);
    const std::string last = err.substr(err.find_last_of('\n') + 1);
    EXPECT_NE(last.find("[error]"), std::string::npos) << c.name << "\n" << run.err;
    EXPECT_NE(last.find(c.says), std::string::npos) << c.name << "\n" << run.err;
    for (const auto & file : run.filesWritten)
    {
      EXPECT_EQ(file.rfind("out/log.txt_", 0), 0u) << c.name << " left " << file;
    }
    for (const std::string created : { "out/fit_Initialized.obj", "out/fit_VolumeMesh.vtk" })
    {
      EXPECT_FALSE(fs::exists(folder / created)) << c.name << " left " << created;
    }
    for (const auto & file : c.earlier)
    {
      EXPECT_EQ(ReadText(folder / file), "earlier " + file) << c.name;
    }
  }
}

} // namespace
