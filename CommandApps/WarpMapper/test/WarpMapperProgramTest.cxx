// WarpMapper run as a program: deformity values, files, messages, refusals and failures.
#include "WarpMapperRunFolder.h"
#include "tarvicDamagedMeshFiles.h"

#include "tarvicMeshFixture.h"

#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <vtkCellArray.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <regex>

using namespace warpmappertest;
using tarvic::testing::ProgramRun;
using tarvic::testing::ReadText;
namespace fs = std::filesystem;

namespace
{

// One test input. The offset function maps a vertex index to a signed distance and is used twice:
// to build the model and to state what the program must report. A new case therefore needs no
// separate table of expected values.
struct DeformityCase
{
  std::string name;
  std::function<double(long)> offset; // along the reference normal: the expected deformity
  bool tangential = false;            // also moved by 0.3 across the normal, which must not count
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing case would be shown as a dump of the struct's bytes.
void PrintTo(const DeformityCase & c, std::ostream * out)
{
  *out << c.name;
}

std::vector<DeformityCase> DeformityCases()
{
  // A positive offset points along the normal, a negative one against it. PerVertexOffsets runs
  // through seven values from -0.3 to 0.3: vertex 9 has 9 % 7 = 2, so 0.1 * (2 - 3) = -0.1.
  // InwardAndSliding moves odd vertices by -0.25 and even ones by 0.5, so neighbouring indices
  // differ in sign and a shifted index would show.
  return {
    { "Identical", [](long) { return 0.0; } },
    { "OutwardByOne", [](long) { return 1.0; } },
    { "InwardByOne", [](long) { return -1.0; } },
    { "PerVertexOffsets", [](long i) { return 0.1 * static_cast<double>(i % 7 - 3); } },
    { "SlidingAcrossTheNormal", [](long) { return 0.0; }, true },
    { "InwardAndSliding", [](long i) { return i % 2 ? -0.25 : 0.5; }, true },
  };
}

class WarpMapperDeformity : public ::testing::TestWithParam<DeformityCase>
{
};

// Runs two models at once: S01 follows the case and S02 the same offsets plus 0.5. The constant
// difference shows values that end up under the wrong model. The values are then checked in three
// places: both VTK surfaces and the result file.
TEST_P(WarpMapperDeformity, MeasuresTheOffsetAlongTheReferenceNormals)
{
  const DeformityCase & c = GetParam();
  RunFolder run;
  // Stays empty unless the case asks for sideways motion. AddModel is handed it either way.
  std::function<Vector3(long)> tangent;
  if (c.tangential)
  {
    // The shift is perpendicular to the vertex's own normal, so its projection on that normal is
    // zero and the expected deformity remains c.offset(i).
    tangent = [&run](long i) {
      Vector3 t = Perpendicular(run.normals[static_cast<std::size_t>(i)]);
      for (double & x : t)
      {
        x *= 0.3;
      }
      return t;
    };
  }
  run.AddModel("S01", c.offset, tangent);
  run.AddModel("S02", [&c](long i) { return c.offset(i) + 0.5; });
  run.WriteLists();

  const ProgramRun result = run.Run();
  // ASSERT rather than EXPECT: the checks below read files that exist only after a successful run,
  // and would bury the program's own error text under follow-on failures.
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const long n = run.reference->GetNumberOfPoints();
  // The index range is printed once per model, hence the doubled text in the comparison. For a
  // reference of 42 points one block reads "max index 41", then "min index 0".
  const std::string indexLines = "max index " + std::to_string(n - 1) + "\nmin index 0\n";
  EXPECT_EQ(result.out, indexLines + indexLines);

  const std::string text = ReadText(run / "deformity.txt");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  // Both records share a single line, so the one line feed in the file is the last character.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
  const auto records = ParseResultFile(text);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].identifier, "S01");
  EXPECT_EQ(records[1].identifier, "S02");

  for (int model = 0; model < 2; ++model)
  {
    const std::string name = model == 0 ? "S01" : "S02";
    const auto expected = [&](long i) { return c.offset(i) + (model == 0 ? 0.0 : 0.5); };
    const auto deformity = PointScalars(run / ("Deformity_" + name + ".vtk"));
    const auto original = PointScalars(run / ("Ori_Deformity_" + name + ".vtk"));
    ASSERT_EQ(deformity.size(), static_cast<std::size_t>(n));
    ASSERT_EQ(records[model].values.size(), static_cast<std::size_t>(n));
    // Recomputes the deformity from the aligned model as it stands on disk. Rounding done when the
    // coordinates were stored is then part of the expectation, which is why this comparison can
    // use 1e-9, while the ideal offset gets 1e-6 and the printed text of the result file 1e-5.
    const auto stored = ExpectedDeformity(run.reference, tarvic::testing::ReadMesh(run / ("Aligned_" + name + ".stl")),
                                          run.normals);
    for (long i = 0; i < n; ++i)
    {
      EXPECT_NEAR(deformity[i], stored[i], 1e-9) << name << " vertex " << i;
      EXPECT_NEAR(deformity[i], expected(i), 1e-6) << name << " vertex " << i;
      EXPECT_NEAR(records[model].values[i], expected(i), 1e-5) << name << " vertex " << i;
    }
    // The unaligned surface carries the same values. The normals filter splits vertices on sharp
    // edges: the copies come after the surface's own vertices and carry their vertex's value.
    ASSERT_GE(original.size(), static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < original.size(); ++i)
    {
      if (i < static_cast<std::size_t>(n))
      {
        // Exact equality is intended: both surfaces must carry one computed value, not two
        // separately computed ones.
        EXPECT_EQ(original[i], deformity[i]) << name << " vertex " << i;
      }
      else
      {
        // A copy has an index past the reference's range, so its value is looked for among the
        // vertices' values instead of being compared by position.
        EXPECT_NE(std::find(deformity.begin(), deformity.end(), original[i]), deformity.end()) << name << " copy " << i;
      }
    }
  }
}

