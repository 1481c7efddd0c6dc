#include "orvaDicomSeriesReader.h"

#include "orvaDicomPixelDataCheck.h"
#include "orvaException.h"
#include "orvaFileNameUtil.h"
#include "orvaImage.h"
#include "orvaImageIOGeometry.h"
#include "orvaItkImageReader.h"
#include "orvaStringProperty.h"

#include "tarvicImageFileCheck.h"

#include "lumlog.h"

#include <gdcmAttribute.h>
#include <gdcmReader.h>

#include <itkGDCMImageIO.h>
#include <itkGDCMSeriesFileNames.h>
#include <itkMetaDataObject.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orva
{
namespace
{

namespace fs = std::filesystem;

/** Slices whose positions differ from evenly spaced ones by more than this share of the slice
 *  spacing are not one volume (a missing slice is off by a whole spacing). */
constexpr double PositionTolerance = 0.02;
/** Direction cosines that differ by more than this are different orientations. */
constexpr double OrientationTolerance = 1e-3;
/** Image Positions (Patient) closer than this (mm) are one position: a scanner writes the same
 *  position for each repeat of a slice. */
constexpr double SamePositionTolerance = 1e-3;

/** Why a series cannot be read as one volume. */
class SeriesProblem : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

std::string NameOf(const std::string & file)
{
  return "\"" + fs::path(file).filename().string() + "\"";
}

bool HasDicomPreamble(const std::string & path)
{
  std::ifstream stream(path, std::ios::binary);
  char bytes[132];
  return stream.read(bytes, sizeof(bytes)) && std::string(bytes + 128, 4) == "DICM";
}

/** The files of the series that `path` belongs to, in the order GDCM sorts them (by position
 *  along the slice normal where the positions allow); only `path` when GDCM puts it in no series. */
std::vector<std::string> SeriesFiles(const std::string & path)
{
  std::error_code error;
  const fs::path file = fs::absolute(path, error);
  try
  {
    itk::GDCMSeriesFileNames::Pointer names = itk::GDCMSeriesFileNames::New();
    names->SetUseSeriesDetails(false); // one series: one Series Instance UID
    names->SetDirectory(file.parent_path().string());
    for (const std::string & uid : names->GetSeriesUIDs())
    {
      const std::vector<std::string> & files = names->GetFileNames(uid);
      for (const std::string & member : files)
      {
        if (fs::equivalent(member, file, error))
        {
          return files;
        }
      }
    }
  }
  catch (const itk::ExceptionObject &)
  {
    // A folder GDCM cannot list: the file alone.
  }
  return { path };
}

/** Where a slice file says it lies: Image Orientation and Position (Patient), read alone. */
struct SlicePlacement
{
  bool oriented = false; // an orientation was read
  bool positioned = false;
  Vector3D row = Vector3D(0.0);
  Vector3D column = Vector3D(0.0);
  Vector3D position = Vector3D(0.0);
};

SlicePlacement ReadPlacement(const std::string & file)
{
  const gdcm::Tag positionTag(0x0020, 0x0032);
  const gdcm::Tag orientationTag(0x0020, 0x0037);
  SlicePlacement placement;
  gdcm::Reader reader;
  reader.SetFileName(file.c_str());
  if (!reader.ReadSelectedTags({ positionTag, orientationTag }))
  {
    return placement;
  }
  const gdcm::DataSet & header = reader.GetFile().GetDataSet();
  if (header.FindDataElement(orientationTag) && !header.GetDataElement(orientationTag).IsEmpty())
  {
    gdcm::Attribute<0x0020, 0x0037> orientation;
    orientation.SetFromDataSet(header);
    for (unsigned int i = 0; i < 3; ++i)
    {
      placement.row[i] = orientation.GetValue(i);
      placement.column[i] = orientation.GetValue(i + 3);
    }
    placement.oriented = true;
  }
  if (header.FindDataElement(positionTag) && !header.GetDataElement(positionTag).IsEmpty())
  {
    gdcm::Attribute<0x0020, 0x0032> position;
    position.SetFromDataSet(header);
    for (unsigned int i = 0; i < 3; ++i)
    {
      placement.position[i] = position.GetValue(i);
    }
    placement.positioned = true;
  }
  return placement;
}

/** Whether two slices have the same row and column directions. */
bool SameOrientation(const Vector3D & row, const Vector3D & column, const Vector3D & otherRow, const Vector3D & otherColumn)
{
  return (row - otherRow).GetNorm() <= OrientationTolerance && (column - otherColumn).GetNorm() <= OrientationTolerance;
}

/** The files of a series that lie in the plane of `chosen`, in the order given. A series whose
 *  slices lie in several planes (a localizer, three planes in one series) is read as the stack of
 *  the chosen file's plane, in the order of the slices' positions along its normal; slices whose
 *  plane cannot be read stay, and so does everything when the chosen file's plane cannot be read. */
std::vector<std::string> FilesInPlaneOf(const std::vector<std::string> & files, const std::string & chosen)
{
  const SlicePlacement mine = ReadPlacement(chosen);
  const Vector3D normal = itk::CrossProduct(mine.row, mine.column);
  if (!mine.oriented || !(normal.GetNorm() >= 0.5)) // no plane (stacking says why)
  {
    return files;
  }
  std::vector<std::pair<std::string, SlicePlacement>> inPlane;
  bool allPositioned = true;
  for (const std::string & file : files)
  {
    const SlicePlacement placement = ReadPlacement(file);
    if (!placement.oriented || SameOrientation(placement.row, placement.column, mine.row, mine.column))
    {
      inPlane.emplace_back(file, placement);
      allPositioned = allPositioned && placement.positioned;
    }
  }
  if (inPlane.size() == files.size())
  {
    return files;
  }
  if (allPositioned)
  {
    std::stable_sort(inPlane.begin(), inPlane.end(), [&normal](const auto & a, const auto & b) {
      return a.second.position * normal < b.second.position * normal;
    });
  }
  std::vector<std::string> kept;
  for (const auto & entry : inPlane)
  {
    kept.push_back(entry.first);
  }
  return kept;
}

/** How many files lie at each position when every position holds the same number of them (a
 *  dynamic, diffusion or multi-echo series: the slice of each volume at each position); 1 when the
 *  numbers differ or a file's position cannot be read. */
std::size_t FilesPerPosition(const std::vector<std::string> & files)
{
  std::vector<std::pair<Vector3D, std::size_t>> positions; // each position and its number of files
  for (const std::string & file : files)
  {
    const SlicePlacement placement = ReadPlacement(file);
    if (!placement.positioned)
    {
      return 1;
    }
    const auto same = std::find_if(positions.begin(), positions.end(), [&placement](const auto & position) {
      return (position.first - placement.position).GetNorm() <= SamePositionTolerance;
    });
    if (same == positions.end())
    {
      positions.emplace_back(placement.position, 1);
    }
    else
    {
      ++same->second;
    }
  }
  const std::size_t each = positions.empty() ? 1 : positions.front().second;
  const bool even = std::all_of(positions.begin(), positions.end(),
                                [each](const auto & position) { return position.second == each; });
  return even ? each : 1;
}

/** The files Read stacks for a file: the series' files in its plane, or the file alone when they
 *  are several volumes (`filesPerPosition` files at each position) that make no one volume. */
struct SeriesStack
{
  std::vector<std::string> files;
  std::size_t filesPerPosition = 1;
  std::size_t seriesFiles = 1; // in the file's plane
};

SeriesStack StackOf(const std::string & path)
{
  SeriesStack stack;
  stack.files = FilesInPlaneOf(SeriesFiles(path), path);
  stack.seriesFiles = stack.files.size();
  if (stack.files.size() > 1)
  {
    stack.filesPerPosition = FilesPerPosition(stack.files);
    if (stack.filesPerPosition > 1)
    {
      stack.files = { path };
    }
  }
  return stack;
}

/** One slice file's header as GDCM reads it. */
struct SliceHeader
{
  std::string file;
  itk::GDCMImageIO::Pointer io;
  PixelType type;
  unsigned int columns = 0;
  unsigned int rows = 0;
  unsigned int frames = 1;
  ImageIOGeometry geometry;

  Vector3D RowDirection() const { return Column(0); }
  Vector3D ColumnDirection() const { return Column(1); }

private:
  Vector3D Column(unsigned int column) const
  {
    Vector3D cosines;
    for (unsigned int row = 0; row < 3; ++row)
    {
      cosines[row] = geometry.direction(row, column);
    }
    return cosines;
  }
};

SliceHeader ReadHeader(const std::string & file)
{
  SliceHeader header;
  header.file = file;
  header.io = itk::GDCMImageIO::New();
  header.io->SetFileName(file);
  try
  {
    header.io->ReadImageInformation();
  }
  catch (const itk::ExceptionObject & error)
  {
    throw SeriesProblem(NameOf(file) + " cannot be read: " + error.GetDescription());
  }
  for (const std::string & problem : { CheckDicomPixelData(file), tarvic::CheckImageGeometry(*header.io) })
  {
    if (!problem.empty())
    {
      throw SeriesProblem(NameOf(file) + ": " + problem);
    }
  }
  const unsigned int dimension = header.io->GetNumberOfDimensions();
  if (dimension < 2 || dimension > 3)
  {
    throw SeriesProblem(NameOf(file) + " has " + std::to_string(dimension) + " dimensions");
  }
  header.type = PixelType(header.io->GetComponentType(), header.io->GetPixelType(), header.io->GetNumberOfComponents());
  header.columns = static_cast<unsigned int>(header.io->GetDimensions(0));
  header.rows = static_cast<unsigned int>(header.io->GetDimensions(1));
  header.frames = dimension == 3 ? static_cast<unsigned int>(header.io->GetDimensions(2)) : 1;
  header.geometry = ReadImageIOGeometry(*header.io);
  return header;
}

/** The header of a slice to stack, refused without Image Position or Orientation (Patient): GDCM
 *  would take the origin and the axes for them. (A file read alone opens without them.) */
SliceHeader ReadSliceHeader(const std::string & file)
{
  SliceHeader header = ReadHeader(file);
  for (const auto & [key, name] :
       { std::pair{ "0020|0032", "Image Position (Patient)" }, std::pair{ "0020|0037", "Image Orientation (Patient)" } })
  {
    std::string value;
    itk::ExposeMetaData<std::string>(header.io->GetMetaDataDictionary(), key, value);
    if (value.find_first_not_of(std::string(" \0", 2)) == std::string::npos)
    {
      throw SeriesProblem(NameOf(file) + " has no " + name);
    }
  }
  return header;
}

std::string SeriesDescription(const SliceHeader & header)
{
  std::string description;
  itk::ExposeMetaData<std::string>(header.io->GetMetaDataDictionary(), "0008|103e", description);
  const auto kept = description.find_last_not_of(std::string(" \t\r\n\0", 5));
  description.erase(kept == std::string::npos ? 0 : kept + 1);
  description.erase(0, std::min(description.find_first_not_of(" \t"), description.size()));
  return description;
}

/** Refuses a slice that does not match the first one in size, pixel type or orientation. */
void CheckLikeFirst(const SliceHeader & slice, const SliceHeader & first)
{
  if (slice.frames != 1)
  {
    throw SeriesProblem(NameOf(slice.file) + " holds " + std::to_string(slice.frames) +
                        " frames; in a series of several files each file must hold one slice");
  }
  if (slice.columns != first.columns || slice.rows != first.rows)
  {
    std::ostringstream text;
    text << "the slices differ in size: " << NameOf(slice.file) << " has " << slice.columns << " x " << slice.rows
         << " pixels, " << NameOf(first.file) << " " << first.columns << " x " << first.rows;
    throw SeriesProblem(text.str());
  }
  if (slice.type != first.type)
  {
    throw SeriesProblem("the slices differ in pixel type: " + NameOf(slice.file) + " has " +
                        slice.type.GetComponentTypeAsString() + " " + slice.type.GetKindAsString() + " pixels, " +
                        NameOf(first.file) + " " + first.type.GetComponentTypeAsString() + " " +
                        first.type.GetKindAsString());
  }
  if (!SameOrientation(slice.RowDirection(), slice.ColumnDirection(), first.RowDirection(), first.ColumnDirection()))
  {
    throw SeriesProblem("the slices differ in orientation: " + NameOf(slice.file) + " and " + NameOf(first.file));
  }
}

/** Refuses a slice that is not where the `index`-th of evenly spaced slices along the normal lies. */
void CheckPosition(const SliceHeader & slice, const SliceHeader & first, unsigned int index, const Vector3D & normal,
                   double spacing)
{
  const Vector3D offset = slice.geometry.origin - first.geometry.origin;
  const double along = offset * normal;
  const double expected = index * spacing;
  const double tolerance = PositionTolerance * spacing;
  if (std::abs(along - expected) > tolerance)
  {
    std::ostringstream text;
    text << "the slices are not evenly spaced (a slice missing, or two at one position): " << NameOf(slice.file) << " lies "
         << along << " mm from " << NameOf(first.file) << " along the slice normal, " << expected << " mm expected";
    throw SeriesProblem(text.str());
  }
  const double across = (offset - along * normal).GetNorm();
  if (across > tolerance)
  {
    std::ostringstream text;
    text << "the slices are not stacked along their normal (a tilted gantry?): " << NameOf(slice.file) << " lies " << across
         << " mm beside the normal through " << NameOf(first.file);
    throw SeriesProblem(text.str());
  }
}

/** Tells `progress` that `done` of `total` files are read; throws ReadCancelled when it answers false. */
void TellProgress(const ReadProgress & progress, std::size_t done, std::size_t total, const std::string & path)
{
  if (progress && !progress(done, total))
  {
    throw ReadCancelled(__FILE__, __LINE__, "Reading the DICOM series of \"" + path + "\" was cancelled");
  }
}

/** Stacks the slices into one volume, in the order given or, when they run against the slice
 *  normal, in the reverse order (`files` is reversed then). Tells `progress` after each file. */
Image::Pointer ReadStack(std::vector<std::string> & files, const ReadProgress & progress, const std::string & path)
{
  SliceHeader first = ReadSliceHeader(files.front());
  SliceHeader last = ReadSliceHeader(files.back());
  CheckLikeFirst(first, first);
  CheckLikeFirst(last, first);
  const Vector3D normal = itk::CrossProduct(first.RowDirection(), first.ColumnDirection());
  if (normal.GetNorm() < 0.5)
  {
    throw SeriesProblem(NameOf(first.file) + " has no usable Image Orientation (Patient)");
  }
  const auto gaps = static_cast<double>(files.size() - 1);
  double spacing = ((last.geometry.origin - first.geometry.origin) * normal) / gaps;
  if (spacing < 0.0)
  {
    std::reverse(files.begin(), files.end());
    std::swap(first, last);
    spacing = -spacing;
  }
  if (spacing < 1e-6)
  {
    throw SeriesProblem("its " + std::to_string(files.size()) + " slices lie at one position");
  }

  Image::Pointer image = Image::New();
  const unsigned int sizes[3] = { first.columns, first.rows, static_cast<unsigned int>(files.size()) };
  image->Initialize(first.type, 3, sizes);
  ImageIOGeometry geometry = first.geometry;
  geometry.spacing[2] = spacing;
  for (unsigned int row = 0; row < 3; ++row)
  {
    geometry.direction(row, 2) = normal[row];
  }
  ApplyImageIOGeometry(geometry, *image->GetGeometry());

  const std::size_t sliceBytes = std::size_t(first.columns) * first.rows * first.type.GetBytesPerPixel();
  auto * buffer = static_cast<char *>(image->GetData());
  for (std::size_t i = 0; i < files.size(); ++i)
  {
    const SliceHeader slice = i == 0 ? first : ReadSliceHeader(files[i]);
    CheckLikeFirst(slice, first);
    CheckPosition(slice, first, static_cast<unsigned int>(i), normal, spacing);
    const unsigned int dimension = slice.io->GetNumberOfDimensions();
    itk::ImageIORegion region(dimension);
    for (unsigned int axis = 0; axis < dimension; ++axis)
    {
      region.SetIndex(axis, 0);
      region.SetSize(axis, slice.io->GetDimensions(axis));
    }
    slice.io->SetIORegion(region);
    try
    {
      slice.io->Read(buffer + i * sliceBytes);
    }
    catch (const itk::ExceptionObject & error)
    {
      throw SeriesProblem(NameOf(slice.file) + " cannot be read: " + error.GetDescription());
    }
    TellProgress(progress, i + 1, files.size(), path);
  }
  return image;
}

std::string JoinLines(const std::vector<std::string> & lines)
{
  std::string joined;
  for (const std::string & line : lines)
  {
    joined += (joined.empty() ? "" : "\n") + line;
  }
  return joined;
}

} // namespace

std::vector<std::string> DicomSeriesReader::GetExtensions() const
{
  return { ".dcm", ".dicom", ".ima" };
}

bool DicomSeriesReader::CanRead(const std::string & path) const
{
  if (HasDicomPreamble(path))
  {
    return true;
  }
  return FileReader::CanRead(path) && itk::GDCMImageIO::New()->CanReadFile(path.c_str());
}

std::vector<std::string> DicomSeriesReader::GetSeriesFiles(const std::string & path)
{
  return StackOf(path).files;
}

std::vector<BaseData::Pointer> DicomSeriesReader::Read(const std::string & path) const
{
  return this->ReadWithProgress(path, ReadProgress());
}

std::vector<BaseData::Pointer> DicomSeriesReader::ReadWithProgress(const std::string & path,
                                                                   const ReadProgress & progress) const
{
  try
  {
    const std::string description = SeriesDescription(ReadHeader(path));
    SeriesStack stack = StackOf(path);
    if (stack.filesPerPosition > 1)
    {
      LUM_INFO << "Reading \"" << path << "\" alone, as one slice: its series holds " << stack.filesPerPosition
               << " files at each position (" << stack.seriesFiles
               << " in all: several volumes, as in a dynamic, diffusion or multi-echo series), which make no one volume";
    }
    std::vector<std::string> & files = stack.files;
    Image::Pointer image;
    if (files.size() == 1)
    {
      image = dynamic_cast<Image *>(ItkImageReader().Read(path).front().GetPointer());
      TellProgress(progress, 1, 1, path);
    }
    else
    {
      image = ReadStack(files, progress, path);
    }
    if (!description.empty())
    {
      image->SetProperty(DataNameProperty, StringProperty::New(description));
    }
    if (files.size() > 1)
    {
      image->SetProperty(FilesReadProperty, StringProperty::New(JoinLines(files)));
    }
    image->Modified();
    return { image.GetPointer() };
  }
  catch (const Exception &)
  {
    throw;
  }
  catch (const SeriesProblem & problem)
  {
    orvaThrow("Could not read the DICOM series of \"" << path << "\": " << problem.what());
  }
  catch (const itk::ExceptionObject & error)
  {
    orvaThrow("Could not read the DICOM series of \"" << path << "\": " << error.GetDescription());
  }
}

} // namespace orva
