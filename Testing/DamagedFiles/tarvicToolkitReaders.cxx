/*
 * Reads a file through the system's own readers and answers with one line of text: a verdict, a
 * tab and a detail. A stage's reading function gets the format, the path and what the header
 * promised, loads the file, and compares sizes, geometry, cells and values with that promise. The
 * first problem found makes the answer Unusable, a reader's refusal goes through RefusalVerdict,
 * and a file without a problem is Loaded. The checking functions share one convention: an empty
 * string means that no problem was found. ToolkitReaderStages hands the reading functions out as a
 * table, together with the set-up that has to run before them.
 */
#include "tarvicToolkitReaders.h"

#include "tarvicDecimalText.h"

#include "orvaCoreObjectFactory.h"
#include "orvaIOUtil.h"
#include "orvaImage.h"
#include "orvaSurface.h"
#include "orvaUnstructuredGrid.h"
#include "tarvicImageFileRead.h"
#include "tarvicImageFormats.h"
#include "tolvMeshFiles.h"
#include "tolvValueRuns.h"

#include <itkImageIOFactory.h>
#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkIdList.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

#include <cmath>
#include <sstream>

namespace tarvic::testing
{
namespace
{

/** What the readers answer when they refuse a whole file for what it holds, not for damage. */
const char * const DeclinedReasons[] = {
  "a 3-D image is needed",            // a program given a 2-D image
  "more than three dimensions",       // a program given a series of volumes
  "values per voxel; one is needed",  // a program given a colour or vector image
  "that a scan can have",             // a voxel size no scan has
  "which is no whole number",         // a mask or label value of 0.5
  "holds no surface points",          // an empty surface
  "dimensions; 1 to 4 are supported", // the workbench given a 5-D image
  "the slices differ in",             // a DICOM series whose slices make no one volume
  "the slices are not evenly spaced",
  "the slices are not stacked along their normal",
  "has no usable Image Orientation",
  "slices lie at one position",
  "has no Image Position",
  "has no Image Orientation",
  "frames; in a series of several files",
  "vertices, the reference", // a surface of other points than the reference it is measured against
  "is absent from",          // an image without the label a program measures
  "holds no triangles",      // a surface of lines, which has no normals to measure along
  // a DICOM image of a SOP class for which the library ignores the attributes that place it
  "would place its pixels otherwise than its attributes do",
};

std::string Report(const char * verdict, const std::string & detail)
{
  std::string text = detail;
  for (char & c : text)
  {
    if (c == '\n' || c == '\t')
    {
      c = ' ';
    }
  }
  return std::string(verdict) + "\t" + text;
}


// Joins sizes for a message: { 64, 64, 20 } gives "64 x 64 x 20". An empty list gives "1", because
// SizeProblem strips trailing sizes of 1 and an image of a single voxel then has none left.
std::string Sizes(const std::vector<std::uint64_t> & sizes)
{
  std::string text;
  for (std::size_t k = 0; k < sizes.size(); ++k)
  {
    text += (k ? " x " : "") + std::to_string(sizes[k]);
  }
  return text.empty() ? "1" : text;
}

/** Whether the loaded sizes are the promised ones (of a DICOM series: its columns and rows, the
 *  number of slices being the series reader's to find). */
std::string SizeProblem(const DamagedFileFormat & format, std::vector<std::uint64_t> loaded, const HeaderPromise & promise)
{
  // Callers pass a fixed number of sizes or every axis of the file, so { 64, 64, 20, 1 } and { 64,
  // 64, 20 } have to mean the same. Only the loaded side is stripped, so a promise has to come
  // without trailing ones to match.
  while (!loaded.empty() && loaded.back() == 1)
  {
    loaded.pop_back();
  }
  // A promise without sizes gives nothing to compare with, so whatever was loaded passes.
  if (promise.sizes.empty())
  {
    return std::string();
  }
  std::vector<std::uint64_t> compared = loaded;
  if (format.family == FileFamily::DicomSeries)
  {
    // The new length is never more than the old one, so resize only cuts here and its fill value
    // is not used. Loaded sizes of 512 x 512 x 30 against a promise of 512 x 512 compare equal,
    // while 512 x 256 x 30 does not; the message still shows the uncut sizes.
    compared.resize(std::min<std::size_t>(compared.size(), 2), 1);
    std::vector<std::uint64_t> promised = promise.sizes;
    promised.resize(std::min<std::size_t>(promised.size(), 2), 1);
    return compared == promised ? std::string()
                                : "it loaded " + Sizes(loaded) + " voxels; its header promises " + Sizes(promise.sizes);
  }
  return compared == promise.sizes ? std::string()
                                   : "it loaded " + Sizes(loaded) + " voxels; its header promises " + Sizes(promise.sizes);
}

/** Whether a grid's geometry can be drawn and measured on, and its spacing is the promised one. */
template <typename TVector, typename TPoint, typename TMatrix>
std::string GeometryProblem(const TVector & spacing, const TPoint & origin, const TMatrix & direction, unsigned axes,
                            const HeaderPromise & promise)
{
  // All three axes are checked, whatever the number of axes the file has. A spacing that is NaN
  // would get past the comparison with 0, as each comparison with NaN is false, so isfinite has to
  // be asked as well.
  for (unsigned k = 0; k < 3; ++k)
  {
    if (!std::isfinite(spacing[k]) || spacing[k] <= 0 || !std::isfinite(origin[k]))
    {
      std::ostringstream text;
      text << "its spacing " << spacing[0] << " " << spacing[1] << " " << spacing[2] << " or origin " << origin[0] << " "
           << origin[1] << " " << origin[2] << " is not usable";
      return text.str();
    }
    for (unsigned j = 0; j < 3; ++j)
    {
      if (!std::isfinite(direction(k, j)))
      {
        return "its direction is not finite";
      }
    }
  }
  // The determinant, expanded along the first row. Axes at right angles and of length 1 give 1 or
  // -1; two equal columns give 0, a grid squashed flat that cannot be inverted.
  const double determinant = direction(0, 0) * (direction(1, 1) * direction(2, 2) - direction(1, 2) * direction(2, 1)) -
                             direction(0, 1) * (direction(1, 0) * direction(2, 2) - direction(1, 2) * direction(2, 0)) +
                             direction(0, 2) * (direction(1, 0) * direction(2, 1) - direction(1, 1) * direction(2, 0));
  // Written as "not greater" rather than "less or equal" so that a NaN, which finite but huge
  // entries can produce by overflow, counts as singular too. The sign does not matter: a mirrored
  // grid passes.
  if (!(std::fabs(determinant) > 1e-6))
  {
    return "its direction is singular";
  }
  // Compares only the axes that the file has, that a grid has and that the promise covers. For a
  // 2-D image with two promised spacings the third loaded spacing is checked for being usable
  // above, but not against the promise.
  for (unsigned k = 0; k < std::min<std::size_t>({ axes, 3, promise.spacings.size() }); ++k)
  {
    const double promised = promise.spacings[k];
    // A promised NaN marks a spacing the header leaves unknown. The loaded one is finite and
    // positive by now, so a number was put where the header gives none, and that is a problem.
    // This has to come before the comparison below, which a NaN would pass.
    if (std::isnan(promised))
    {
      std::ostringstream text;
      text << "it loaded a spacing of " << spacing[k] << " along axis " << k << "; its header leaves it unknown";
      return text.str();
    }
    // The tolerance is absolute up to a spacing of 1 and relative above it: a promised 0.5 may be
    // off by 0.000001, a promised 100 by 0.0001.
    if (std::fabs(spacing[k] - promised) > 1e-6 * std::max(std::fabs(promised), 1.0))
    {
      std::ostringstream text;
      text << "it loaded a spacing of " << spacing[k] << " along axis " << k << "; its header promises " << promised;
      return text.str();
    }
  }
  return std::string();
}

// T has to be the type the buffer really holds, and count is in components, not bytes. Values are
// added as doubles, so 64-bit whole numbers beyond 2^53 are rounded, which the tolerance in
// ValueProblem has room for. The summary's largest value is left alone, as ValueProblem does not
// compare it.
template <typename T>
void AddValues(const void * data, std::size_t count, ValueSummary & summary)
{
  const T * values = static_cast<const T *>(data);
  for (std::size_t k = 0; k < count; ++k)
  {
    const auto value = static_cast<double>(values[k]);
    summary.sum += value;
    summary.magnitude += std::fabs(value);
    summary.ones += value == 1.0;
  }
}

/** The sum of the values of a buffer of `count` components of an ITK component type. */
ValueSummary BufferValues(itk::IOComponentEnum type, const void * data, std::size_t count)
{
  using C = itk::IOComponentEnum;
  ValueSummary summary;
  summary.known = true;
  summary.count = count;
  switch (type)
  {
    case C::UCHAR:
      AddValues<unsigned char>(data, count, summary);
      break;
    case C::CHAR:
      AddValues<signed char>(data, count, summary);
      break;
    case C::USHORT:
      AddValues<unsigned short>(data, count, summary);
      break;
    case C::SHORT:
      AddValues<short>(data, count, summary);
      break;
    case C::UINT:
      AddValues<unsigned int>(data, count, summary);
      break;
    case C::INT:
      AddValues<int>(data, count, summary);
      break;
    case C::ULONG:
    case C::ULONGLONG:
      AddValues<std::uint64_t>(data, count, summary);
      break;
    case C::LONG:
    case C::LONGLONG:
      AddValues<std::int64_t>(data, count, summary);
      break;
    case C::FLOAT:
      AddValues<float>(data, count, summary);
      break;
    case C::DOUBLE:
      AddValues<double>(data, count, summary);
      break;
    default:
      // A component type without a case here leaves the summary unknown, and ValueProblem then
      // compares nothing instead of reporting a difference.
      summary.known = false;
      break;
  }
  return summary;
}

/** The sum of every value an image holds (each component of every voxel of every time step). */
ValueSummary LoadedValues(const orva::Image & image)
{
  const orva::PixelType & type = image.GetPixelType();
  return BufferValues(type.GetComponentType(), image.GetData(),
                      static_cast<std::size_t>(image.GetPixelsPerVolume() * image.GetTimeSteps() *
                                               type.GetNumberOfComponents()));
}

// Goes from the cheap checks to the costly one: voxels present, sizes, geometry, and last the sum
// over every value, which is worked out only when the geometry raised no problem. The first
// problem found is the one reported.
std::string ImageProblem(const DamagedFileFormat & format, const orva::Image & image, const HeaderPromise & promise)
{
  if (!image.IsInitialized() || image.GetData() == nullptr)
  {
    return "it loaded no voxels";
  }
  std::vector<std::uint64_t> sizes;
  for (unsigned k = 0; k < 4; ++k)
  {
    sizes.push_back(image.GetDimension(k));
  }
  std::string problem = SizeProblem(format, sizes, promise);
  if (!problem.empty())
  {
    return problem;
  }
  const orva::BaseGeometry * geometry = image.GetGeometry();
  problem = GeometryProblem(geometry->GetSpacing(), geometry->GetOrigin(), geometry->GetDirection(), image.GetDimension(),
                            promise);
  return problem.empty() ? ValueProblem(LoadedValues(image), promise.values) : problem;
}

/** The count that a loaded mesh has where its header promised one. */
std::string CountProblem(const HeaderPromise & promise, const char * name, vtkIdType loaded)
{
  const auto promised = promise.counts.find(name);
  if (promised == promise.counts.end() || static_cast<std::uint64_t>(loaded) == promised->second)
  {
    return std::string();
  }
  return "it loaded " + std::to_string(loaded) + " " + name + "; its header promises " + std::to_string(promised->second);
}

// A null pointer counts as no points and passes. Both callers have compared the number of points
// with the promise before they come here, so this looks at coordinates alone and stops at the
// first that is not finite.
std::string PointsProblem(vtkPoints * points)
{
  const vtkIdType count = points != nullptr ? points->GetNumberOfPoints() : 0;
  for (vtkIdType k = 0; k < count; ++k)
  {
    double p[3];
    points->GetPoint(k, p);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
    {
      return "its point " + std::to_string(k) + " is not finite";
    }
  }
  return std::string();
}

// For each kind of cell the count is compared first, then every point number its cells name; the
// number of points and their coordinates come last. A mesh with several problems is therefore
// reported for its cells before its points.
std::string PolyDataProblem(vtkPolyData * polyData, const HeaderPromise & promise)
{
  if (polyData == nullptr)
  {
    return "it loaded no surface";
  }
  const vtkIdType points = polyData->GetNumberOfPoints();
  // The names serve twice: as the keys under which the promise holds its counts, and as words in
  // the messages. Renaming one here without the promise would switch its count check off silently,
  // since CountProblem passes a name it does not find.
  const struct
  {
    const char * name;
    vtkCellArray * cells;
  } sections[] = { { "vertices", polyData->GetVerts() },
                   { "lines", polyData->GetLines() },
                   { "polygons", polyData->GetPolys() },
                   { "strips", polyData->GetStrips() } };
  for (const auto & section : sections)
  {
    if (section.cells == nullptr)
    {
      continue;
    }
    const std::string count = CountProblem(promise, section.name, section.cells->GetNumberOfCells());
    if (!count.empty())
    {
      return count;
    }
    vtkIdType size = 0;
    const vtkIdType * ids = nullptr;
    // NewIterator returns an object that the caller owns. TakeSmartPointer takes over that
    // reference without adding another, so the iterator is freed at the end of each section.
    auto iterator = vtk::TakeSmartPointer(section.cells->NewIterator());
    for (iterator->GoToFirstCell(); !iterator->IsDoneWithTraversal(); iterator->GoToNextCell())
    {
      iterator->GetCurrentCell(size, ids);
      for (vtkIdType k = 0; k < size; ++k)
      {
        // Point numbers run from 0 to points - 1: in a mesh of 8 points, 7 is the last valid one
        // and 8 is already outside.
        if (ids[k] < 0 || ids[k] >= points)
        {
          return std::string("one of its ") + section.name + " names point " + std::to_string(ids[k]) + " of " +
                 std::to_string(points);
        }
      }
    }
  }
  const std::string count = CountProblem(promise, "points", points);
  return count.empty() ? PointsProblem(polyData->GetPoints()) : count;
}

// Compares the promised counts first, then checks for each cell that its number of points suits
// its type and that the points it names exist, and last the coordinates. The one id list is filled
// anew for each cell.
std::string GridProblem(vtkUnstructuredGrid * grid, const HeaderPromise & promise)
{
  if (grid == nullptr)
  {
    return "it loaded no volume mesh";
  }
  const vtkIdType points = grid->GetNumberOfPoints();
  std::string problem = CountProblem(promise, "points", points);
  if (problem.empty())
  {
    problem = CountProblem(promise, "cells", grid->GetNumberOfCells());
  }
  if (!problem.empty())
  {
    return problem;
  }
  auto ids = vtkSmartPointer<vtkIdList>::New();
  for (vtkIdType cell = 0; cell < grid->GetNumberOfCells(); ++cell)
  {
    const int type = grid->GetCellType(cell);
    grid->GetCellPoints(cell, ids);
    const int wanted = PointsOfVtkCellType(type);
    // A negative answer makes any cell of that type a problem, 0 leaves its number of points open,
    // and a positive one has to be met exactly: where 4 points are wanted, a cell with 3 or 5 is
    // reported.
    if (wanted < 0 || (wanted > 0 && wanted != ids->GetNumberOfIds()))
    {
      return "its cell " + std::to_string(cell) + " of type " + std::to_string(type) + " has " +
             std::to_string(ids->GetNumberOfIds()) + " points";
    }
    for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k)
    {
      if (ids->GetId(k) < 0 || ids->GetId(k) >= points)
      {
        return "its cell " + std::to_string(cell) + " names point " + std::to_string(ids->GetId(k)) + " of " +
               std::to_string(points);
      }
    }
  }
  return PointsProblem(grid->GetPoints());
}

// Takes every format. A file that loads as another kind of data than its family calls for is
// caught in ReadInWorkbench.
bool WorkbenchReads(const DamagedFileFormat &)
{
  return true;
}

// One path may load as several items, and each has to be of the kind the format's family calls
// for: a surface file that comes back as an image is Unusable however well formed that image is.
// The first item with a problem ends the check.
std::string ReadInWorkbench(const DamagedFileFormat & format, const std::string & path, const HeaderPromise & promise)
{
  std::vector<orva::BaseData::Pointer> data;
  // Only the loading stands inside the try. Its exceptions are the reader's way of refusing a
  // file, whereas one thrown by the checks further down is no refusal and leaves this function.
  try
  {
    data = orva::IOUtil::Load(path);
  }
  catch (const std::exception & error)
  {
    return RefusalVerdict(error.what());
  }
  std::string summary;
  for (const orva::BaseData::Pointer & item : data)
  {
    std::string problem;
    if (const auto * image = dynamic_cast<const orva::Image *>(item.GetPointer()))
    {
      problem = format.family == FileFamily::Image || format.family == FileFamily::Dicom ||
                    format.family == FileFamily::DicomSeries
                  ? ImageProblem(format, *image, promise)
                  : "it loaded as an image";
      summary += std::to_string(image->GetDimension(0)) + " x " + std::to_string(image->GetDimension(1)) + " x " +
                 std::to_string(image->GetDimension(2)) + " voxels";
    }
    else if (const auto * surface = dynamic_cast<const orva::Surface *>(item.GetPointer()))
    {
      problem = format.family == FileFamily::Surface ? PolyDataProblem(surface->GetVtkPolyData(0), promise)
                                                     : "it loaded as a surface";
      summary += "a surface";
    }
    else if (const auto * grid = dynamic_cast<const orva::UnstructuredGrid *>(item.GetPointer()))
    {
      problem = format.family == FileFamily::VolumeMesh ? GridProblem(grid->GetVtkUnstructuredGrid(0), promise)
                                                        : "it loaded as a volume mesh";
      summary += "a volume mesh";
    }
    else
    {
      problem = std::string("it loaded as ") + item->GetNameOfClass();
    }
    if (!problem.empty())
    {
      return Report(Verdict::Unusable, problem);
    }
  }
  return Report(Verdict::Loaded, summary);
}

// ReadInPrograms reads whatever is not a surface as a label image, so a family may be added here
// only if it can be read in one of these two ways.
bool ProgramsRead(const DamagedFileFormat & format)
{
  return format.family == FileFamily::Image || format.family == FileFamily::Surface || format.family == FileFamily::Dicom;
}

// A surface is read whole and judged like the workbench's. Any other file is read as the runs of
// voxels that carry one label, and is judged by its grid, by the place of each run and by the
// number of voxels the runs cover.
std::string ReadInPrograms(const DamagedFileFormat & format, const std::string & path, const HeaderPromise & promise)
{
  if (format.family == FileFamily::Surface)
  {
    // The extension alone picks the reader; whatever is neither .stl nor .obj is read as legacy
    // VTK.
    const int typeCode = format.extension == ".stl"   ? tolv::MeshFileSTL
                         : format.extension == ".obj" ? tolv::MeshFileOBJ
                                                      : tolv::MeshFileLegacyVTK;
    std::string error;
    const vtkSmartPointer<vtkPolyData> surface = tolv::ReadPolyDataFile(path, typeCode, error);
    if (!surface)
    {
      return RefusalVerdict(error);
    }
    const std::string problem = PolyDataProblem(surface, promise);
    return problem.empty() ? Report(Verdict::Loaded, std::to_string(surface->GetNumberOfPoints()) + " points")
                           : Report(Verdict::Unusable, problem);
  }
  tolv::ValueRuns runs;
  std::string reason;
  // The label asked for is 1, so that the voxels covered by the runs can be held against the count
  // of ones in the promised values.
  if (!tolv::ReadValueRuns(path, tolv::ImageGridNeed::Volume, 1.0, runs, reason))
  {
    return RefusalVerdict(reason);
  }
  if (!runs.grid)
  {
    return Report(Verdict::Unusable, "it loaded no grid");
  }
  const auto size = runs.grid->GetLargestPossibleRegion().GetSize();
  std::string problem = SizeProblem(format, { size[0], size[1], size[2] }, promise);
  if (problem.empty())
  {
    problem = GeometryProblem(runs.grid->GetSpacing(), runs.grid->GetOrigin(), runs.grid->GetDirection(), 3, promise);
  }
  std::uint64_t ones = 0;
  for (const tolv::ValueRun & run : runs.runs)
  {
    // A run covers the voxels from begin up to but not including end, so end may equal the row's
    // length. Rows are numbered through the whole volume: a grid of 64 x 64 x 20 has rows 0 to
    // 1279.
    if (problem.empty() && (run.begin >= run.end || run.end > size[0] || run.row >= size[1] * size[2]))
    {
      problem = "it read a run of voxels outside its grid";
    }
    // Runs from 3 to 7 and from 10 to 12 cover 4 + 2 = 6 voxels. The total is used only when no
    // problem was found, and then begin was below end in every run, so no subtraction has wrapped
    // round.
    ones += run.end - run.begin;
  }
  if (problem.empty() && promise.values.known && ones != promise.values.ones)
  {
    problem = "it read " + std::to_string(ones) + " voxels of the label 1; its voxel data holds " +
              std::to_string(promise.values.ones);
  }
  return problem.empty() ? Report(Verdict::Loaded, std::to_string(runs.runs.size()) + " runs of the label")
                         : Report(Verdict::Unusable, problem);
}

/** The image files whose headers name their data files. (A DICOM file's geometry is the readers'
 *  to settle after the road, for the SOP classes whose attributes the library passes over: the
 *  workbench and the programs stages read those.) */
bool ArchiveReads(const DamagedFileFormat & format)
{
  return format.family == FileFamily::Image;
}

/** The one road from a file name to checked voxels (tarvic::OpenImageFile, ReadImageVoxels) as a
 *  file downloaded from an archive takes it: a header naming a data file outside its folder is
 *  refused; anything else is read as the other readers read it, and judged by the same promise. */
std::string ReadFromArchive(const DamagedFileFormat & format, const std::string & path, const HeaderPromise & promise)
{
  std::string refusal;
  const itk::ImageIOBase::Pointer io = tarvic::OpenImageFile(path, tarvic::FileOrigin::Archive, refusal);
  // For a header naming data outside its folder the judgement is turned round: opening it is the
  // failure. A refusal is Declined whatever its wording, so this has to come before RefusalVerdict
  // would sort it by its reason.
  if (!promise.outsideData.empty())
  {
    return io ? Report(Verdict::Unusable, "it opened the data file \"" + promise.outsideData +
                                            "\", outside its folder, of a file from an archive")
              : Report(Verdict::Declined, refusal);
  }
  if (!io)
  {
    return RefusalVerdict(refusal);
  }
  const unsigned axes = io->GetNumberOfDimensions();
  std::vector<std::uint64_t> sizes;
  for (unsigned k = 0; k < axes; ++k)
  {
    sizes.push_back(io->GetDimensions(k));
  }
  std::string problem = SizeProblem(format, sizes, promise);
  // GeometryProblem reads three axes of spacing, origin and direction, so a file of fewer axes is
  // judged by its sizes and values alone.
  if (problem.empty() && axes >= 3)
  {
    double spacing[3];
    double origin[3];
    // GetDirection(k) gives the direction of axis k, which is a column of the matrix, while
    // GeometryProblem asks by row and column. This adapter swaps the order; it holds a reference
    // and must not outlive io.
    struct Direction
    {
      const itk::ImageIOBase & io;
      double operator()(unsigned row, unsigned column) const { return io.GetDirection(column)[row]; }
    } direction{ *io };
    for (unsigned k = 0; k < 3; ++k)
    {
      spacing[k] = io->GetSpacing(k);
      origin[k] = io->GetOrigin(k);
    }
    problem = GeometryProblem(spacing, origin, direction, axes, promise);
  }
  // Sizes that break the promise end the reading here, before a buffer of that size is asked for.
  if (!problem.empty())
  {
    return Report(Verdict::Unusable, problem);
  }
  // The whole image, as the readers read it.
  itk::ImageIORegion region(axes);
  for (unsigned k = 0; k < axes; ++k)
  {
    region.SetIndex(k, 0);
    region.SetSize(k, io->GetDimensions(k));
  }
  // The region spans every axis in full, the same extent the buffer below is sized for. The two
  // have to agree, since Read gets a bare pointer and is not told how long the buffer is.
  io->SetIORegion(region);
  std::vector<char> buffer(static_cast<std::size_t>(io->GetImageSizeInBytes()));
  // The read is handed over as a callable and the outcome comes back as text; an empty text is
  // taken to mean that the buffer holds the voxels.
  refusal = tarvic::ReadImageVoxels(*io, [&] { io->Read(buffer.data()); });
  if (!refusal.empty())
  {
    return RefusalVerdict(refusal);
  }
  // The count is in components, not bytes or voxels: 1000 voxels of three 16-bit values are 3000
  // components in 6000 bytes.
  problem = ValueProblem(BufferValues(io->GetComponentType(), buffer.data(),
                                      static_cast<std::size_t>(io->GetImageSizeInComponents())),
                         promise.values);
  return problem.empty() ? Report(Verdict::Loaded, std::to_string(buffer.size()) + " bytes of voxels")
                         : Report(Verdict::Unusable, problem);
}

/** Loads ITK's image IO modules and lets every image IO look at a file once, so that what they set
 *  up on first use (HDF5's library, the DICOM dictionaries, VTK's and the platform's factories) is
 *  set up before the children are forked. */
void PrepareReadings()
{
  tarvic::RegisterEveryImageFormat();
  // Registration comes first, so that the formats are known when the factories are asked. The
  // results of this call and the next are dropped; they are made for what they set up on the way.
  itk::ImageIOFactory::CreateImageIO("prepare.nii", itk::IOFileModeEnum::ReadMode);
  orva::CoreObjectFactory::GetInstance()->FindReader("prepare.vtk");
}

} // namespace

// Looks for each phrase of DeclinedReasons anywhere in the reason, letter for letter. "It has 2
// axes; a 3-D image is needed" is Declined, while a reason with none of the phrases is Refused.
// When a reader's message is reworded, its phrase in the list has to follow, or a whole file's
// refusal turns from Declined into Refused.
std::string RefusalVerdict(const std::string & reason)
{
  for (const char * declined : DeclinedReasons)
  {
    if (reason.find(declined) != std::string::npos)
    {
      return Report(Verdict::Declined, reason);
    }
  }
  return Report(Verdict::Refused, reason);
}

// An entry holds the stage's name, the test of whether it takes a format, its reading, and a
// preparation or null. PrepareReadings is named once only, as what it sets up belongs to the
// process and not to one stage.
std::vector<ReaderStage> ToolkitReaderStages()
{
  return { { "workbench", &WorkbenchReads, &ReadInWorkbench, &PrepareReadings },
           { "programs", &ProgramsRead, &ReadInPrograms, nullptr },
           ProgramResultsStage(),
           { "archive", &ArchiveReads, &ReadFromArchive, nullptr } };
}

} // namespace tarvic::testing