// The generator turns the case's name into the last part of the test name, such as
// Cases/WarpMapperDeformity.MeasuresTheOffsetAlongTheReferenceNormals/Identical. GoogleTest
// requires these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WarpMapperDeformity, ::testing::ValuesIn(DeformityCases()),
                         [](const auto & info) { return info.param.name; });

TEST(WarpMapperProgram, SurfacesCarryTheDeformityOnTheRightGeometry)
{
  RunFolder run;
  // The offset grows with the index, up to 0.41 at vertex 41. The aligned model thus lies clearly
  // off the reference, and a surface written with the aligned points would miss the tolerance
  // below.
  run.AddModel("S01", [](long i) { return 0.01 * static_cast<double>(i); });
  run.WriteLists();
  const ProgramRun result = run.Run();
  ASSERT_EQ(result.exitStatus, 0) << result.err;

  // Deformity_: the reference's own points; Ori_Deformity_: the unaligned surface, with point normals.
  const std::string deformityText = ReadText(run / "Deformity_S01.vtk");
  // rfind with start position 0 can match only at the beginning, so it serves as a "starts with"
  // test here and in the tests below.
  EXPECT_EQ(deformityText.rfind("# vtk DataFile Version 4.2\n", 0), 0u);
  EXPECT_TRUE(Holds(deformityText, "\nASCII\n"));
  const auto deformity = tarvic::testing::ReadMesh(run / "Deformity_S01.vtk");
  const auto original = tarvic::testing::ReadMesh(run / "Ori_Deformity_S01.vtk");
  const auto unaligned = tarvic::testing::ReadMesh(run / "S01.stl");
  ASSERT_EQ(deformity->GetNumberOfPoints(), run.reference->GetNumberOfPoints());
  // The loop below reads the first points of this surface by the reference's indices, so it must
  // hold at least that many; split vertices may add more.
  ASSERT_GE(original->GetNumberOfPoints(), run.reference->GetNumberOfPoints());
  EXPECT_EQ(deformity->GetNumberOfPolys(), run.reference->GetNumberOfPolys());
  for (vtkIdType i = 0; i < deformity->GetNumberOfPoints(); ++i)
  {
    double p[3], q[3], r[3], s[3];
    deformity->GetPoint(i, p);
    run.reference->GetPoint(i, q);
    original->GetPoint(i, r);
    unaligned->GetPoint(i, s);
    // Legacy VTK text holds single-precision points with six significant digits.
    for (int k = 0; k < 3; ++k)
    {
      // The tolerance is relative above 1 and absolute below it. Six digits leave an error of at
      // most half a unit in the last digit: 5e-6 for 1.00000, 5e-5 for 50.0000, where the check
      // allows 2.5e-4.
      EXPECT_NEAR(p[k], q[k], 5e-6 * std::max(1.0, std::abs(q[k])));
      EXPECT_NEAR(r[k], s[k], 5e-6 * std::max(1.0, std::abs(s[k])));
    }
  }
  // GetNormals returns null when the point data has no active normals array.
  EXPECT_NE(original->GetPointData()->GetNormals(), nullptr);
  EXPECT_EQ(deformity->GetPointData()->GetScalars()->GetNumberOfComponents(), 1);
}

