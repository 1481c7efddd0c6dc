// Every run MaskAverager refuses or cannot finish: a non-zero exit status, a message on standard
// error naming the file or value at fault, no average surface, and no file of its own left behind:
// what it wrote before the failure is removed, what was there before it is kept.
#include "MaskAveragerTestFiles.h"
#include "tarvicDamagedImageFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace maskaveragertest;
using tarvic::testing::ProgramRun;
namespace fs = std::filesystem;

namespace
{

// One row of the refusal table. The parameterised test hands prepare a fresh Population, so no row
// sees files of another and a new row needs no clean-up.
struct RefusalCase
{
  // Becomes the last part of the test's name, so it must be unique in the table and hold just
  // letters, digits and underscores.
  const char * name;
  std::function<void(Population &)> prepare; // writes the masks and the list
  // A row that sets this replaces the whole command line, so one that merely adds an option still
  // has to repeat the three positional arguments.
  std::vector<std::string> arguments;        // empty: the standard "list.txt out/ out/log.txt"
  std::vector<std::string> messages;         // each must stand on standard error, the first on its last line
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusalCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const RefusalCase & c, std::ostream * out)
{
  *out << c.name;
}

// Centred at 9.5 on a 20-voxel grid, it spans about 4.5 to 14.5 along x and so stays clear of the
// grid's faces.
const auto Small = Ellipsoid({ 5, 4, 4 }, 0, { 0, 0, 0 }, 20);

// A population with nothing wrong in it, for the rows whose fault lies in the arguments or in the
// place of an output. The run then cannot fail on its list or masks first.
void TwoMasks(Population & population)
{
  population.AddMask("S1", Small, "S1.nii.gz");
  population.AddMask("S2", Small, "S2.nii.gz");
  population.WriteList();
}

// Each row spoils one thing and leaves the rest usable, so that the expected message can come from
// that fault alone. Where a message quotes a mask's path it is split in two, because the list
// holds the path with the temporary folder in front, which differs from run to run.
std::vector<RefusalCase> RefusalCases()
{
  return {
    { "EmptyList",
      [](Population & p) { p.WriteList(); },
      {},
      { "there are no masks to average", "Failed to build an average binary mask" } },
    { "MissingList",
      [](Population &) {},
      { "nolist.txt", "out/", "out/log.txt" },
      { "cannot open the image list \"nolist.txt\"" } },
    { "ListThatIsAFolder",
      [](Population & p) { fs::create_directory(p / "lists"); },
      { "lists", "out/", "out/log.txt" },
      { "cannot open the image list \"lists\"" } },
    { "LogInsideAFile",
      TwoMasks,
      { "list.txt", "out/", "list.txt/log" },
      { "error: the folder \"list.txt\" of the log \"list.txt/log\" cannot be made" } },
    { "NulInAnIdentifier",
      [](Population & p) {
        TwoMasks(p);
        std::ofstream(p / "list.txt", std::ios::app) << std::string("S\0"
                                                                    "3,S1.nii.gz\n",
                                                                    14);
      },
      {},
      { "cannot read the image list \"list.txt\": line 3 holds the control character \\x00" } },
    { "EscapeInAMaskPath",
      [](Population & p) {
        p.AddMask("S1", Small, "S1.nii.gz");
        std::ofstream(p / "list.txt") << "S1,S1.nii.gz\r\nS2,\x1b[2JS1.nii.gz\r\n";
      },
      {},
      { "line 2 holds the control character \\x1b" } },
    { "LineWithoutMaskPath",
      [](Population & p) { std::ofstream(p / "list.txt") << "S1\n"; },
      {},
      { "line 1 of the image list \"list.txt\" holds no mask path" } },
    { "MissingMask",
      [](Population & p) {
        p.AddMask("S1", Small, "S1.nii.gz");
        // AddEntry lists the path without creating a file, which AddMask would do.
        p.AddEntry("S2", p / "missing.nii.gz");
        p.WriteList();
      },
      {},
      { "cannot read the mask \"", "missing.nii.gz\": no such file", "Failed to build an average binary mask" } },
    { "UnreadableMask",
      [](Population & p) {
        p.AddMask("S1", Small, "S1.nii.gz");
        // The file exists and has the extension of an image, so the failure has to come from its
        // content and not from a missing path.
        std::ofstream(p / "garbage.nii.gz") << "not an image";
        p.AddEntry("S2", p / "garbage.nii.gz");
        p.WriteList();
      },
      {},
      { "cannot read the mask \"", "garbage.nii.gz\"" } },
    { "MaskThatIsAFolder",
      [](Population & p) {
        p.AddMask("S1", Small, "S1.nii.gz");
        // The folder carries an image's file name, so neither the name nor a bare existence test
        // gives it away.
        fs::create_directory(p / "S2.nii.gz");
        p.AddEntry("S2", p / "S2.nii.gz");
        p.WriteList();
      },
      {},
      { "S2.nii.gz\": it is a folder" } },
    { "MaskWithoutTheBinaryValue",
      [](Population & p) {
        auto two = Small;
        // The run uses the default binary value 1. A mask drawn with 2 is readable and not empty,
        // yet has no voxel that counts as inside.
        two.value = 2;
        p.AddMask("S1", Small, "S1.nii.gz");
        p.AddMask("S2", two, "S2.nii.gz");
        p.WriteList();
      },
      {},
      { "S2.nii.gz\" holds no voxel of the binary value 1" } },
    { "DuplicateIdentifiers",
      [](Population & p) {
        p.AddMask("S1", Small, "S1.nii.gz");
        // The mask files differ and just the identifiers collide. The message counts subjects from
        // 1.
        p.AddMask("S1", Small, "S2.nii.gz");
        p.WriteList();
      },
      {},
      { "subjects 1 and 2 share the identifier \"S1\"" } },
    { "IdentifierOfTheTemplate",
      [](Population & p) {
        p.AddMask("S1", Small, "S1.nii.gz");
        // With the prefix "out/" this identifier gives the subject's boundary mesh the name
        // out/Tem_BoundaryMesh.vtk, which another output of the same run already has.
        p.AddMask("Tem", Small, "S2.nii.gz");
        p.WriteList();
      },
      {},
      { "out/Tem_BoundaryMesh.vtk\" would be written twice" } },
    { "OutputOverwritesAMask",
      [](Population & p) {
        // The mask lies where the cropped image of S1 will be written. The list names it with the
        // population's folder in front and the output is named relative to that folder, so
        // comparing the two texts would not reveal the clash.
        p.AddMask("S1", Small, "out/S1_Cropped.nii.gz");
        p.AddMask("S2", Small, "S2.nii.gz");
        p.WriteList();
      },
      {},
      { "the output \"out/S1_Cropped.nii.gz\" would overwrite the input" } },
    { "IdentifierThatClimbsOutOfThePrefixFolder",
      [](Population & p) {
        p.AddMask("S1", Small, "S1.nii.gz");
        // Just the identifier climbs; the mask itself is an ordinary file. Joined to the prefix it
        // would give out/../../x, one level above the population's folder.
        p.AddMask("../../x", Small, "S2.nii.gz");
        p.WriteList();
      },
      {},
      { "the identifier \"../../x\" of subject 2 holds \"/\"; an identifier names the subject's output files" } },
    { "EmptyIdentifier",
      [](Population & p) {
        p.AddMask("S1", Small, "S1.nii.gz");
        p.AddMask("", Small, "S2.nii.gz");
        p.WriteList();
      },
      {},
      { "the identifier \"\" of subject 2 is empty" } },
    { "ListThatAnOutputWouldOverwrite",
      [](Population & p) {
        TwoMasks(p);
        // The copy is a valid list under the name of an output, so the clash of names is the one
        // thing wrong. The original list.txt is not used by this run.
        fs::copy_file(p / "list.txt", p.Output("AntiAliasingImage.nii.gz"));
      },
      { "out/AntiAliasingImage.nii.gz", "out/", "out/log.txt" },
      { "the output \"out/AntiAliasingImage.nii.gz\" would overwrite the input" } },
    { "MaskFarSmallerThanTheOthers",
      [](Population & p) {
        const auto large = Ellipsoid({ 15, 15, 15 }, 0, { 0, 0, 0 }, 40);
        // The grid's centre is 19.5, between two voxels, where a radius of 0.4 would reach no
        // voxel centre. The offset of 0.5 moves it onto voxel 20, and exactly that voxel is set.
        // The large masks hold about 14,000 voxels, so the scale needed is far out of range.
        const auto speck = Ellipsoid({ 0.4, 0.4, 0.4 }, 0, { 0.5, 0.5, 0.5 }, 40); // one voxel
        p.AddMask("S1", large, "S1.nii.gz");
        p.AddMask("S2", large, "S2.nii.gz");
        p.AddMask("S3", speck, "S3.nii.gz");
        p.WriteList();
      },
      {},
      { "S3.nii.gz\" (volume 1) would be scaled by", "is it the mask of the same structure as the others?" } },
    { "MissingOutputFolder",
      TwoMasks,
      { "list.txt", "nowhere/", "out/log.txt" },
      { "the folder \"nowhere\" of the output \"nowhere/S1_Cropped.nii.gz\" does not exist" } },
    { "EmptyPrefix",
      TwoMasks,
      { "list.txt", "", "out/log.txt" },
      { "Failed to build an average binary mask: Prefix is necessary", "[warning]" } },
    { "OutputFolderThatTakesNoFile",
      TwoMasks,
      { "list.txt", "/sys/", "out/log.txt" },
      { "the folder \"/sys\" of the output \"/sys/S1_Cropped.nii.gz\" is not writable (permission denied)" } },
    { "UnwritableOutput",
      [](Population & p) {
        TwoMasks(p);
        // A folder under the output's name makes the write fail whatever the user's permissions
        // are. Blocking the second subject lets the files of S1 be written first, so there is
        // something to remove.
        fs::create_directory(p.Output("S2_Cropped.nii.gz"));
      },
      {},
      { "cannot write the image \"out/S2_Cropped.nii.gz\"", "Failed to save the cropped image: S2",
        "the files this run had written are removed: \"out/S1_Cropped.nii.gz\"" } },
    { "UnwritableOutputOfTheFirstRound",
      [](Population & p) {
        TwoMasks(p);
        // Fails later than the row before, in round 0, when the cropped images and boundary meshes
        // are already there. The message therefore has to list files of several steps.
        fs::create_directory(p.Output("S2_Iter0_AlignedMask.nii.gz"));
      },
      {},
      { "cannot write the image \"out/S2_Iter0_AlignedMask.nii.gz\"",
        "the files this run had written are removed: \"out/S1_Cropped.nii.gz\", \"out/S1_BoundaryMesh.vtk\"" } },
    { "UnwritableSurface",
      [](Population & p) {
        TwoMasks(p);
        // Blocks the surface itself, after the rounds and the anti-aliased image, so the removal
        // has to cover the outputs of the whole run.
        fs::create_directory(p.Output("SmoothAverageSurface.vtk"));
      },
      { "list.txt", "out/", "out/log.txt" },
      { "\"out/SmoothAverageSurface.vtk\"", "\"out/AntiAliasingImage.nii.gz\"" } },
    { "BinaryValueZero",
      TwoMasks,
      { "list.txt", "out/", "out/log.txt", "--BinaryValue", "0" },
      { "error: --BinaryValue must be from 1 to 255 (it is 0)" } },
    { "BinaryValueAbove255",
      TwoMasks,
      { "list.txt", "out/", "out/log.txt", "--BinaryValue", "257" },
      { "error: --BinaryValue must be from 1 to 255 (it is 257)" } },
    { "MoreThanTenFamilyFiles",
      TwoMasks,
      { "list.txt", "out/", "out/log.txt", "--family", "11" },
      { "error: --family must be from 0 to 10 (it is 11)" } },
    { "NegativeFamilyCount",
      TwoMasks,
      { "list.txt", "out/", "out/log.txt", "--family", "-1" },
      { "error: --family must be from 0 to 10 (it is -1)" } },
  };
}

class MaskAveragerRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

// Runs one row and checks status, messages and the files left. The checks are non-fatal, so one
// failing row shows everything that is wrong with it.
TEST_P(MaskAveragerRefusal, FailsWithAMessageAndLeavesNoFileOfItsOwn)
{
  const RefusalCase & c = GetParam();
  Population population;
  // Must come before the program starts and before the earlier output is placed, since prepare
  // sets up the folder that both use.
  c.prepare(population);
  // An output of an earlier run, which no failure removes.
  const auto earlier = population.Output("S1_AlignedMesh.vtk");
  if (fs::is_directory(earlier.parent_path()))
  {
    std::ofstream(earlier) << "earlier";
  }
  // Both branches start the program in the population's folder, so relative names such as "out/"
  // mean the same in either.
  const ProgramRun run = c.arguments.empty() ? population.Run()
                                             : tarvic::testing::RunProgram(tarvic::testing::BuiltProgram("MaskAverager"),
                                                                           c.arguments, population.Folder());
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  for (const auto & message : c.messages)
  {
    EXPECT_NE(run.err.find(message), std::string::npos) << message << "\n" << run.err;
  }
  // The cause is the last line, after the records of the steps before it.
  const std::string err = run.err.substr(0, run.err.find_last_not_of('\n') + 1);
  // Trailing newlines were cut first, or the last line would be empty. When one line is left,
  // find_last_of returns npos, and adding 1 wraps to 0, so the whole text is searched.
  EXPECT_NE(err.substr(err.find_last_of('\n') + 1).find(c.messages.front()), std::string::npos) << run.err;
  // Tests for a regular file and not for existence, because the UnwritableSurface row puts a
  // folder of that name there itself.
  EXPECT_FALSE(fs::is_regular_file(population.Output("SmoothAverageSurface.vtk")));
  for (const auto & name : run.filesWritten)
  {
    // A name with ".part-" would be a half-written file left under a temporary name.
    EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
    // The earlier output may have been written over before the failure; it is not removed.
    if (fs::path(name).filename() != "S1_AlignedMesh.vtk")
    {
      // rfind with position 0 is a test for a prefix: the log, whose name continues after
      // "out/log.txt_", is the one new file a failed run may leave.
      EXPECT_EQ(name.rfind("out/log.txt_", 0), 0u) << name << " was left";
    }
  }
  if (fs::is_directory(earlier.parent_path()))
  {
    // Existence is checked and not the content, since the run may have replaced the text before it
    // failed.
    EXPECT_TRUE(fs::exists(earlier)) << "an earlier output was removed";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MaskAveragerRefusal, ::testing::ValuesIn(RefusalCases()),
                         [](const auto & info) { return std::string(info.param.name); });

TEST(MaskAveragerMasks, ThatAreCutShortAreRefusedBeforeAnythingIsWritten)
{
  Population population;
  const auto cut = tarvic::testing::WriteTruncatedMasks(population.Folder());
  for (const auto & mask : cut)
  {
    // The stream is a temporary, so the list is flushed and closed at the end of this statement,
    // before the program reads it. Opening it again on the next pass empties the list of the pass
    // before.
    std::ofstream(population / "list.txt") << "S1,mask.nii.gz\nS2," << mask.path.filename().string() << "\n";
    const ProgramRun run = population.Run();
    EXPECT_EQ(run.exitStatus, 1) << mask.name;
    // The list gives bare file names here, so the quoted name is known in full and can be checked
    // in one piece.
    EXPECT_NE(run.err.find("cannot read the mask \"" + mask.path.filename().string() + "\": "), std::string::npos)
      << mask.name << run.err;
    for (const auto & name : run.filesWritten)
    {
      // S1 is listed first, so an output of S1 here would mean that writing began before every
      // mask had been checked.
      EXPECT_EQ(name.rfind("out/log.txt_", 0), 0u) << mask.name << ": " << name << " was written";
    }
  }
}

TEST(MaskAveragerMasks, OfGridsNoScanHasOrValuesThatAreNoWholeNumbersAreRefusedBeforeAnythingIsWritten)
{
  Population population;
  std::vector<tarvic::testing::RefusedImageCase> refused = tarvic::testing::WriteUnusableGrids(population.Folder());
  const auto fractions = tarvic::testing::WriteFractionalMasks(population.Folder());
  // Both kinds share one loop because each case brings the reason that its message must give.
  refused.insert(refused.end(), fractions.begin(), fractions.end());
  tarvic::testing::WriteMask(Small, population / "mask.nii.gz");
  for (const auto & mask : refused)
  {
    std::ofstream(population / "list.txt") << "S1,mask.nii.gz\nS2," << mask.path.filename().string() << "\n";
    const ProgramRun run = population.Run();
    EXPECT_EQ(run.exitStatus, 1) << mask.name;
    // The reason follows the name directly, so a mask refused for some other cause fails the test.
    EXPECT_NE(run.err.find("cannot read the mask \"" + mask.path.filename().string() + "\": " + mask.reason),
              std::string::npos)
      << mask.name << run.err;
    for (const auto & name : run.filesWritten)
    {
      EXPECT_EQ(name.rfind("out/log.txt_", 0), 0u) << mask.name << ": " << name << " was written";
    }
  }
}

TEST(MaskAveragerArguments, ErrorsComeAfterTheEchoAndBeforeTheLog)
{
  Population population;
  // No list is written for this population. Had the program tried to open it, "5" would stand on
  // standard output, as the next test shows, and the exact comparison below would fail.
  const ProgramRun run = population.Run({ "--echo", "--BinaryValue", "0", "--outAvgSurface", "a.vtk" });
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, "Command Line Arguments\n"
                     "    _ImageListFile: list.txt\n"
                     "    _OutputDir: out/\n"
                     "    _Log: out/log.txt\n"
                     "    _Family: 0\n"
                     "    _OutAverageModel: a.vtk\n"
                     "    _BinaryValue: 0\n"
                     "    echoSwitch: 1\n"
                     "    xmlSwitch: 0\n"
                     "    processInformationAddressString: 0\n"
                     "    returnParameterFile: \n");
  // Not even a log may appear, which shows that the value is refused before logging starts.
  EXPECT_TRUE(run.filesWritten.empty());
}

TEST(MaskAveragerArguments, ListThatCannotBeOpenedPrintsTheOpenErrorCode)
{
  Population population;
  const ProgramRun run = tarvic::testing::RunProgram(tarvic::testing::BuiltProgram("MaskAverager"),
                                                     { "nolist.txt", "out/", "out/log.txt" }, population.Folder());
  EXPECT_EQ(run.exitStatus, 1);
  // Standard output holds the bare code and nothing else; the message in words goes to standard
  // error, which the MissingList row checks.
  EXPECT_EQ(run.out, "5\n");
}

TEST(MaskAveragerArguments, XmlDescribesTheParametersInOrder)
{
  Population population;
  const ProgramRun run = tarvic::testing::RunProgram(tarvic::testing::BuiltProgram("MaskAverager"), { "--xml", "ignored" },
                                                     population.Folder());
  EXPECT_EQ(run.exitStatus, 0);
  ASSERT_EQ(run.out.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<executable>\n", 0), 0u) << run.out;
  std::size_t at = 0;
  // The parts are looked up in sequence. A fragment like "<index>0</index>" says little alone, but
  // its place after "_ImageListFile" and before "_OutputDir" ties it to its parameter.
  for (const std::string part :
       { "        <category>Processing</category>\n", "        <title>MaskAverager</title>\n",
         "        <description>Average Binary Mask Builder</description>\n", "    <acknowledgements/>\n\n    <parameters>\n",
         "        <file>\n            <name>_ImageListFile</name>\n", "<index>0</index>", "<name>_OutputDir</name>",
         "<index>1</index>", "<name>_Log</name>", "<index>2</index>",
         "        <integer>\n            <name>_Family</name>\n            <default>0</default>\n",
         "<longflag>--family</longflag>", "<name>_OutAverageModel</name>", "<longflag>--outAvgSurface</longflag>",
         "<name>_BinaryValue</name>\n            <default>1</default>\n", "<longflag>--BinaryValue</longflag>",
         "    </parameters>\n</executable>\n" })
  {
    const std::size_t found = run.out.find(part, at);
    ASSERT_NE(found, std::string::npos) << part;
    // Moves past the match, so the next part can neither overlap it nor be found earlier in the
    // text.
    at = found + part.size();
  }
  // The last part must end exactly where the output ends, so nothing may follow the closing tag.
  EXPECT_EQ(at, run.out.size());
}

} // namespace
