/*
 * Runs the built DiceMeter as a separate process and judges it by what a caller sees: exit status,
 * both output streams, the table and the files written. The tests work in temporary folders and
 * run the program there, so relative names appear in records and messages as given. Accepted runs
 * are compared with reference figures, with fixed lines or with each other; refused runs must end
 * with status 1, one line on standard error and no change to the table. Damaged inputs are made by
 * editing good files or by shared writers.
 */
#include "DiceMeterPairCases.h"
#include "tarvicDamagedImageFiles.h"
#include "tarvicImageOnGrid.h"
#include "tarvicNifti2Copy.h"
#include "tarvicProgramRunner.h"
#include "tolvCommandLineFrame.h"

#include <itkImageFileWriter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

using namespace dicemeter::testing;
using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

// Splits at each comma with no regard to quotes, so it suits records whose paths hold none. A
// record's line feed stays on its last field unless the caller cuts it off, and a text that ends
// in a comma gives no empty last field.
std::vector<std::string> Fields(const std::string & line)
{
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ','))
  {
    fields.push_back(field);
  }
  return fields;
}

// Replaces the file's content. Binary mode keeps line feeds and header bytes as they are, and the
// unnamed stream is closed at the end of the statement, so the text is written out before the
// program starts.
void WriteText(const fs::path & path, const std::string & text)
{
  std::ofstream(path, std::ios::binary) << text;
}

/** The printed reals carry six significant digits. */
void ExpectPrinted(const std::string & field, double expected, const char * what)
{
  const double printed = std::stod(field);
  // Six digits leave a relative error of up to 5e-6: 1234.567 is printed as 1234.57, 0.003 away,
  // where 0.0062 is allowed. Below 1 the bound stays at 5e-6 absolute, so an expected 0 still has
  // room for rounding.
  EXPECT_NEAR(printed, expected, 5e-6 * std::max(1.0, std::abs(expected)) + 1e-12) << what << ": " << field;
}

class DiceMeterOnGeneratedPair : public ::testing::TestWithParam<PairCase>
{
};