// Compares the log line by line with a fixed list, so an added, dropped or reordered message fails
// the test. The two models make the per-file messages appear in list order.
TEST(WarpMapperProgram, LogsAndPrintsItsStepsInOrder)
{
  RunFolder run;
  run.AddModel("S01", [](long) { return 0.0; });
  run.AddModel("S02", [](long) { return 1.0; });
  run.WriteLists();
  const ProgramRun result = run.Run();
  ASSERT_EQ(result.exitStatus, 0) << result.err;

  const std::vector<std::string> messages = {
    "Reading Reference Model...",
    "Reading Reference Model: Done",
    "Reading file list...modellist.txt",
    "Computing the local deformity...",
    "Number of points of reference model: 42",
    // The list ends with a line feed, so it has an empty third line.
    "Number of models: 3",
    "Names of models: S01.stl,1.0",
    "S02.stl,1.0", // the record goes on: the file list's whole text
    "File: S01.stl ID: 1.0",
    "File: S02.stl ID: 1.0",
    "Computing the local deformity: Done",
  };
  const auto lines = run.LogLines();
  // The count must agree before the loop, which indexes both vectors with the same i.
  ASSERT_EQ(lines.size(), messages.size()) << result.err;
  for (std::size_t i = 0; i < messages.size(); ++i)
  {
    // Records begin with time stamp, thread, severity and scope.
    const std::string & line = lines[i];
    // Entry 7 is the second line of a record that began at entry 6, because the logged list text
    // contains a line feed. It therefore has no severity and scope in front of it.
    const std::string expected = i == 7 ? messages[i] : "[info] [] " + messages[i];
    // An "ends with" test, since the start of a record varies with time and thread. The size check
    // has to come first: for a shorter line the unsigned subtraction would wrap around and compare
    // would throw std::out_of_range.
    EXPECT_TRUE(line.size() >= expected.size() &&
                line.compare(line.size() - expected.size(), std::string::npos, expected) == 0)
      << "line " << i << ": " << line << " (expected " << expected << ")";
  }
  // The same records reach standard error.
  EXPECT_TRUE(Holds(result.err, "[info] [] Computing the local deformity: Done"));
}

// The identifier is the last field of its line and the path the first, so a leftover carriage
// return would stick to the identifier and a leftover byte-order mark to the path. The output text
// and the output file names are both checked.
TEST(WarpMapperProgram, ListsWithCrLfEndsAndByteOrderMarksGiveCleanIdentifiers)
{
  for (const bool byteOrderMarks : { false, true })
  {
    // Each pass has a folder of its own, so files from the first pass cannot satisfy the existence
    // checks of the second.
    RunFolder run;
    run.AddModel("S01", [](long) { return 1.0; });
    run.AddModel("S02", [](long) { return -1.0; });
    if (byteOrderMarks)
    {
      // As editors on Windows save a list: a UTF-8 byte-order mark before the first line.
      run.alignedLines[0] = "\xef\xbb\xbf" + run.alignedLines[0];
      // The mark is a separate literal joined at run time. A hexadecimal escape takes in every hex
      // digit that follows, so an "A" typed straight after \xbf would become part of the escape.
      run.fileLines[0] = "\xef\xbb\xbf" + run.fileLines[0];
    }
    run.WriteLists("\r\n");
    const ProgramRun result = run.Run();
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::string text = ReadText(run / "deformity.txt");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // A record is the identifier followed by its values, separated by spaces; an offset of 1
    // prints as plain "1".
    EXPECT_EQ(text.rfind("S01 1 ", 0), 0u) << text.substr(0, 40);
    // Three asterisks separate one record from the next.
    EXPECT_TRUE(Holds(text, "***S02 -1 ")) << text;
    EXPECT_TRUE(fs::exists(run / "Ori_Deformity_S01.vtk"));
    EXPECT_TRUE(fs::exists(run / "Ori_Deformity_S02.vtk"));
  }
}

TEST(WarpMapperProgram, MeshTypeIsOneOfItsListInAnyLetterCase)
{
  RunFolder run;
  run.AddModel("S01", [](long) { return 1.0; });
  run.WriteLists();
  // The last spelling includes quotation marks as characters of the value, the form in which the
  // program's own default is given.
  for (const char * accepted : { "stl", "Stl", "STL", "\"STL\"" })
  {
    const ProgramRun result = run.Run({ "--meshType", accepted });
    EXPECT_EQ(result.exitStatus, 0) << accepted << ": " << result.err;
  }
  // The refused values cover another format, a trailing space, an empty value and a mere first
  // letter, so neither trimming nor prefix matching may creep into the comparison.
  for (const char * refused : { "PLY", "stl ", "", "S" })
  {
    // Clears the result of an accepted run, so that a refused one starts without it.
    fs::remove(run / "deformity.txt");
    const ProgramRun result = run.Run({ "--meshType", refused });
    EXPECT_EQ(result.exitStatus, 1) << refused;
    // The whole of standard error is compared. This refusal has no log prefix and, as the next
    // check shows, leaves no log file either, unlike the refusals in RefusedCases, which are
    // logged.
    EXPECT_EQ(result.err,
              std::string("error: --meshType must be STL, OBJ or VTK, in any letter case (it is \"") + refused + "\")\n");
    EXPECT_TRUE(result.filesWritten.empty()) << refused;
  }
  const ProgramRun help = run.Run({ "--help" });
  // Help text is wrapped to a width, so runs of white space are folded into one space before the
  // search; the test then does not depend on where the lines break.
  EXPECT_TRUE(Holds(std::regex_replace(help.out, std::regex(R"(\s+)"), " "),
                    "Type of mesh file (STL or OBJ) (value: \"STL\") (STL, OBJ or VTK, in any letter case)"))
    << help.out;
}

