// Inputs ShapeFitter refuses after its log is set up: each ends the run with exit status 1 and one
// error line on standard error that names the file or value, before any output file is written.
#include "ShapeFitterTestFiles.h"

#include "tarvicDamagedImageFiles.h"
#include "tarvicDamagedMeshFiles.h"
#include "tarvicImageOnGrid.h"
#include "tarvicMeshFixture.h"

#include <itkImageFileWriter.h>
#include <itkVectorImage.h>
#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <utility>

using namespace shapefittertest;

namespace
{

// One row of the refusal table. The parameterised test writes the small case, runs `prepare` on
// the same folder, starts the program with `arguments` and looks for each text of `says` on the
// single error line. Rows are brace-initialised in field order, so a new field belongs at the end
// or every row has to change.
struct RefusalCase
{
  // Becomes part of the GoogleTest name through INSTANTIATE_TEST_SUITE_P, so it has to be unique
  // in the table and hold only letters, digits and underscores.
  const char * name;
  // Called after WriteSmallCase, so it may read template.stl from the folder and derive a spoiled
  // copy from it.
  std::function<void(const fs::path &)> prepare; // writes the inputs beside the small case
  // Positional order: mask, template, result surface, prefix of the fit's files, log; options such
  // as --sample follow. The relative paths are meant for the test's temporary folder.
  std::vector<std::string> arguments;            // replaces the small case's mask and template
  // The texts are searched one by one, so a message with a varying part (a line number, a vertex
  // id) is given as the pieces around it. Their order on the line is not checked.
  std::vector<std::string> says;                 // each must stand on the error line
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of the raw bytes of the struct. It has to stay in the namespace of RefusalCase to be found.
void PrintTo(const RefusalCase & c, std::ostream * out)
{
  *out << c.name;
}

// For rows that need no input beyond the small case, or whose point is that a file is absent. The
// test calls `prepare` without a check, and calling an empty std::function would throw, so such
// rows pass this function.
void Nothing(const fs::path &) {}

// TImage cannot be deduced from `typename TImage::Pointer`, so each caller names the image type.
// ITK picks the format from the file's extension, and a failed Update throws, which ends the test
// before the program is run on a missing input.
template <typename TImage>
void WriteImage(const typename TImage::Pointer & image, const fs::path & path)
{
  auto writer = itk::ImageFileWriter<TImage>::New();
  writer->SetInput(image);
  writer->SetFileName(path.string());
  writer->Update();
}

/** A template with three points and no cells, as legacy VTK. */
void WritePointsOnly(const fs::path & folder)
{
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->InsertNextPoint(0, 0, 0);
  points->InsertNextPoint(1, 0, 0);
  points->InsertNextPoint(0, 1, 0);
  auto surface = vtkSmartPointer<vtkPolyData>::New();
  // Only points are set, so the surface has a cell count of 0 while its point count is 3. That
  // takes it past the "holds no surface points" refusal and on to the one about triangles.
  surface->SetPoints(points);
  tarvic::testing::WriteMesh(surface, folder / "points.vtk");
}

/** An icosphere with one coordinate that is not a number, as binary legacy VTK. */
void WriteNotANumber(const fs::path & folder)
{
  auto sphere = tarvic::testing::MakeIcosphere(1, 5.0, SmallEllipsoid().Center());
  // The index 3 is the one the table expects in "point 3 has a coordinate that is not a finite
  // number"; change both together. Only x is NaN, so one bad coordinate out of three has to be
  // enough.
  sphere->GetPoints()->SetPoint(3, std::numeric_limits<double>::quiet_NaN(), 0, 0);
  tarvic::testing::WriteMesh(sphere, folder / "nan.vtk");
}

/** The small case's template with every triangle given vertices of its own, as OBJ. */
void WriteUnwelded(const fs::path & folder)
{
  // The mesh read back has shared vertices: 162 points for 320 triangles. Writing every corner
  // separately gives 960 vertices, so neighbouring triangles coincide in space but have no vertex
  // index in common.
  const auto sphere = tarvic::testing::ReadMesh(folder / "template.stl");
  std::ofstream obj(folder / "unwelded.obj");
  for (vtkIdType c = 0; c < sphere->GetNumberOfCells(); ++c)
  {
    for (vtkIdType k = 0; k < 3; ++k)
    {
      const double * p = sphere->GetPoint(sphere->GetCell(c)->GetPointId(k));
      obj << "v " << p[0] << " " << p[1] << " " << p[2] << "\n";
    }
  }
  for (vtkIdType c = 0; c < sphere->GetNumberOfCells(); ++c)
  {
    // OBJ counts vertices from 1, and the loop above wrote three per triangle in cell order.
    // Triangle 0 therefore names 1 2 3 and triangle 1 names 4 5 6. Both loops must visit the cells
    // in the same order.
    obj << "f " << 3 * c + 1 << " " << 3 * c + 2 << " " << 3 * c + 3 << "\n";
  }
}

/** The small case's template with a vertex of no triangle, as legacy VTK. */
void WriteLonelyVertex(const fs::path & folder)
{
  auto sphere = tarvic::testing::ReadMesh(folder / "template.stl");
  // The template has points 0 to 161, so the new one gets the id 162 that the table expects in the
  // message. No cell is added for it.
  sphere->GetPoints()->InsertNextPoint(0, 0, 0);
  tarvic::testing::WriteMesh(sphere, folder / "lonely.vtk");
}

/** The small case's template as binary legacy VTK cut inside its triangles. */
void WriteCutTemplate(const fs::path & folder)
{
  tarvic::testing::WriteMesh(tarvic::testing::ReadMesh(folder / "template.stl"), folder / "whole.vtk");
  std::ifstream in(folder / "whole.vtk", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Legacy VTK stores the points ahead of the polygons, and 320 triangles take more bytes than 162
  // points, so a cut at three quarters falls among the triangles. The temporary stream is closed
  // at the end of the statement, so the file is complete on disk before the program reads it.
  std::ofstream(folder / "cut.vtk", std::ios::binary) << bytes.substr(0, bytes.size() * 3 / 4);
}

/** The small case's mask with voxels of `spacing` mm on every axis. */
std::function<void(const fs::path &)> MaskOfSpacing(double spacing, const std::string & name)
{
  // The lambda runs long after this function has returned, when the test calls `prepare`, so
  // spacing and name are captured by copy. A capture by reference would dangle. The other
  // factories below capture by copy for the same reason.
  return [=](const fs::path & folder) {
    MaskSpec spec = SmallEllipsoid();
    spec.spacing = { spacing, spacing, spacing };
    tarvic::testing::WriteMask(spec, folder / name);
  };
}

/** The small case's template changed by `change`, as binary legacy VTK. */
std::function<void(const fs::path &)> ChangedTemplate(const std::function<void(vtkPolyData *)> & change,
                                                      const std::string & name)
{
  // Reads the template afresh on each call, so a change made for one row never reaches another.
  return [=](const fs::path & folder) {
    auto sphere = tarvic::testing::ReadMesh(folder / "template.stl");
    change(sphere);
    tarvic::testing::WriteMesh(sphere, folder / name);
  };
}

// Scales about the origin, not about the centre of the surface, so the surface also moves away
// from the origin by the same factor. With 1e6 the template's radius of 5 becomes 5e6, beyond the
// allowed span of 1e+06 mm.
void ScaleBy(vtkPolyData * surface, double factor)
{
  for (vtkIdType i = 0; i < surface->GetNumberOfPoints(); ++i)
  {
    const double * p = surface->GetPoint(i);
    surface->GetPoints()->SetPoint(i, p[0] * factor, p[1] * factor, p[2] * factor);
  }
}

/** The triangles of the surface, each as its three point ids; `edit` may change the list. */
void EditTriangles(vtkPolyData * surface, const std::function<void(std::vector<std::array<vtkIdType, 3>> &)> & edit)
{
  // The triangles are copied to a plain list, edited there and written back as a new cell array.
  // The points are left alone, so a point that `edit` refers to must have been inserted before the
  // call.
  std::vector<std::array<vtkIdType, 3>> triangles;
  for (vtkIdType c = 0; c < surface->GetNumberOfCells(); ++c)
  {
    // VTK reuses the cell object that GetCell returns, so the ids are copied out before the next
    // call overwrites them. Three ids are read per cell, which requires a surface of triangles
    // only.
    vtkIdList * ids = surface->GetCell(c)->GetPointIds();
    triangles.push_back({ ids->GetId(0), ids->GetId(1), ids->GetId(2) });
  }
  edit(triangles);
  auto cells = vtkSmartPointer<vtkCellArray>::New();
  for (const auto & t : triangles)
  {
    cells->InsertNextCell(3, t.data());
  }
  // Replaces the whole connectivity; cell ids now follow the order of the list, which is what lets
  // the table predict an id such as triangle 320.
  surface->SetPolys(cells);
}

/** A mask of the small case's grid but with `size` voxels and `Dimension` axes. */
template <unsigned Dimension>
std::function<void(const fs::path &)> BoxMask(const std::array<unsigned, Dimension> & size, const std::string & name)
{
  return [size, name](const fs::path & folder) {
    using ImageType = itk::Image<unsigned char, Dimension>;
    typename ImageType::SizeType extent;
    // Copied element by element because ITK's size type holds a wider integer than `unsigned`.
    std::copy(size.begin(), size.end(), extent.begin());
    auto image = ImageType::New();
    image->SetRegions(extent);
    image->Allocate();
    // Allocate alone leaves the pixels undefined. With 1 everywhere the object fills the grid, so
    // a grid of 2 x 2 x 2 gives the object of "2 x 2 x 2 voxels" that the cube row expects.
    image->FillBuffer(1);
    WriteImage<ImageType>(image, folder / name);
  };
}

/** The small case's template written as text (".vtk" or ".obj") with its first cell naming the
 *  point `point`. */
std::function<void(const fs::path &)> TemplateNaming(const std::string & point, const std::string & name)
{
  return [=](const fs::path & folder) {
    // The point number travels as text, so values such as 4294967297 are not narrowed by an
    // integer type on the way to the writer.
    tarvic::testing::WriteSurfaceNamingPoint(tarvic::testing::ReadMesh(folder / "template.stl"), folder / name, point);
  };
}

/** The small case's mask as .nii with its header damaged. */
std::function<void(const fs::path &)> DamagedNifti(tarvic::testing::NiftiDamage damage, const std::string & name)
{
  return [=](const fs::path & folder) { tarvic::testing::WriteDamagedNifti(SmallEllipsoid(), damage, folder / name); };
}

// Builds the whole table. Nothing is written here: rows only carry functions that the test calls
// later, each in a temporary folder of its own.
std::vector<RefusalCase> Cases()
{
  const std::vector<std::string> options = { "out/x.stl", "out/fit", "out/log.txt" };
  // Puts the mask and the template ahead of the three usual outputs. The reference to `options` is
  // sound because the lambda is used only while this function runs; the rows keep the vectors it
  // returns.
  const auto with = [&options](const std::string & mask, const std::string & surface) {
    std::vector<std::string> arguments = { mask, surface };
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
  };
  // A row should be wrong in one respect only, with the small case supplying the rest, so that the
  // expected message can come from just one check.
  return {
    // The outputs' folder is found before anything is read (the missing mask would be named
    // otherwise), not after the long reading and aligning.
    { "OutputFolderMissing",
      Nothing,
      { "missing.nii.gz", "template.stl", "out/x.stl", "nowhere/fit", "out/log.txt" },
      { "the folder \"nowhere\" of the output \"nowhere/fit_Model.stl\" does not exist" } },
    { "OutputFolderThatTakesNoFile",
      Nothing,
      { "missing.nii.gz", "template.stl", "out/x.stl", "/sys/fit", "out/log.txt" },
      { "the folder \"/sys\" of the output \"/sys/fit_Model.stl\" is not writable (permission denied)" } },
    { "MissingTemplate",
      Nothing,
      with("mask.nii.gz", "missing.stl"),
      { "cannot read the mesh file \"missing.stl\": no such file" } },
    { "TemplateThatIsAFolder",
      [](const fs::path & f) { fs::create_directory(f / "folder.stl"); },
      with("mask.nii.gz", "folder.stl"),
      { "cannot read the mesh file \"folder.stl\": it is a folder" } },
    { "GarbageTemplate",
      [](const fs::path & f) { std::ofstream(f / "garbage.vtk") << "not a mesh\n"; },
      with("mask.nii.gz", "garbage.vtk"),
      { "\"garbage.vtk\"" } },
    { "EmptyTemplate",
      [](const fs::path & f) { std::ofstream(f / "empty.obj") << "# nothing\n"; },
      with("mask.nii.gz", "empty.obj"),
      { "\"empty.obj\" holds no surface points" } },
    { "TemplateWithoutTriangles",
      WritePointsOnly,
      with("mask.nii.gz", "points.vtk"),
      { "the template \"points.vtk\" holds no triangles" } },
    { "TemplateWithANaN",
      WriteNotANumber,
      with("mask.nii.gz", "nan.vtk"),
      { "cannot read the mesh file \"nan.vtk\"", "point 3 has a coordinate that is not a finite number" } },
    { "TemplateWhoseTrianglesShareNoEdge",
      WriteUnwelded,
      with("mask.nii.gz", "unwelded.obj"),
      { "the triangles of the template \"unwelded.obj\" share no edge" } },
    { "TemplateWithAVertexOfNoTriangle",
      WriteLonelyVertex,
      with("mask.nii.gz", "lonely.vtk"),
      { "vertex 162 of the template \"lonely.vtk\" belongs to no triangle" } },
    // Cells naming points the file does not have: once a vector error or a crash in the fit, or
    // (2^32 + 1 read as 1) a run that went on with another triangle.
    { "TemplateNamingPointMinus5",
      TemplateNaming("-5", "negative.vtk"),
      with("mask.nii.gz", "negative.vtk"),
      { "cannot read the mesh file \"negative.vtk\": line ", "cell 0 of its POLYGONS names point -5" } },
    { "ObjTemplateNamingVertex2To32",
      TemplateNaming("4294967296", "far.obj"),
      with("mask.nii.gz", "far.obj"),
      { "cannot read the mesh file \"far.obj\": line ", "names vertex 4294967296, but the file defines" } },
    { "ObjTemplateNamingVertex2To32Plus1",
      TemplateNaming("4294967297", "far.obj"),
      with("mask.nii.gz", "far.obj"),
      { "cannot read the mesh file \"far.obj\": line ", "names vertex 4294967297, but the file defines" } },
    { "TemplateCutShort",
      WriteCutTemplate,
      with("mask.nii.gz", "cut.vtk"),
      { "cannot read the mesh file \"cut.vtk\": byte ", ": it ends inside its POLYGONS" } },
    { "TwoDimensionalMask",
      BoxMask<2>({ 32, 28 }, "flat.nii.gz"),
      with("flat.nii.gz", "template.stl"),
      { "cannot read the mask \"flat.nii.gz\": it is a 2-D image (32 x 28)" } },
    { "MaskOneSliceThick",
      BoxMask<3>({ 32, 28, 1 }, "slice.nrrd"),
      with("slice.nrrd", "template.stl"),
      { "\"slice.nrrd\": it holds a single voxel along its z axis" } },
    { "MaskOfFourDimensions",
      BoxMask<4>({ 8, 8, 8, 2 }, "series.nrrd"),
      with("series.nrrd", "template.stl"),
      { "\"series.nrrd\": it has more than three dimensions (8 x 8 x 8 x 2)" } },
    { "MaskWithANaNInItsOrientation",
      DamagedNifti(tarvic::testing::NiftiDamage::NaNOrientation, "nan-sform.nii"),
      with("nan-sform.nii", "template.stl"),
      { "\"nan-sform.nii\": its orientation and origin", "not finite" } },
    { "MaskPromisingMoreVoxelsThanItHolds",
      DamagedNifti(tarvic::testing::NiftiDamage::PromisesTooManyVoxels, "huge.nii"),
      with("huge.nii", "template.stl"),
      { "\"huge.nii\": it ends before its voxel data does" } },
    { "MissingMask",
      Nothing,
      with("missing.nii.gz", "template.stl"),
      { "cannot read the mask \"missing.nii.gz\": no such file" } },
    { "MaskThatIsAFolder",
      [](const fs::path & f) { fs::create_directory(f / "folder.nii.gz"); },
      with("folder.nii.gz", "template.stl"),
      { "cannot read the mask \"folder.nii.gz\": it is a folder" } },
    { "GarbageMask",
      [](const fs::path & f) { std::ofstream(f / "garbage.nii.gz") << "not an image"; },
      with("garbage.nii.gz", "template.stl"),
      { "cannot read the mask \"garbage.nii.gz\"" } },
    { "MaskWithTwoValuesPerVoxel",
      [](const fs::path & f) {
        auto vectors = itk::VectorImage<unsigned char, 3>::New();
        itk::VectorImage<unsigned char, 3>::SizeType size{ { 8, 8, 8 } };
        vectors->SetRegions(size);
        // Has to precede Allocate, which sizes the buffer as voxels times components: 8 x 8 x 8 x
        // 2 = 1024 values.
        vectors->SetNumberOfComponentsPerPixel(2);
        vectors->Allocate(true);
        WriteImage<itk::VectorImage<unsigned char, 3>>(vectors, f / "vectors.nrrd");
      },
      with("vectors.nrrd", "template.stl"),
      { "cannot read the mask \"vectors.nrrd\": it holds 2 values per voxel" } },
    { "MaskWithoutTheDensity",
      Nothing,
      [&] {
        // This lambda is called on the spot to build the argument list, with the option and its
        // value as separate arguments after the five positional ones. The small mask has no voxel
        // of value 2.
        auto arguments = with("mask.nii.gz", "template.stl");
        arguments.insert(arguments.end(), { "--density", "2" });
        return arguments;
      }(),
      { "the mask \"mask.nii.gz\" holds no voxel of the value 2 (--density)" } },
    // Geometry no fit can use.
    { "MaskOfMicroscopicVoxels",
      MaskOfSpacing(1e-30, "tiny.nii.gz"),
      with("tiny.nii.gz", "template.stl"),
      { "cannot read the mask \"tiny.nii.gz\": its voxel spacing of 1e-30 x 1e-30 x 1e-30 mm lies outside the voxel "
        "sizes of 0.0001 to 100 mm that a scan can have" } },
    { "MaskOfHugeVoxels",
      MaskOfSpacing(1e30, "huge.nii.gz"),
      with("huge.nii.gz", "template.stl"),
      { "cannot read the mask \"huge.nii.gz\": byte 80 (pixdim[1..3]): the voxel spacing (1e+30,1e+30,1e+30) lies "
        "beyond 1e+09 mm, farther than any image reaches" } },
    { "MaskOfTwoByTwoByTwoVoxels",
      BoxMask<3>({ 2, 2, 2 }, "cube.nrrd"),
      with("cube.nrrd", "template.stl"),
      { "the object of the value 1 in the mask \"cube.nrrd\" spans only 2 x 2 x 2 voxels; a surface is fitted to an "
        "object of at least 3 voxels along every axis" } },
    { "SampleFinerThanAThousandthOfAVoxel",
      MaskOfSpacing(2.0, "coarse.nii.gz"),
      [&] {
        // With voxels of 2 mm the lower limit is 0.001 x 2 = 0.002 mm, and 0.0015 lies just below
        // it. An explicit --range of 10 stays far above the step, so the upper limit on --sample
        // is not in play.
        auto arguments = with("coarse.nii.gz", "template.stl");
        arguments.insert(arguments.end(), { "--sample", "0.0015", "--range", "10" });
        return arguments;
      }(),
      { "--sample must be at least 0.001 of the smallest voxel spacing of the mask \"coarse.nii.gz\" (0.002 mm) (it "
        "is 0.0015)" } },
    // Left out, --range follows the micrometre voxels (0.02 mm); the step given for them is longer.
    { "SampleLongerThanTheRangeThatFollowsTheVoxels",
      MaskOfSpacing(0.001, "micro.nii.gz"),
      [&] {
        // The step of 0.05 exceeds the derived range of 0.02, yet lies well above the lower limit
        // of 0.001 x 0.001 = 1e-6 mm, so only the comparison with --range can refuse it.
        auto arguments = with("micro.nii.gz", "template.stl");
        arguments.insert(arguments.end(), { "--sample", "0.05" });
        return arguments;
      }(),
      { "--sample must be at most --range (0.02) (it is 0.05)" } },
    // Beyond any object, but within the 1e9 mm of the origin that the mesh check lets any point lie.
    { "TemplateScaledBeyondAnyObject",
      ChangedTemplate([](vtkPolyData * s) { ScaleBy(s, 1e6); }, "giant.vtk"),
      with("mask.nii.gz", "giant.vtk"),
      { "the template \"giant.vtk\" spans ", " mm (the diagonal of its bounding box), outside the physical range of "
                                             "0.0001 to 1e+06 mm" } },
    { "FlatTemplate",
      ChangedTemplate(
        [](vtkPolyData * s) {
          for (vtkIdType i = 0; i < s->GetNumberOfPoints(); ++i)
          {
            const double * p = s->GetPoint(i);
            // Every vertex is moved to the plane z = 12 while the triangles keep their vertices.
            // The surface is still closed and each edge still has two triangles, so what remains
            // to refuse is the missing volume.
            s->GetPoints()->SetPoint(i, p[0], p[1], 12.0);
          }
        },
        "flat.vtk"),
      with("mask.nii.gz", "flat.vtk"),
      { "the template \"flat.vtk\" encloses no volume a fit can use", "it is flat" } },
    { "TemplateWithAFin",
      ChangedTemplate(
        [](vtkPolyData * s) {
          // The tip is inserted first so that its id exists when the triangle names it. Being used
          // by that triangle, it is no lonely vertex.
          const vtkIdType tip = s->GetPoints()->InsertNextPoint(40, 40, 40);
          // The first two vertices of triangle 0 form an edge that already has two triangles in
          // the closed sphere; the fin makes it three.
          EditTriangles(s, [tip](auto & triangles) { triangles.push_back({ triangles[0][0], triangles[0][1], tip }); });
        },
        "fin.vtk"),
      with("mask.nii.gz", "fin.vtk"),
      { "of the template \"fin.vtk\" belongs to 3 triangles: the template is non-manifold" } },
    { "TemplateWithEveryTriangleTwice",
      ChangedTemplate(
        [](vtkPolyData * s) {
          EditTriangles(s, [](auto & triangles) {
            // A copy is needed, since inserting a vector's own range into itself is not allowed:
            // growth would invalidate the iterators being read. The copies follow the 320
            // originals, so triangle 320 is the twin of triangle 0.
            const auto once = triangles;
            triangles.insert(triangles.end(), once.begin(), once.end());
          });
        },
        "doubled.vtk"),
      with("mask.nii.gz", "doubled.vtk"),
      { "triangle 320 of the template \"doubled.vtk\" repeats triangle 0 (the same three vertices): its faces are "
        "doubled" } },
    { "OpenTemplate",
      ChangedTemplate([](vtkPolyData * s) { EditTriangles(s, [](auto & triangles) { triangles.pop_back(); }); }, "open.vtk"),
      with("mask.nii.gz", "open.vtk"),
      { "the template \"open.vtk\" is not closed: the edge between vertices ",
        " belongs to one triangle only, so it encloses no volume" } },
    { "TemplateWoundBothWays",
      ChangedTemplate(
        [](vtkPolyData * s) { EditTriangles(s, [](auto & triangles) { std::swap(triangles[5][1], triangles[5][2]); }); },
        "mixed.vtk"),
      with("mask.nii.gz", "mixed.vtk"),
      { "the triangles of the template \"mixed.vtk\" are not wound consistently: the two triangles at the edge between "
        "vertices " } },
    { "MaskOfDoublesThatAreNoWholeNumbers",
      [](const fs::path & f) {
        auto image = tarvic::testing::MakeImageOnGrid<itk::Image<double, 3>>(SmallEllipsoid());
        image->FillBuffer(0.0);
        // In buffer order 0.5 comes before 1.5 and all other voxels are 0, so 0.5 is the first
        // value that is no whole number, the one the message is expected to name.
        image->GetBufferPointer()[100] = 0.5;
        image->GetBufferPointer()[101] = 1.5; // read as whole numbers, 0.5 would be background
        WriteImage<itk::Image<double, 3>>(image, f / "fractions.nii.gz");
      },
      with("fractions.nii.gz", "template.stl"),
      { "cannot read the mask \"fractions.nii.gz\": it holds the value 0.5, which is no whole number" } },
  };
}

// Carries only the table row; the folder and the run belong to the test body, so rows share no
// state.
class ShapeFitterRefusal : public testing::TestWithParam<RefusalCase>
{
};

// Runs one row from input to log: the exit status, exactly one error line with the expected texts,
// no output apart from the log, and that same line closing the log.
TEST_P(ShapeFitterRefusal, EndsWithOneErrorLineAndNoOutputFile)
{
  const RefusalCase & c = GetParam();
  TemporaryFolder folder("shapefitter-refusal");
  WriteSmallCase(folder.Path());
  c.prepare(folder.Path());
  const ProgramRun run = RunShapeFitter(folder.Path(), c.arguments);
  EXPECT_EQ(run.exitStatus, 1);
  std::vector<std::string> errors;
  for (const auto & line : Lines(run.err))
  {
    if (line.find("[error]") != std::string::npos)
    {
      errors.push_back(line);
    }
  }
  // ASSERT rather than EXPECT, because errors[0] is read below and would be out of bounds if no
  // error line was printed. More than one line also fails.
  ASSERT_EQ(errors.size(), 1u) << run.err;
  for (const auto & text : c.says)
  {
    EXPECT_NE(errors[0].find(text), std::string::npos) << text << "\n" << run.err;
  }
  for (const auto & file : run.filesWritten)
  {
    // The log is the one file a refused run may leave. Its name on disk contains the given name
    // followed by an underscore, hence the search for "log.txt_" and not for an exact name.
    EXPECT_NE(file.find("log.txt_"), std::string::npos) << "written: " << file;
  }
  // The refusal is the log's last record.
  const std::vector<std::string> records = Lines(ReadToolLog(folder / "out", "log.txt"));
  // Stops here on an empty log, since back() on an empty vector is undefined.
  ASSERT_FALSE(records.empty());
  // Compares whole lines, so the console and the log must format the record identically, prefix
  // included.
  EXPECT_EQ(records.back(), errors[0]);
}

// The rows are registered under the prefix "Inputs/", which keeps them apart from the plain TEST
// of the same suite name below. GoogleTest calls Cases() while it sets up the tests, before any
// row runs.
INSTANTIATE_TEST_SUITE_P(Inputs, ShapeFitterRefusal, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<RefusalCase> & info) { return info.param.name; });

// Runs the program once per damaged surface from the shared fixture. The checks in the loop are
// EXPECTs, so one file that fails does not hide the results of the files after it.
TEST(ShapeFitterRefusal, EveryDamagedTemplateOfTheTableWithItsPlaceAndProblem)
{
  // Such files once crashed the legacy reader or the fit, or were read as something they are not.
  TemporaryFolder folder("shapefitter-damaged");
  WriteSmallCase(folder.Path());
  for (const tarvic::testing::DamagedMeshCase & file : tarvic::testing::WriteDamagedSurfaces(folder / "damaged"))
  {
    if (file.path.extension() == ".vtp")
    {
      continue; // no surface kind of ShapeFitter's
    }
    // All files share one test, so the trace is what ties a failure to its file.
    SCOPED_TRACE(file.name);
    // Relative with a forward slash, because the message is expected to quote the path exactly as
    // it was given on the command line.
    const std::string path = "damaged/" + file.path.filename().string();
    const ProgramRun run = RunShapeFitter(folder.Path(), { "mask.nii.gz", path, "out/x.stl", "out/fit", "out/log.txt" });
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("cannot read the mesh file \"" + path + "\": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(file.reason), std::string::npos) << run.err;
    for (const auto & written : run.filesWritten)
    {
      EXPECT_NE(written.find("log.txt_"), std::string::npos) << "written: " << written;
    }
  }
}

} // namespace