// Takes a pair through the whole path: written as image files in its pixel type, read by the
// program, measured and printed. The expected figures come from the volumes in memory and not from
// the files, so an error in reading, for instance a lost spacing, shows as a difference.
TEST_P(DiceMeterOnGeneratedPair, AppendsTheMeasuresOfTheLabel)
{
  const PairCase & c = GetParam();
  TemporaryFolder folder("dicemeter");
  c.volume1.Write(folder / "first.nii.gz", c.pixel);
  c.volume2.Write(folder / "second.nii.gz", c.pixel);

  const ProgramRun run = RunProgram(BuiltProgram("DiceMeter"),
                                    { "first.nii.gz", "second.nii.gz", "result.txt", "--label", std::to_string(c.label) },
                                    folder.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string text = ReadText(folder / "result.txt");
  // Asserted before the next line, since an empty text has no line feed to cut off and its size
  // minus one would wrap around. A new table must hold this one record, with no heading.
  ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  const auto fields = Fields(text.substr(0, text.size() - 1));
  ASSERT_EQ(fields.size(), 8u) << text;
  EXPECT_EQ(fields[0], std::to_string(c.label));
  EXPECT_EQ(fields[1], "first.nii.gz");
  EXPECT_EQ(fields[2], "second.nii.gz");

  const ReferenceMeasures reference = ComputeReference(c.volume1, c.volume2, c.label);
  ExpectPrinted(fields[3], reference.volume1, "volume 1");
  ExpectPrinted(fields[4], reference.volume2, "volume 2");
  ExpectPrinted(fields[5], reference.dice, "Dice");
  ExpectPrinted(fields[6], reference.meanContourDistance, "mean contour distance");
  ExpectPrinted(fields[7], reference.hausdorffDistance, "Hausdorff distance");
}

INSTANTIATE_TEST_SUITE_P(Cases, DiceMeterOnGeneratedPair, ::testing::ValuesIn(GeneratedPairs()), PairCaseName);

// The centre at 7.5 voxels lies between two voxel centres, so a half size of 5 covers 2.5 to 12.5,
// the indices 3 to 12. That is 1000 voxels at any spacing, which makes the expected volume 1000
// times that of a voxel, and it leaves three voxels of background on each side.
LabelVolume BoxVolume(std::array<double, 3> spacing)
{
  MaskSpec grid;
  grid.size = { 16, 16, 16 };
  grid.spacing = spacing;
  MaskSpec box;
  box.shape = MaskShape::Box;
  box.centerGiven = true;
  box.center = { 7.5 * spacing[0], 7.5 * spacing[1], 7.5 * spacing[2] };
  box.radii = { 5 * spacing[0], 5 * spacing[1], 5 * spacing[2] }; // ten voxels along each axis
  LabelVolume volume(grid);
  volume.Paint(box, 1);
  return volume;
}

TEST(DiceMeterResult, LinesAreAppendedWithPathsAsGivenAndPhysicalVolumes)
{
  TemporaryFolder folder("dicemeter");
  fs::create_directory(folder / "in");
  BoxVolume({ 0.5, 0.5, 0.5 }).Write(folder / "in" / "box.nii.gz");
  BoxVolume({ 1, 1, 1 }).Write(folder / "unit.nrrd", MaskPixel::UnsignedChar);
  WriteText(folder / "table.txt", "earlier line\n");

  // 1000 voxels of 0.125 mm^3 each: 125 mm^3 (not 1000 / 0.125).
  const auto first = RunProgram(BuiltProgram("DiceMeter"), { "./in/box.nii.gz", "in/../in/box.nii.gz", "table.txt" },
                                folder.Path());
  const auto second = RunProgram(BuiltProgram("DiceMeter"), { "--label", "1", "unit.nrrd", "unit.nrrd", "table.txt" },
                                 folder.Path());
  EXPECT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_EQ(second.exitStatus, 0) << second.err;
  // Comparing the whole text covers several rules at once: the earlier line stays, each run adds
  // one line at the end, and ./in and in/../in are not shortened though both lead to one file. An
  // image against itself has Dice 1 and both distances 0.
  EXPECT_EQ(ReadText(folder / "table.txt"), "earlier line\n"
                                            "1,./in/box.nii.gz,in/../in/box.nii.gz,125,125,1,0,0\n"
                                            "1,unit.nrrd,unit.nrrd,1000,1000,1,0,0\n");
  EXPECT_EQ(first.filesWritten, std::vector<std::string>{ "table.txt" });
}

// DiceMeter links the readers of NIfTI, NRRD and MetaImage files and loads ITK's other readers only
// for a file none of those recognises.
TEST(DiceMeterResult, ImagesOfTheLessCommonFormatsGiveTheSameMeasures)
{
  // The boxes shifted by three voxels: unit spacing, axes along the grid and a label that fits in
  // eight bits, so a format that stores little beyond the voxels can still carry the pair.
  const PairCase c = GeneratedPairs()[1];
  TemporaryFolder folder("dicemeter");
  for (const char * extension : { ".nii.gz", ".vtk", ".tif" })
  {
    c.volume1.Write(folder / (std::string("first") + extension), MaskPixel::UnsignedChar);
    c.volume2.Write(folder / (std::string("second") + extension), MaskPixel::UnsignedChar);
    const auto run = RunProgram(BuiltProgram("DiceMeter"),
                                { std::string("first") + extension, std::string("second") + extension,
                                  std::string("table") + extension + ".txt" },
                                folder.Path());
    EXPECT_EQ(run.exitStatus, 0) << extension << ": " << run.err;
  }
  // Drops the label and the paths, which differ by extension, and keeps the five measures. A
  // record of another length comes back whole, so the size check below fails on it instead of two
  // empty lists passing as equal.
  const auto MeasuresOf = [&folder](const std::string & table) {
    const auto fields = Fields(ReadText(folder / table));
    return fields.size() == 8 ? std::vector<std::string>(fields.begin() + 3, fields.end()) : fields;
  };
  ASSERT_EQ(MeasuresOf("table.nii.gz.txt").size(), 5u);
  EXPECT_EQ(MeasuresOf("table.vtk.txt"), MeasuresOf("table.nii.gz.txt"));
  EXPECT_EQ(MeasuresOf("table.tif.txt"), MeasuresOf("table.nii.gz.txt"));
}

// NIfTI-2 files, and NIfTI-1 files whose scl_slope of 0 means no scaling (their scl_inter of 7
// unused), hold the same labels as the NIfTI-1 files they were made of, as nibabel reads them.
TEST(DiceMeterResult, NiftiTwoAndSlopeZeroFilesGiveTheMeasuresOfTheirNiftiOneOriginals)
{
  const PairCase c = GeneratedPairs()[1];
  TemporaryFolder folder("dicemeter");
  c.volume1.Write(folder / "first.nii", MaskPixel::UnsignedChar);
  c.volume2.Write(folder / "second.nii", MaskPixel::UnsignedChar);
  for (const char * name : { "first", "second" })
  {
    const fs::path original = folder / (std::string(name) + ".nii");
    WriteNifti2Copy(original, folder / (std::string(name) + "-2.nii"));
    WriteNifti2Copy(original, folder / (std::string(name) + "-2.nii.gz"));
    // The plain .nii file is edited because its header lies at fixed offsets: NIfTI-1 holds
    // scl_slope in bytes 112 to 115 and scl_inter in 116 to 119. Replacing four bytes by four
    // keeps the voxel data where the header says. Were the slope applied, a voxel would become 0 x
    // value + 7 = 7 and label 1 would be absent.
    std::string bytes = ReadText(original);
    const float slope = 0.0f;
    const float intercept = 7.0f;
    bytes.replace(112, 4, reinterpret_cast<const char *>(&slope), 4);
    bytes.replace(116, 4, reinterpret_cast<const char *>(&intercept), 4);
    WriteText(folder / (std::string(name) + "-slope0.nii"), bytes);
  }
  const auto MeasuresOf = [&folder](const std::string & suffix) {
    const auto run = RunProgram(BuiltProgram("DiceMeter"),
                                { "first" + suffix, "second" + suffix, "table" + suffix + ".txt" }, folder.Path());
    EXPECT_EQ(run.exitStatus, 0) << suffix << ": " << run.err;
    const auto fields = Fields(ReadText(folder / ("table" + suffix + ".txt")));
    return fields.size() == 8 ? std::vector<std::string>(fields.begin() + 3, fields.end()) : fields;
  };
  const std::vector<std::string> original = MeasuresOf(".nii");
  ASSERT_EQ(original.size(), 5u);
  // Equal lists prove little if both hold zeros, so the first volume must be a real one, here 1331
  // voxels of 1 mm^3.
  EXPECT_NE(original[0], "0");
  for (const char * suffix : { "-2.nii", "-2.nii.gz", "-slope0.nii" })
  {
    EXPECT_EQ(MeasuresOf(suffix), original) << suffix;
  }
}

TEST(DiceMeterResult, EchoListsTheArgumentsBeforeTheRun)
{
  TemporaryFolder folder("dicemeter");
  BoxVolume({ 1, 1, 1 }).Write(folder / "box.nii.gz");
  const auto run = RunProgram(BuiltProgram("DiceMeter"), { "box.nii.gz", "--echo", "box.nii.gz", "out.txt" }, folder.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  // Compared to the last character: the positional arguments come first, then the label with its
  // default of 1 although it was not given, then the switches.
  EXPECT_EQ(run.out, "Command Line Arguments\n"
                     "    _Image1: box.nii.gz\n"
                     "    _Image2: box.nii.gz\n"
                     "    _OutputTxt: out.txt\n"
                     "    _LabelValue: 1\n"
                     "    echoSwitch: 1\n"
                     "    xmlSwitch: 0\n"
                     "    processInformationAddressString: 0\n"
                     "    returnParameterFile: \n");
}

TEST(DiceMeterDescription, XmlAndHelpDescribeTheFourParameters)
{
  TemporaryFolder folder("dicemeter");
  const auto xml = RunProgram(BuiltProgram("DiceMeter"), { "--xml" }, folder.Path());
  EXPECT_EQ(xml.exitStatus, 0);
  EXPECT_EQ(xml.out.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<executable>\n", 0), 0u);
  const tolv::ModuleDescription module = tolv::ParseModuleDescription(xml.out);
  EXPECT_EQ(module.title, "DiceMeter");
  EXPECT_EQ(module.description, "Compute Dice Coefficient, Mean Distance and Hausdorff distance");
  ASSERT_EQ(module.parameters.size(), 4u);
  // The three arrays run in parallel, one entry for each parameter. The label is given by flag and
  // not by place, hence its empty channel and the index -1 where the others have 0, 1 and 2.
  const char * names[] = { "_Image1", "_Image2", "_OutputTxt", "_LabelValue" };
  const char * types[] = { "image", "image", "file", "integer" };
  const char * channels[] = { "input", "input", "output", "" };
  for (int n = 0; n < 4; ++n)
  {
    EXPECT_EQ(module.parameters[n].name, names[n]);
    EXPECT_EQ(module.parameters[n].type, types[n]);
    EXPECT_EQ(module.parameters[n].channel, channels[n]);
    EXPECT_EQ(module.parameters[n].index, n < 3 ? n : -1);
  }
  EXPECT_EQ(module.parameters[3].longflag, "--label");
  EXPECT_EQ(module.parameters[3].defaultText, "1");
  EXPECT_EQ(module.parameters[3].label, "Label value");

  const auto help = RunProgram(BuiltProgram("DiceMeter"), { "--help" }, folder.Path());
  EXPECT_EQ(help.exitStatus, 0);
  for (const char * text : { "Description: Compute Dice Coefficient, Mean Distance and Hausdorff", "File path of image01",
                             "File path of image02", "File path for output (text)", "--label <int>", "(value: 1)" })
  {
    EXPECT_NE(help.out.find(text), std::string::npos) << text << "\n" << help.out;
  }
}

// Refused runs: a clear line on standard error, a non-zero status, and the table left as it was.
struct Refusal
{
  const char * what;
  std::vector<std::string> arguments; // "@name" stands for the input file `name`
  // May hold an "@" too: what follows it is put behind the input folder's path. A part of the
  // printed line is enough.
  std::string stderrHas;
};

void PrintTo(const Refusal & r, std::ostream * os)
{
  *os << r.what;
}

class DiceMeterRefuses : public ::testing::TestWithParam<Refusal>
{
public:
  // Runs once before the first case. The images are only read by the program, so the cases can
  // share one folder; the table and the folder that a run might change are made afresh in each
  // test.
  static void SetUpTestSuite()
  {
    s_Inputs = new TemporaryFolder("dicemeter-inputs");
    MaskSpec grid;
    grid.size = { 24, 24, 24 };
    MaskSpec sphere;
    sphere.shape = MaskShape::Sphere;
    sphere.centerGiven = true;
    sphere.center = { 11, 12, 11 };
    sphere.radii = { 6, 6, 6 };
    LabelVolume(grid).Paint(sphere, 1).Write(Input("one.nii.gz"));
    LabelVolume(grid).Paint(sphere, 2).Write(Input("two.nii.gz"));

    // Each of the next four grids starts again from `grid` and departs in one property, so that a
    // refusal can be put down to that property alone. The spacing is 0.01 voxels and the origin
    // 0.002 voxels off, both beyond the 0.001 the program allows.
    MaskSpec other = grid;
    other.size = { 24, 24, 25 };
    LabelVolume(other).Paint(sphere, 1).Write(Input("size.nii.gz"));
    other = grid;
    other.spacing = { 1, 1, 1.01 };
    LabelVolume(other).Paint(sphere, 1).Write(Input("spacing.nii.gz"));
    other = grid;
    other.origin = { 0, 0.002, 0 }; // two thousandths of a voxel
    LabelVolume(other).Paint(sphere, 1).Write(Input("origin.nii.gz"));
    other = grid;
    // Swapping x and y leaves a cube of 24 voxels with the same size, spacing, origin and set of
    // voxel centres; the order of the axes alone tells the two grids apart.
    other.direction = { 0, 1, 0, 1, 0, 0, 0, 0, 1 };
    LabelVolume(other).Paint(sphere, 1).Write(Input("direction.nrrd"));
    WriteText(Input("text.nii.gz"), "not an image\n");

    // Label 1 as other pixel types store values beside it: never counted as label 1.
    WriteSphereOf<int>(grid, sphere, 65537, Input("wide.nrrd"));
    // 65537 and 2^40 + 1 both have 1 in their low sixteen bits, and the latter in its low 32 bits
    // too, so a cast to the label type would turn either into label 1.
    WriteSphereOf<long long>(grid, sphere, (1LL << 40) + 1, Input("wide64.nrrd"));
    WriteSphereOf<short>(grid, sphere, -1, Input("minus.nii.gz"));
    MaskSpec everywhere = grid;
    everywhere.shape = MaskShape::Box;
    everywhere.radii = { 100, 100, 100 };
    LabelVolume(grid).Paint(everywhere, 1).Write(Input("full.nii.gz"));
    // Images of other shapes and damaged headers.
    itk::WriteImage(Flat(), Input("flat.nii.gz"));
    itk::WriteImage(Series(), Input("series.nrrd"));
    MaskSpec ball = sphere;
    ball.size = grid.size;
    WriteDamagedNifti(ball, NiftiDamage::NaNOrientation, Input("nan.nii"));
    WriteDamagedNifti(ball, NiftiDamage::PromisesTooManyVoxels, Input("huge.nii"));
  }

  template <typename TPixel>
  static void WriteSphereOf(const MaskSpec & grid, const MaskSpec & sphere, TPixel value, const std::string & path)
  {
    auto image = MakeImageOnGrid<itk::Image<TPixel, 3>>(grid);
    itk::ImageRegionIteratorWithIndex<itk::Image<TPixel, 3>> it(image, image->GetLargestPossibleRegion());
    for (; !it.IsAtEnd(); ++it)
    {
      const auto i = it.GetIndex();
      it.Set(sphere.Inside(grid.VoxelCentre(i[0], i[1], i[2])) ? value : TPixel(0));
    }
    itk::WriteImage(image, path);
  }

  static itk::Image<unsigned char, 2>::Pointer Flat()
  {
    auto image = itk::Image<unsigned char, 2>::New();
    image->SetRegions(itk::Image<unsigned char, 2>::SizeType{ { 24, 24 } });
    image->Allocate();
    // Filled with label 1, so the refusal has to come from the dimensions and not from an absent
    // label.
    image->FillBuffer(1);
    return image;
  }

  static itk::Image<unsigned char, 4>::Pointer Series()
  {
    auto image = itk::Image<unsigned char, 4>::New();
    // An extent of 2 along the fourth axis, and not 1, means that the image cannot be taken for a
    // single volume.
    image->SetRegions(itk::Image<unsigned char, 4>::SizeType{ { 24, 24, 24, 2 } });
    image->Allocate();
    image->FillBuffer(1);
    return image;
  }

  static void TearDownTestSuite()
  {
    delete s_Inputs;
    s_Inputs = nullptr;
  }

  // Valid from SetUpTestSuite to TearDownTestSuite. The case list is built before that, when the
  // tests are registered, which is why it writes "@name" and the test puts in the path.
  static std::string Input(const std::string & name) { return (s_Inputs->Path() / name).string(); }

private:
  static TemporaryFolder * s_Inputs;
};

TemporaryFolder * DiceMeterRefuses::s_Inputs = nullptr;

// Puts the real input paths into the arguments and the expected text, runs the program and checks
// that a refusal has no effect but its one line: nothing on standard output, the table still
// "kept", no file written and the folder offered as output still empty.
TEST_P(DiceMeterRefuses, WithOneLineAndWithoutTouchingTheTable)
{
  const Refusal & r = GetParam();
  TemporaryFolder folder("dicemeter");
  WriteText(folder / "table.txt", "kept\n");
  fs::create_directory(folder / "folder");
  std::vector<std::string> arguments;
  for (const auto & argument : r.arguments)
  {
    // "@one.nii.gz" becomes the full path of one.nii.gz in the input folder; other arguments,
    // among them "table.txt", stay relative to the folder of this run.
    arguments.push_back(argument[0] == '@' ? Input(argument.substr(1)) : argument);
  }
  std::string expected = r.stderrHas;
  const auto at = expected.find('@');
  if (at != std::string::npos)
  {
    // The rest of the text goes through Input as if it were a file name, closing quote and all,
    // which puts the folder's path just before the name and leaves the words after it unchanged.
    // Only the first "@" is replaced.
    expected = expected.substr(0, at) + Input(expected.substr(at + 1));
  }

  const ProgramRun run = RunProgram(BuiltProgram("DiceMeter"), arguments, folder.Path());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadText(folder / "table.txt"), "kept\n");
  EXPECT_TRUE(run.filesWritten.empty());
  EXPECT_TRUE(fs::is_empty(folder / "folder"));
}

// Without a name generator the cases are numbered in this order, so a row put in the middle
// renumbers those after it; PrintTo shows `what` beside the number. The row with /sys needs Linux,
// whose sysfs takes no new file.
INSTANTIATE_TEST_SUITE_P(
  Cases, DiceMeterRefuses,
  ::testing::Values(
    Refusal{ "negative label",
             { "@one.nii.gz", "@one.nii.gz", "table.txt", "--label", "-1" },
             "error: --label must be from 0 to 65535 (it is -1)" },
    Refusal{ "label above sixteen bits",
             { "@one.nii.gz", "@one.nii.gz", "table.txt", "--label", "65536" },
             "error: --label must be from 0 to 65535 (it is 65536)" },
    Refusal{ "missing first image", { "@none.nii.gz", "@one.nii.gz", "table.txt" }, "cannot read image \"@none.nii.gz" },
    Refusal{
      "second image that is no image", { "@one.nii.gz", "@text.nii.gz", "table.txt" }, "cannot read image \"@text.nii.gz" },
    Refusal{ "first image that is a folder",
             { "folder", "@one.nii.gz", "table.txt" },
             "cannot read image \"folder\": it is a folder" },
    Refusal{ "output that is an input image", { "@one.nii.gz", "@one.nii.gz", "@one.nii.gz" }, "the output \"@one.nii.gz" },
    Refusal{ "grids of other sizes", { "@one.nii.gz", "@size.nii.gz", "table.txt" }, "sizes differ" },
    Refusal{ "grids of other spacings", { "@spacing.nii.gz", "@one.nii.gz", "table.txt" }, "spacings differ" },
    Refusal{ "grids of other origins", { "@one.nii.gz", "@origin.nii.gz", "table.txt" }, "origins differ" },
    Refusal{ "grids of other directions", { "@one.nii.gz", "@direction.nrrd", "table.txt" }, "directions differ" },
    Refusal{ "label absent from the first image",
             { "@two.nii.gz", "@one.nii.gz", "table.txt" },
             "label 1 is absent from \"@two.nii.gz\" (its values run from 0 to 2)" },
    Refusal{ "label absent from the second image",
             { "@two.nii.gz", "@one.nii.gz", "table.txt", "--label", "2" },
             "label 2 is absent from \"@one.nii.gz" },
    Refusal{ "int32 value 65537 is no label",
             { "@one.nii.gz", "@wide.nrrd", "table.txt" },
             "label 1 is absent from \"@wide.nrrd\": its values run from 0 to 65537, outside the labels 0 to 65535, so it "
             "is no label image" },
    Refusal{ "int64 value 2^40 + 1 is no label",
             { "@wide64.nrrd", "@one.nii.gz", "table.txt" },
             "label 1 is absent from \"@wide64.nrrd\": its values run from 0 to 1099511627777, outside the labels" },
    Refusal{ "int16 value -1 is no label",
             { "@one.nii.gz", "@minus.nii.gz", "table.txt" },
             "label 1 is absent from \"@minus.nii.gz\": its values run from -1 to 0, outside the labels" },
    Refusal{ "label that fills the whole image",
             { "@full.nii.gz", "@one.nii.gz", "table.txt" },
             "label 1 fills the whole of \"@full.nii.gz\": with no background it has no contour" },
    Refusal{ "image of two dimensions", { "@one.nii.gz", "@flat.nii.gz", "table.txt" }, "it is a 2-D image (24 x 24)" },
    Refusal{ "image of four dimensions",
             { "@series.nrrd", "@one.nii.gz", "table.txt" },
             "it has more than three dimensions (24 x 24 x 24 x 2)" },
    Refusal{ "orientation that is not a number",
             { "@nan.nii", "@one.nii.gz", "table.txt" },
             "(the affine transform of its header) hold a value that is not finite" },
    Refusal{ "header promising more voxels than the file holds",
             { "@one.nii.gz", "@huge.nii", "table.txt" },
             "it ends before its voxel data does" },
    Refusal{ "file name with control characters",
             { "no\nsuch\x1b[2J.nii.gz", "@one.nii.gz", "table.txt" },
             "cannot read image \"no\\nsuch\\x1b[2J.nii.gz\": no such file" },
    Refusal{ "output that is a folder", { "@one.nii.gz", "@one.nii.gz", "folder" }, "cannot open output file \"folder\"" },
    // Found before the images are read.
    Refusal{ "output in a missing folder",
             { "@one.nii.gz", "@one.nii.gz", "missing/table.txt" },
             "the folder \"missing\" of the output \"missing/table.txt\" does not exist" },
    Refusal{ "output in a folder that takes no file",
             { "@one.nii.gz", "@one.nii.gz", "/sys/table.txt" },
             "the folder \"/sys\" of the output \"/sys/table.txt\" is not writable (permission denied)" }));

// One grid saved by two writers, as segmentations of one scan by two tools are: NIfTI keeps the
// origin and spacing in single precision, NRRD in double, MetaImage in the digits it prints. They
// are one grid within a thousandth of a voxel (and a millionth in a direction cosine); a shift just
// beyond is refused with both values in the digits that show it, and by how much in mm and voxels.
struct GridCase
{
  const char * what;
  const char * format2; // the second image's file ending
  // Applied to the second image before it is written; null leaves it on the first one's grid.
  std::function<void(LabelImageType *)> change2;
  std::vector<std::string> refusal; // empty: measured as one grid
};

void PrintTo(const GridCase & c, std::ostream * os)
{
  *os << c.what;
}

/** Moves the origin by `voxels` along the grid's axis `axis`. */
std::function<void(LabelImageType *)> ShiftOrigin(unsigned axis, double voxels)
{
  return [=](LabelImageType * image) {
    auto origin = image->GetOrigin();
    for (unsigned d = 0; d < 3; ++d)
    {
      // Column `axis` of the direction matrix is that axis as a unit vector in space, so the shift
      // is spread over x, y and z. For axis 0 turned by 20 degrees and -0.0011 voxels of 0.8 mm,
      // it is -0.00088 mm long: -0.000827 in x and -0.000301 in y.
      origin[d] += image->GetDirection()[d][axis] * voxels * image->GetSpacing()[axis];
    }
    image->SetOrigin(origin);
  };
}

std::function<void(LabelImageType *)> StretchSpacing(unsigned axis, double voxels)
{
  return [=](LabelImageType * image) {
    auto spacing = image->GetSpacing();
    // `voxels` is a fraction of one voxel: 0.0011 turns 0.8 mm into 0.80088 mm.
    spacing[axis] *= 1.0 + voxels;
    image->SetSpacing(spacing);
  };
}

/** Turns the grid about the z axis by `radians` more. */
std::function<void(LabelImageType *)> Turn(double radians)
{
  return [=](LabelImageType * image) {
    auto direction = image->GetDirection();
    LabelImageType::DirectionType turn;
    turn.SetIdentity();
    turn[0][0] = turn[1][1] = std::cos(radians);
    turn[0][1] = -std::sin(radians);
    turn[1][0] = std::sin(radians);
    // Multiplied from the left, the turn acts in physical space on axes already turned by 20
    // degrees. A small turn by r changes a cosine by no more than about r: 5e-7 stays below the
    // limit of 1e-6, while 2e-6 changes one by about 1.9e-6.
    image->SetDirection(turn * direction);
  };
}

class DiceMeterGrids : public ::testing::TestWithParam<GridCase>
{
};

TEST_P(DiceMeterGrids, AreOneWithinAThousandthOfAVoxelAndRefusedBeyondWithTheDifference)
{
  const GridCase & c = GetParam();
  TemporaryFolder folder("dicemeter-grids");
  // The kidney masks of the report: 0.8 x 0.8 x 2.5 mm voxels, an origin no float holds, turned.
  MaskSpec grid;
  grid.size = { 40, 40, 16 };
  grid.spacing = { 0.8, 0.8, 2.5 };
  grid.origin = { -87.6, 14.6, 41.25 };
  const double a = 20 * M_PI / 180;
  grid.direction = { std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1 };
  MaskSpec ball;
  ball.shape = MaskShape::Sphere;
  ball.radii = { 9, 9, 9 };
  const LabelVolume volume(LabelVolume(grid).Paint(ball, 1));
  volume.Write(folder / "K01.nii.gz");
  // The same voxels on the second grid.
  const LabelImageType::Pointer second = volume.ToImage();
  // An empty std::function counts as false here and would throw when called.
  if (c.change2)
  {
    c.change2(second);
  }
  const std::string name2 = std::string("K04") + c.format2;
  itk::WriteImage(second, (folder / name2).string());

  const ProgramRun run = RunProgram(BuiltProgram("DiceMeter"), { "K01.nii.gz", name2, "table.txt" }, folder.Path());
  if (c.refusal.empty())
  {
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto fields = Fields(ReadText(folder / "table.txt"));
    ASSERT_EQ(fields.size(), 8u);
    // Dice rests on voxel counts alone, so it is exactly 1 even where the grids differ by 0.0009
    // voxels.
    EXPECT_EQ(fields[5], "1"); // Dice
    return;
  }
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("\"K01.nii.gz\" and \"" + name2 + "\" are not on one voxel grid: "), std::string::npos) << run.err;
  for (const auto & text : c.refusal)
  {
    EXPECT_NE(run.err.find(text), std::string::npos) << text << "\n" << run.err;
  }
  EXPECT_FALSE(fs::exists(folder / "table.txt"));
}

// The shifted cases stand on both sides of each limit: 0.0009 and 0.0011 voxels around 0.001, 5e-7
// and 2e-6 around 1e-6. On the third axis, with voxels of 2.5 mm, the limit is 0.0025 mm, and
// 0.0011 voxels are 0.00275 mm, which takes z from 41.25 to 41.25275. The tiny differences along
// the other axes, such as -1.53e-06 mm, come from the single precision of the first file.
INSTANTIATE_TEST_SUITE_P(
  Cases, DiceMeterGrids,
  ::testing::Values(
    GridCase{ "same grid as NRRD", ".nrrd", nullptr, {} }, GridCase{ "same grid as MetaImage", ".mha", nullptr, {} },
    GridCase{ "same grid as NIfTI", ".nii", nullptr, {} },
    GridCase{ "origin 0.0009 voxels away", ".nrrd", ShiftOrigin(2, 0.0009), {} },
    // The first image's NIfTI values show their single precision beside the second's.
    GridCase{ "origin 0.0011 voxels away",
              ".nrrd",
              ShiftOrigin(2, 0.0011),
              { "origins differ (-87.5999985 x 14.6000004 x 41.25 and -87.6 x 14.6 x 41.25275 mm) by -1.53e-06 x "
                "-3.81e-07 x 0.00275 mm, -1.96e-06 x 2.04e-07 x 0.0011 voxels; one grid allows 0.001 x 0.001 x 0.001 "
                "voxels" } },
    GridCase{ "origin 0.0011 voxels away along a turned axis",
              ".nrrd",
              ShiftOrigin(0, -0.0011),
              { "origins differ (-87.6 x 14.6 x 41.25 and -87.6008 x 14.5997 x 41.25 mm) by -0.000828 x -0.000301 x 0 "
                "mm, -0.0011 x 2.04e-07 x 0 voxels" } },
    GridCase{ "spacing 0.0009 voxels longer", ".nrrd", StretchSpacing(1, 0.0009), {} },
    GridCase{ "spacing 0.0011 voxels longer",
              ".nrrd",
              StretchSpacing(1, 0.0011),
              { "spacings differ (0.80000001 x 0.80000001 x 2.5 and 0.8 x 0.80088 x 2.5 mm) by -1.19e-08 x 0.00088 x 0 "
                "mm, -1.49e-08 x 0.0011 x 0 voxels" } },
    GridCase{ "direction 5e-7 radians turned", ".nrrd", Turn(5e-7), {} },
    GridCase{ "direction 2e-6 radians turned",
              ".nrrd",
              Turn(2e-6),
              { "directions differ (0.939693 -0.34202 0 / 0.34202 0.939693 0 / 0 0 1 and 0.939692 -0.342022 0 / "
                "0.342022 0.939692 0 / 0 0 1) by up to 1.86e-06 in a direction cosine; one grid allows 1e-06" } }),
  [](const auto & info) {
    std::string name = info.param.what;
    // "origin 0.0009 voxels away" becomes origin_0_0009_voxels_away. Test names may hold letters,
    // digits and underscores, and two cases must not end up with the same one.
    std::replace_if(
      name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
  });

TEST(DiceMeterOnDamagedImages, RefusesEveryImageCutShortInEitherPlace)
{
  TemporaryFolder folder("dicemeter-cut");
  const std::vector<ImageFileCase> cut = WriteTruncatedMasks(folder.Path());
  // The intact mask that each cut file is paired with. This test does not write it itself, but
  // relies on WriteTruncatedMasks to leave it in the folder.
  const std::string whole = "mask.nii.gz";
  WriteText(folder / "table.txt", "kept\n");
  for (std::size_t n = 0; n < cut.size(); ++n)
  {
    // As the first image and as the second, by turns.
    const std::string name = cut[n].path.filename().string();
    const std::vector<std::string> arguments = n % 2 ? std::vector<std::string>{ whole, name, "table.txt" }
                                                     : std::vector<std::string>{ name, whole, "table.txt" };
    const ProgramRun run = RunProgram(BuiltProgram("DiceMeter"), arguments, folder.Path());
    EXPECT_EQ(run.exitStatus, 1) << cut[n].name;
    EXPECT_NE(run.err.find("cannot read image \"" + name + "\": "), std::string::npos) << cut[n].name << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_EQ(ReadText(folder / "table.txt"), "kept\n");
}

/** Where element (group,element) begins in a DICOM file ITK wrote (little endian). */
std::size_t DicomElementAt(const std::string & bytes, std::uint16_t group, std::uint16_t element)
{
  // The tag is stored as two little-endian words, low byte first: (0020,0032) is looked for as 20
  // 00 32 00.
  const std::string tag{ static_cast<char>(group & 0xff), static_cast<char>(group >> 8), static_cast<char>(element & 0xff),
                         static_cast<char>(element >> 8) };
  // Starts behind the 128-byte preamble and the four letters DICM. An absent element gives
  // std::string::npos, so callers must ask for elements that the file holds.
  return bytes.find(tag, 132);
}

TEST(DiceMeterOnDamagedImages, RefusesDamagedDicomFilesBeforeTheDicomLibraryReadsThem)
{
  TemporaryFolder folder("dicemeter-dicom");
  // A multi-frame DICOM volume as ITK writes it (explicit VR, compressed); whole, it is measured.
  const LabelVolume volume = BoxVolume({ 1, 1, 1 });
  volume.Write(folder / "mask.dcm");
  WriteText(folder / "table.txt", "kept\n");
  const ProgramRun wholeRun = RunProgram(BuiltProgram("DiceMeter"), { "mask.dcm", "mask.dcm", "out.txt" }, folder.Path());
  // The unharmed file has to be accepted, or the refusals below would prove nothing about the
  // damage.
  ASSERT_EQ(wholeRun.exitStatus, 0) << wholeRun.err;
  std::ifstream stream(folder / "mask.dcm", std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  const auto put = [](std::string & bytes, std::size_t at, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
    {
      // Lowest byte first: 12 in two bytes is 0c 00. The bytes are overwritten in place, so the
      // file keeps its length and offsets found earlier still hold.
      bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
  };
  // The value of the text element whose header begins at `at` (explicit VR, a length of 2 bytes).
  const auto setText = [&put](std::string & bytes, std::size_t at, const std::string & value) {
    // Bytes 0 to 3 hold the tag, 4 and 5 the VR, 6 and 7 the length, and the value starts at 8.
    // The old length must be read before it is overwritten below.
    const std::size_t length = static_cast<unsigned char>(bytes[at + 6]) | static_cast<unsigned char>(bytes[at + 7]) << 8;
    // A value of another length moves what follows, so later offsets have to be looked up again.
    // DICOM values have an even length, which callers must see to: the Pixel Spacing text below
    // ends in a space to reach four characters.
    bytes.replace(at + 8, length, value);
    put(bytes, at + 6, static_cast<std::uint32_t>(value.size()), 2);
  };
  struct Damage
  {
    const char * name;
    std::function<void(std::string &)> damage;
    const char * said;
  };
  // The + 8 in these rows skips tag, VR and length to reach the value. The cut at + 11 therefore
  // leaves three bytes of the position, and a file of 150 bytes ends 18 bytes after the preamble
  // and DICM, within the file meta header.
  const Damage damages[] = {
    { "a cut inside an element before the pixel data",
      [](std::string & b) { b.resize(DicomElementAt(b, 0x0020, 0x0032) + 11); },
      "element (0020,0032) Image Position (Patient)" },
    { "a cut file meta header", [](std::string & b) { b.resize(150); }, "ends inside" },
    { "Bits Allocated 12 on 16-bit data", [&](std::string & b) { put(b, DicomElementAt(b, 0x0028, 0x0100) + 8, 12, 2); },
      "element (0028,0100) Bits Allocated: 12" },
    { "a cut inside the pixel data", [](std::string & b) { b.resize(b.size() - 100); }, "element (7FE0,0010) Pixel Data" },
    { "an element's length past the end of the file",
      [&](std::string & b) { put(b, DicomElementAt(b, 0x0020, 0x000e) + 4, 0x7ffffff0u, 4); },
      "element (0020,000E) Series Instance UID" },
    // Whole files whose attributes stopped the DICOM library on an assertion.
    { "MONOCHROME1 of signed 12-bit values",
      [&](std::string & b) {
        // Both words have 11 characters, so nothing moves. Bits Stored 12 is matched by High Bit
        // 11, and Pixel Representation 1 means signed; with a consistent High Bit the refusal must
        // come from the combination and not from the bit layout.
        b.replace(b.find("MONOCHROME2"), 11, "MONOCHROME1");
        put(b, DicomElementAt(b, 0x0028, 0x0101) + 8, 12, 2);
        put(b, DicomElementAt(b, 0x0028, 0x0102) + 8, 11, 2);
        put(b, DicomElementAt(b, 0x0028, 0x0103) + 8, 1, 2);
      },
      "element (0028,0004) Photometric Interpretation: MONOCHROME1 of signed values of 12 bits stored" },
    { "a rescale of 7-bit values into 8 bits",
      [&](std::string & b) {
        // Seven stored bits hold 0 to 127. The intercept (0028,1052) changed to 9 makes them 9 to
        // 136, and High Bit 6 keeps the bit layout consistent.
        put(b, DicomElementAt(b, 0x0028, 0x0101) + 8, 7, 2);
        put(b, DicomElementAt(b, 0x0028, 0x0102) + 8, 6, 2);
        b[DicomElementAt(b, 0x0028, 0x1052) + 8] = '9';
      },
      "make the unsigned 16-bit stored values 9 to 136" },
    { "an element of VR OV before the pixel data",
      [&](std::string & b) {
        // The length 12 is given because the bytes hold zeros, at which a plain C string would
        // end. They are the tag (7FE0,0001), the VR, two reserved bytes and a 32-bit length of 8
        // for the zero bytes appended next. Inserted just before (7FE0,0010), the element keeps
        // the ascending order of tags.
        std::string table("\xe0\x7f\x01\x00OV\0\0\x08\0\0\0", 12);
        table.append(8, '\0');
        b.insert(DicomElementAt(b, 0x7fe0, 0x0010), table);
      },
      "element (7FE0,0001) at byte 2220: a value of VR \"OV\", which the DICOM library cannot read" },
    // Read without a word, but wrong: as 1 mm, as the low 12 bits of each word, at the origin.
    { "Pixel Spacing 0\\0", [&](std::string & b) { setText(b, DicomElementAt(b, 0x0028, 0x0030), "0\\0 "); },
      "element (0028,0030) Pixel Spacing at byte 1100: value 1 \"0\" is no distance between pixels" },
    { "12 bits stored below High Bit 15", [&](std::string & b) { put(b, DicomElementAt(b, 0x0028, 0x0101) + 8, 12, 2); },
      "element (0028,0102) High Bit: 15 with 12 bits stored: the values lie above the low bits" },
  };
  for (const Damage & d : damages)
  {
    SCOPED_TRACE(d.name);
    // Each damage starts from a copy of the whole file, so the rows do not add up.
    std::string bytes = whole;
    d.damage(bytes);
    std::ofstream(folder / "damaged.dcm", std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    const ProgramRun run = RunProgram(BuiltProgram("DiceMeter"), { "mask.dcm", "damaged.dcm", "table.txt" }, folder.Path());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("cannot read image \"damaged.dcm\": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(d.said), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_EQ(ReadText(folder / "table.txt"), "kept\n");

  // Made a Secondary Capture image, whose image plane the DICOM library ignores (it reads its
  // voxels 1 mm apart at the origin): refused, not measured as 1000 mm^3.
  BoxVolume({ 0.5, 0.75, 1.25 }).Write(folder / "scaled.dcm");
  // First the file as written: 0.5 x 0.75 x 1.25 mm is 0.46875 mm^3 a voxel, 468.75 for 1000. This
  // shows that the spacing is read here, and that the change of class below is what leads to the
  // refusal.
  const ProgramRun scaledRun = RunProgram(BuiltProgram("DiceMeter"), { "scaled.dcm", "scaled.dcm", "scaled.txt" },
                                          folder.Path());
  ASSERT_EQ(scaledRun.exitStatus, 0) << scaledRun.err;
  EXPECT_EQ(ReadText(folder / "scaled.txt"), "1,scaled.dcm,scaled.dcm,468.75,468.75,1,0,0\n");
  std::ifstream scaledStream(folder / "scaled.dcm", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(scaledStream)), std::istreambuf_iterator<char>());
  // The UID has 25 characters; the zero byte pads it to an even length, and the count of 26 keeps
  // that byte in the string.
  const std::string secondaryCapture("1.2.840.10008.5.1.4.1.1.7\0", 26);
  // The meta header's Media Storage SOP Class UID too, and the meta header's length with it.
  const std::size_t before = bytes.size();
  // The group length counts the bytes of group 0002 that follow it, so it must change with this
  // UID. `before` is taken first and the UID in group 0008 is changed last, as that one lies
  // outside the group and must not enter the difference.
  setText(bytes, DicomElementAt(bytes, 0x0002, 0x0002), secondaryCapture);
  const std::size_t groupLength = DicomElementAt(bytes, 0x0002, 0x0000) + 8;
  std::uint32_t length = 0;
  for (int i = 3; i >= 0; --i)
  {
    length = length << 8 | static_cast<unsigned char>(bytes[groupLength + i]);
  }
  // A shorter UID lowers the length just as well: 200 + 9998 - 10000 is 198.
  put(bytes, groupLength, static_cast<std::uint32_t>(length + bytes.size() - before), 4);
  setText(bytes, DicomElementAt(bytes, 0x0008, 0x0016), secondaryCapture);
  std::ofstream(folder / "captured.dcm", std::ios::binary).write(bytes.data(), bytes.size());
  const ProgramRun run = RunProgram(BuiltProgram("DiceMeter"), { "captured.dcm", "captured.dcm", "table.txt" },
                                    folder.Path());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("cannot read image \"captured.dcm\": the DICOM library would place its pixels otherwise than its "
                         "attributes do"),
            std::string::npos)
    << run.err;
  EXPECT_EQ(ReadText(folder / "table.txt"), "kept\n");
}

// Runs the program on each damaged file against itself, which leaves no difference of grids to
// blame. The message must name the file and hold the reason listed with it, anywhere in the line.
TEST(DiceMeterOnDamagedImages, RefusesDamagedHeadersAndStreamsOfEveryFormatNamingThePlace)
{
  // Among them the files that crashed the image libraries (fields of a thousand characters), hung
  // the program (a TransformMatrix entry of 1e308) or were read as another grid or as whole.
  TemporaryFolder folder("dicemeter-headers");
  const std::vector<RefusedImageCase> damaged = WriteDamagedHeaders(folder.Path());
  WriteText(folder / "table.txt", "kept\n");
  for (const RefusedImageCase & file : damaged)
  {
    const std::string name = file.path.filename().string();
    const ProgramRun run = RunProgram(BuiltProgram("DiceMeter"), { name, name, "table.txt" }, folder.Path());
    EXPECT_EQ(run.exitStatus, 1) << file.name;
    EXPECT_NE(run.err.find("cannot read image \"" + name + "\": "), std::string::npos) << file.name << ": " << run.err;
    EXPECT_NE(run.err.find(file.reason), std::string::npos) << file.name << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.filesWritten.empty()) << file.name;
  }
  EXPECT_EQ(ReadText(folder / "table.txt"), "kept\n");
}

TEST(DiceMeterOnDamagedImages, RefusesGridsNoScanHasAndValuesThatAreNoWholeNumbers)
{
  TemporaryFolder folder("dicemeter-grids");
  std::vector<RefusedImageCase> refused = WriteUnusableGrids(folder.Path());
  const std::vector<RefusedImageCase> fractions = WriteFractionalMasks(folder.Path());
  refused.insert(refused.end(), fractions.begin(), fractions.end());
  WriteText(folder / "table.txt", "kept\n");
  for (std::size_t n = 0; n < refused.size(); ++n)
  {
    // Each against itself: the first reading refuses it.
    const std::string name = refused[n].path.filename().string();
    const ProgramRun run = RunProgram(BuiltProgram("DiceMeter"), { name, name, "table.txt" }, folder.Path());
    EXPECT_EQ(run.exitStatus, 1) << refused[n].name;
    // Stricter than in the test before: the reason must follow the file name directly.
    EXPECT_NE(run.err.find("cannot read image \"" + name + "\": " + refused[n].reason), std::string::npos)
      << refused[n].name << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_EQ(ReadText(folder / "table.txt"), "kept\n");
}

TEST(DiceMeterResult, RecordsStartOnALineOfTheirOwnAndQuotePathsAsCsvDoes)
{
  TemporaryFolder folder("dicemeter");
  BoxVolume({ 1, 1, 1 }).Write(folder / "plain.nii.gz");
  fs::copy_file(folder / "plain.nii.gz", folder / "a,b.nii.gz");
  fs::copy_file(folder / "plain.nii.gz", folder / "say \"box\".nii.gz");
  // A table whose last line has no line feed (written by hand, or by another program).
  WriteText(folder / "table.txt", "label,first,second");
  for (const std::string second : { "a,b.nii.gz", "say \"box\".nii.gz", "plain.nii.gz" })
  {
    const ProgramRun run = RunProgram(BuiltProgram("DiceMeter"), { "plain.nii.gz", second, "table.txt" }, folder.Path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
  }
  // The first run has to end the open line before its own record; the second and third find a line
  // feed and add none. A path with a comma is quoted, one with quote marks has them doubled as
  // well, and a plain one stays bare.
  EXPECT_EQ(ReadText(folder / "table.txt"), "label,first,second\n"
                                            "1,plain.nii.gz,\"a,b.nii.gz\",1000,1000,1,0,0\n"
                                            "1,plain.nii.gz,\"say \"\"box\"\".nii.gz\",1000,1000,1,0,0\n"
                                            "1,plain.nii.gz,plain.nii.gz,1000,1000,1,0,0\n");
}

} // namespace