TEST(WarpMapperProgram, NamesFollowTheShapeModellingViewsPaths)
{
  // The view lists A + "/Aligned_" + NAME + ".stl" with A ending in "/", inside a folder whose
  // name also holds "Aligned_", and loads A + "/Ori_Deformity_" + NAME + ".vtk".
  RunFolder run;
  fs::create_directories(run / "Aligned_study" / "Alignment");
  // With the trailing slash here and the leading one in the names below, the paths contain "//",
  // just as the view builds them.
  const std::string a = (run / "Aligned_study" / "Alignment").string() + "/";
  run.AddModel("S01_Model", [](long) { return 1.0; });
  // The models are moved out of the run folder's top level, and the list lines are replaced to
  // match. Both happen before WriteLists, which puts the lines on disk.
  fs::rename(run / "Aligned_S01_Model.stl", a + "/Aligned_S01_Model.stl");
  fs::rename(run / "S01_Model.stl", a + "/S01_Model.stl");
  run.alignedLines = { a + "/Aligned_S01_Model.stl,S01_Model" };
  run.fileLines = { a + "/S01_Model.stl,1.0" };
  run.WriteLists();

  const ProgramRun result = run.Run();
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // Output goes beside the aligned model, with the path before the file name unchanged.
  EXPECT_TRUE(fs::exists(a + "/Ori_Deformity_S01_Model.vtk"));
  EXPECT_TRUE(fs::exists(a + "/Deformity_S01_Model.vtk"));
  // This name would come up if the first "Aligned_" of the whole path were replaced instead of the
  // one in the file name.
  EXPECT_FALSE(fs::exists(run / "Deformity_study"));
}

TEST(WarpMapperProgram, ObjModelsGiveVtkSurfaces)
{
  RunFolder run;
  run.AddModel("S01", [](long) { return -1.0; });
  for (const std::string name : { "Aligned_S01", "S01" })
  {
    // The STL models are read back and saved again as OBJ, so the geometry is the one AddModel
    // built and the expected deformity stays -1.
    tarvic::testing::WriteMesh(tarvic::testing::ReadMesh(run / (name + ".stl")), run / (name + ".obj"));
  }
  tarvic::testing::WriteMesh(run.reference, run / "reference.obj");
  run.alignedLines = { "Aligned_S01.obj,S01" };
  run.fileLines = { "S01.obj,1.0" };
  run.WriteLists();

  // The arguments are written out because the reference is another file in this test.
  const ProgramRun result = tarvic::testing::RunProgram(tarvic::testing::BuiltProgram("WarpMapper"),
                                                        { "alignedmodellist.txt", "reference.obj", "deformity.txt",
                                                          "modellist.txt", "--meshType", "OBJ", "--log", "log.txt" },
                                                        run.folder.Path());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const auto values = PointScalars(run / "Ori_Deformity_S01.vtk");
  // Here the count must match exactly: on this surface the normals filter splits no vertex.
  ASSERT_EQ(values.size(), static_cast<std::size_t>(run.reference->GetNumberOfPoints()));
  for (const double value : values)
  {
    EXPECT_NEAR(value, -1.0, 1e-5);
  }
  EXPECT_TRUE(fs::exists(run / "Deformity_S01.vtk"));
}

TEST(WarpMapperProgram, VtkModelsBesideMeshScalersStlFilesAreMeasured)
{
  // MeshScaler takes VTK models and writes its aligned models as STL: one run reads both, each by
  // its ending, with --meshType VTK or without it.
  RunFolder run;
  run.AddModel("S01", [](long) { return 0.5; });
  tarvic::testing::WriteMesh(tarvic::testing::ReadMesh(run / "S01.stl"), run / "S01.vtk");
  // With the STL file gone, a run that looked for it instead of the listed VTK file would fail.
  fs::remove(run / "S01.stl");
  run.fileLines = { "S01.vtk,1.0" };
  run.WriteLists();
  // The second run leaves the option out and so gets the default, STL, while the list names a .vtk
  // file: the file's ending has to decide. It overwrites the first run's surfaces, and the exit
  // status is asserted before they are read.
  for (const std::vector<std::string> & extra :
       { std::vector<std::string>{ "--meshType", "VTK" }, std::vector<std::string>{} })
  {
    const ProgramRun result = run.Run(extra);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const auto values = PointScalars(run / "Ori_Deformity_S01.vtk");
    ASSERT_EQ(values.size(), static_cast<std::size_t>(run.reference->GetNumberOfPoints()));
    for (const double value : values)
    {
      EXPECT_NEAR(value, 0.5, 1e-5);
    }
  }
}

/** A run that is refused before anything is written. */
struct RefusedCase
{
  std::string name;
  // Called after both models are added and before the lists are written, so it may change files,
  // list lines and program arguments alike.
  std::function<void(RunFolder &, std::vector<std::string> & arguments)> setUp;
  std::string message; // a piece of the error line
};

void PrintTo(const RefusedCase & c, std::ostream * out)
{
  *out << c.name;
}

std::vector<RefusedCase> RefusedCases()
{
  return {
    { "AlignedNameWithoutPrefix",
      [](RunFolder & r, auto &) {
        // The file is renamed along with its list entry. It exists and is readable, so the name is
        // the sole reason to refuse it.
        fs::rename(r / "Aligned_S02.stl", r / "Model_S02.stl");
        r.alignedLines[1] = "Model_S02.stl,S02";
      },
      "\"Model_S02.stl\" is not named \"Aligned_<name>.stl\"" },
    { "AlignedOnlyInTheFolderName",
      [](RunFolder & r, auto &) {
        fs::create_directory(r / "Aligned_run");
        fs::rename(r / "Aligned_S02.stl", r / "Aligned_run" / "S02.stl");
        r.alignedLines[1] = "Aligned_run/S02.stl,S02";
      },
      "\"Aligned_run/S02.stl\" is not named" },
    { "AlignedNameWithAnotherEnding", [](RunFolder & r, auto &) { r.alignedLines[1] = "Aligned_S02.ply,S02"; },
      "\"Aligned_S02.ply\" is not named" },
    { "LineWithoutIdentifier", [](RunFolder & r, auto &) { r.alignedLines[1] = "Aligned_S02.stl"; },
      "line 2 of \"alignedmodellist.txt\" is not \"aligned model path,identifier\"" },
    { "FileListTooShort", [](RunFolder & r, auto &) { r.fileLines.pop_back(); },
      "the aligned-model list \"alignedmodellist.txt\" names 2 models and the file list \"modellist.txt\" names 1" },
    { "FileListWithAModelMore", [](RunFolder & r, auto &) { r.fileLines.push_back("S03.stl,1.0"); },
      "names 2 models and the file list \"modellist.txt\" names 3" },
    { "UnalignedModelIsAnOutput", [](RunFolder & r, auto &) { r.fileLines[0] = "Ori_Deformity_S02.vtk,1.0"; },
      "the output \"Ori_Deformity_S02.vtk\" would overwrite the input \"Ori_Deformity_S02.vtk\"" },
    { "ResultFileIsTheAlignedList", [](RunFolder &, auto & arguments) { arguments[2] = "./alignedmodellist.txt"; },
      "would overwrite the input \"alignedmodellist.txt\"" },
    { "ResultFileIsAnAlignedModel", [](RunFolder &, auto & arguments) { arguments[2] = "Aligned_S01.stl"; },
      "would overwrite the input" },
    { "TwoLinesWriteTheSameSurfaces", [](RunFolder & r, auto &) { r.alignedLines[1] = "./Aligned_S01.stl,S02"; },
      "would be written twice" },
    { "ResultFileIsAFolder", [](RunFolder &, auto & arguments) { arguments[2] = ""; },
      "the result file \"\" names a folder, not a file" },
    { "ResultFolderMissing", [](RunFolder &, auto & arguments) { arguments[2] = "missing/deformity.txt"; },
      "the folder of the result file \"missing/deformity.txt\" does not exist" },
    { "ReferenceOfNoKnownKind",
      [](RunFolder & r, auto & arguments) {
        // The copy still holds readable STL data; what is refused is the ending.
        fs::copy_file(r / "reference.stl", r / "reference.ply");
        arguments[1] = "reference.ply";
      },
      "Failed to load the template: \"reference.ply\" names neither" },
    { "ReferenceWithoutTriangles",
      [](RunFolder & r, auto & arguments) {
        auto reference = tarvic::testing::ReadMesh(r / "reference.stl");
        // An empty cell array takes the triangles away and leaves the points, so the file loads as
        // a mesh with nothing to compute normals from.
        reference->SetPolys(vtkSmartPointer<vtkCellArray>::New());
        tarvic::testing::WriteMesh(reference, r / "points.vtk");
        arguments[1] = "points.vtk";
      },
      "Failed to load the template: \"points.vtk\" holds no triangles" },
    // Once refused with only "vector::_M_default_append", or (2^32 + 1 read as 1) measured against
    // another triangle.
    { "ReferenceNamingPointMinus5",
      [](RunFolder & r, auto & arguments) {
        tarvic::testing::WriteSurfaceNamingPoint(tarvic::testing::ReadMesh(r / "reference.stl"), r / "negative.vtk", "-5");
        arguments[1] = "negative.vtk";
      },
      "cell 0 of its POLYGONS names point -5, but the file has 42 points" },
    { "ObjReferenceNamingVertex2To32Plus1",
      [](RunFolder & r, auto & arguments) {
        tarvic::testing::WriteSurfaceNamingPoint(tarvic::testing::ReadMesh(r / "reference.stl"), r / "far.obj",
                                                 "4294967297");
        arguments[1] = "far.obj";
      },
      "names vertex 4294967297, but the file defines 42" },
    { "ReferenceMissing", [](RunFolder &, auto & arguments) { arguments[1] = "missing.stl"; },
      "Failed to load the template: cannot read the mesh file \"missing.stl\"" },
    { "ReferenceNotAMesh",
      [](RunFolder & r, auto &) { std::ofstream(r / "reference.stl", std::ios::trunc) << "solid nothing\n"; },
      "Failed to load the template" },
    { "AlignedListMissing", [](RunFolder &, auto & arguments) { arguments[0] = "missing.txt"; },
      "cannot read the aligned-model list \"missing.txt\"" },
    { "AlignedListIsAFolder",
      [](RunFolder & r, auto & arguments) {
        // On POSIX systems a folder can be opened for reading and fails only at the first read, so
        // a check of the open alone would not notice it.
        fs::create_directory(r / "lists");
        arguments[0] = "lists";
      },
      "cannot read the aligned-model list \"lists\"" },
    { "ReferenceIsAFolder",
      [](RunFolder & r, auto & arguments) {
        // The folder has a mesh ending so that it gets past the check of the ending and reaches
        // the one for folders.
        fs::create_directory(r / "average.stl");
        arguments[1] = "average.stl";
      },
      "cannot read the mesh file \"average.stl\": it is a folder" },
    { "FileListMissing", [](RunFolder &, auto & arguments) { arguments[3] = "missing.txt"; },
      "cannot read the file list \"missing.txt\"" },
    { "NulInAnIdentifier",
      [](RunFolder & r, auto &) {
        // The length must be given, because a string built from a plain pointer would end at the
        // NUL. The 20 characters are 15 of the path, the comma, "S0", the NUL and "2". The literal
        // is split before the "2", since \02 would be read as one octal escape.
        r.alignedLines[1] = std::string("Aligned_S02.stl,S0\0"
                                        "2",
                                        20);
      },
      "cannot read the aligned-model list \"alignedmodellist.txt\": line 2 holds the control character \\x00" },
    { "TabInAnUnalignedPath", [](RunFolder & r, auto &) { r.fileLines[0] = "S01\t.stl,1.0"; },
      "cannot read the file list \"modellist.txt\": line 1 holds the control character \\t" },
    { "NoModels",
      [](RunFolder & r, auto &) {
        // An empty line names no model, so the aligned list counts as empty even though it has a
        // line.
        r.alignedLines = { "" };
        r.fileLines = {};
      },
      "the aligned-model list \"alignedmodellist.txt\" names no model" },
  };
}

class WarpMapperRefuses : public ::testing::TestWithParam<RefusedCase>
{
};

// Shows that a refusal comes before any output: exit status 1, the message both on standard error
// and as the last log line, no new file but the log, and an earlier result left as it was.
TEST_P(WarpMapperRefuses, WithAClearLineAndWithoutWritingAnything)
{
  const RefusedCase & c = GetParam();
  RunFolder run;
  run.AddModel("S01", [](long) { return 1.0; });
  run.AddModel("S02", [](long) { return 1.0; });
  std::vector<std::string> arguments{ "alignedmodellist.txt", "reference.stl", "deformity.txt",
                                      "modellist.txt",        "--log",         "log.txt" };
  // Must come before WriteLists, or the case's changes to the list lines would not reach the
  // files.
  c.setUp(run, arguments);
  run.WriteLists();
  std::ofstream(run / "deformity.txt") << "earlier result\n";

  const ProgramRun result = tarvic::testing::RunProgram(tarvic::testing::BuiltProgram("WarpMapper"), arguments,
                                                        run.folder.Path());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(Holds(result.err, "[error] [] ") && Holds(result.err, c.message)) << result.err;
  for (const auto & written : result.filesWritten)
  {
    // The log's file name begins with the given stem and an underscore, so the check is on the
    // beginning of the name.
    EXPECT_EQ(written.rfind("log.txt_", 0), 0u) << written;
  }
  EXPECT_EQ(ReadText(run / "deformity.txt"), "earlier result\n");
  EXPECT_TRUE(Holds(run.LogLines().back(), c.message)) << run.LogLines().back();
}

INSTANTIATE_TEST_SUITE_P(Cases, WarpMapperRefuses, ::testing::ValuesIn(RefusedCases()),
                         [](const auto & info) { return info.param.name; });

// Feeds each damaged file to the program as the reference. The refused runs can share one folder
// because they leave nothing but logs behind.
TEST(WarpMapperRefuses, EveryDamagedReferenceOfTheTableWithItsPlaceAndProblem)
{
  // Such files once crashed the legacy reader, or were read as something they are not (exit 0).
  RunFolder run;
  run.AddModel("S01", [](long) { return 1.0; });
  run.AddModel("S02", [](long) { return 1.0; });
  run.WriteLists();
  std::ofstream(run / "deformity.txt") << "earlier result\n";
  for (const tarvic::testing::DamagedMeshCase & file : tarvic::testing::WriteDamagedSurfaces(run / "damaged"))
  {
    if (file.path.extension() == ".vtp")
    {
      continue; // no surface kind of WarpMapper's
    }
    // Adds the file's name to failures reported inside this pass, which would otherwise look alike
    // for every file of the table.
    SCOPED_TRACE(file.name);
    // Relative to the run folder, where the program is started; the message must quote the path
    // exactly as it was passed.
    const std::string path = "damaged/" + file.path.filename().string();
    const ProgramRun result = tarvic::testing::RunProgram(tarvic::testing::BuiltProgram("WarpMapper"),
                                                          { "alignedmodellist.txt", path, "deformity.txt", "modellist.txt",
                                                            "--log", "log.txt" },
                                                          run.folder.Path());
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_TRUE(Holds(result.err, "\"" + path + "\": ") && Holds(result.err, file.reason)) << result.err;
    for (const auto & written : result.filesWritten)
    {
      EXPECT_EQ(written.rfind("log.txt_", 0), 0u) << written;
    }
    EXPECT_EQ(ReadText(run / "deformity.txt"), "earlier result\n");
  }
}

/** A model that fails while the run goes on: the other models' surfaces are written, the result
 *  file is not. */
struct FailingModelCase
{
  std::string name;
  // Called after the lists are written, unlike RefusedCase::setUp. A spoiler that needs another
  // list entry has to edit the list file itself, since changes to the run's line vectors would
  // come too late.
  std::function<void(RunFolder &)> spoil; // spoils model S02
  std::string message;
};

void PrintTo(const FailingModelCase & c, std::ostream * out)
{
  *out << c.name;
}

/** S02's aligned model written as a binary legacy VTK file in double precision, its first point at
 *  (3e38, -3e38, 1e308): a finite point whose deformity overflowed into an "inf" in the result. */
void WriteFarAlignedModel(RunFolder & run)
{
  const fs::path path = run / "Aligned_S02.vtk";
  // This sphere has 42 points, as many as the reference, so the model passes the vertex count
  // check and is refused for its coordinates.
  tarvic::testing::WriteMesh(tarvic::testing::MakeIcosphere(1), path);
  std::string bytes = ReadText(path);
  // The binary coordinates start right after the line feed that ends the POINTS header. Each point
  // takes three doubles of 8 bytes.
  std::size_t points = bytes.find('\n', bytes.find("POINTS 42 double")) + 1;
  for (const double coordinate : { 3e38, -3e38, 1e308 })
  {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &coordinate, 8);
    for (int k = 0; k < 8; ++k)
    {
      // Binary legacy VTK data is big-endian. Shifting by 56, 48 and so on down to 0 puts the most
      // significant byte first on any host: 1.0, with the bits 0x3FF0000000000000, would be stored
      // as 3F F0 and six zero bytes.
      bytes[points + static_cast<std::size_t>(k)] = static_cast<char>(bits >> (56 - 8 * k));
    }
    points += 8;
  }
  std::ofstream(path, std::ios::binary) << bytes;
  // The list is read in full before the next statement opens the same file for writing, which
  // empties it. Only the path changes; the identifier stays S02.
  const std::string list = ReadText(run / "alignedmodellist.txt");
  std::ofstream(run / "alignedmodellist.txt", std::ios::binary)
    << std::regex_replace(list, std::regex("Aligned_S02\\.stl"), "Aligned_S02.vtk");
}

std::vector<FailingModelCase> FailingModelCases()
{
  // MakeIcosphere(n) gives 10 * 4^n + 2 vertices: 12, 42 and 162 for n = 0, 1 and 2. The two count
  // cases therefore lie on either side of the reference's 42.
  return {
    { "AlignedModelMissing", [](RunFolder & r) { fs::remove(r / "Aligned_S02.stl"); },
      "line 2 of \"alignedmodellist.txt\": the aligned model: cannot read the mesh file \"Aligned_S02.stl\"" },
    { "UnalignedModelMissing", [](RunFolder & r) { fs::remove(r / "S02.stl"); },
      "the unaligned model: cannot read the mesh file \"S02.stl\"" },
    { "AlignedModelWithOtherVertexCount",
      [](RunFolder & r) { tarvic::testing::WriteMesh(tarvic::testing::MakeIcosphere(2), r / "Aligned_S02.stl"); },
      "the aligned model \"Aligned_S02.stl\" has 162 vertices, the reference \"reference.stl\" has 42" },
    { "UnalignedModelWithOtherVertexCount",
      [](RunFolder & r) { tarvic::testing::WriteMesh(tarvic::testing::MakeIcosphere(0), r / "S02.stl"); },
      "the unaligned model \"S02.stl\" has 12 vertices" },
    { "AlignedModelWhoseArithmeticOverflows", &WriteFarAlignedModel,
      "point 0 at (3e+38, -3e+38, 1e+308) lies beyond 1e+09 mm of the origin" },
  };
}

class WarpMapperModelFailure : public ::testing::TestWithParam<FailingModelCase>
{
};

// The spoiled model is the middle one of three. S01's surfaces show that earlier work is kept, and
// S03's that the run goes on after the failure.
TEST_P(WarpMapperModelFailure, EndsNonZeroAndKeepsTheEarlierResult)
{
  const FailingModelCase & c = GetParam();
  RunFolder run;
  run.AddModel("S01", [](long) { return 1.0; });
  run.AddModel("S02", [](long) { return 1.0; });
  run.AddModel("S03", [](long) { return 1.0; });
  run.WriteLists();
  c.spoil(run);
  std::ofstream(run / "deformity.txt") << "earlier result\n";

  const ProgramRun result = run.Run();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(Holds(result.err, c.message)) << result.err;
  EXPECT_TRUE(Holds(result.err, "1 of 3 models could not be measured; the result file \"deformity.txt\" was not written"))
    << result.err;
  EXPECT_EQ(ReadText(run / "deformity.txt"), "earlier result\n");
  for (const std::string name : { "S01", "S03" })
  {
    EXPECT_TRUE(fs::exists(run / ("Deformity_" + name + ".vtk"))) << name;
    EXPECT_TRUE(fs::exists(run / ("Ori_Deformity_" + name + ".vtk"))) << name;
  }
  // Neither surface of the failed model may appear, even when just one of its two input files is
  // at fault.
  EXPECT_FALSE(fs::exists(run / "Deformity_S02.vtk"));
  EXPECT_FALSE(fs::exists(run / "Ori_Deformity_S02.vtk"));
  for (const auto & entry : fs::directory_iterator(run.folder.Path()))
  {
    // Checks that no file whose name starts with ".part-" is left in the run folder, after the
    // good models as well as the failed one.
    EXPECT_NE(entry.path().filename().string().rfind(".part-", 0), 0u) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WarpMapperModelFailure, ::testing::ValuesIn(FailingModelCases()),
                         [](const auto & info) { return info.param.name; });

TEST(WarpMapperProgram, AnUnwritableSurfaceIsAFailure)
{
  RunFolder run;
  run.AddModel("S01", [](long) { return 1.0; });
  run.WriteLists();
  // A folder that already has the output's name cannot be replaced by a file, which forces the
  // write to fail whatever the user's permissions.
  fs::create_directory(run / "Ori_Deformity_S01.vtk");
  const ProgramRun result = run.Run();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(Holds(result.err, "cannot write the deformity surface \"Ori_Deformity_S01.vtk\"")) << result.err;
  EXPECT_FALSE(fs::exists(run / "deformity.txt"));
}

TEST(WarpMapperProgram, DescribesAndEchoesItsArguments)
{
  // An empty folder is enough, as the list and mesh names passed below are mere text for the echo
  // and need not exist.
  tarvic::testing::TemporaryFolder folder("warpmapper-xml");
  const auto program = tarvic::testing::BuiltProgram("WarpMapper");
  const ProgramRun xml = tarvic::testing::RunProgram(program, { "--xml" }, folder.Path());
  EXPECT_EQ(xml.exitStatus, 0);
  EXPECT_TRUE(Holds(xml.out, "<title>WarpMapper</title>"));
  EXPECT_TRUE(Holds(xml.out, "<default>\"MeshScaler.log\"</default>"));
  EXPECT_TRUE(Holds(xml.out, "<description>Type of mesh file (STL or OBJ)</description>"));

  const ProgramRun echo = tarvic::testing::RunProgram(program, { "--echo", "l.txt", "r.vtk", "d.txt", "f.txt" },
                                                      folder.Path());
  EXPECT_EQ(echo.exitStatus, 1); // the reference names no known kind
  // The echo comes first on standard output, so it is complete even though the run then fails.
  // Only the beginning is compared.
  EXPECT_EQ(echo.out.rfind("Command Line Arguments\n    _ModelList: l.txt\n    _AvgFile: r.vtk\n"
                           "    _ResultFile: d.txt\n    _FileList: f.txt\n    _Log: \"MeshScaler.log\"\n"
                           "    _MeshType: \"STL\"\n    echoSwitch: 1\n",
                           0),
            0u)
    << echo.out;
  // The default log stem's quotes belong to no file name.
  bool defaultLog = false;
  for (const auto & written : echo.filesWritten)
  {
    defaultLog = defaultLog || written.rfind("MeshScaler.log_", 0) == 0;
  }
  EXPECT_TRUE(defaultLog);

  // Three of the four positional arguments: the file list is left out.
  const ProgramRun missing = tarvic::testing::RunProgram(program, { "l.txt", "r.stl", "d.txt" }, folder.Path());
  EXPECT_EQ(missing.exitStatus, 1);
}

} // namespace
