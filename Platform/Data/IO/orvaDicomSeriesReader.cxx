#include "orvaDicomSeriesReader.h"

#include "orvaDicomSlice.h"
#include "orvaDicomSliceReader.h"
#include "orvaException.h"
#include "orvaImage.h"
#include "orvaImageIOGeometry.h"
#include "orvaItkImageReader.h"
#include "orvaStringProperty.h"

#include "tarvicImageFileCheck.h"

#include "lumlog.h"

#include <itkCrossHelper.h>
#include <itkGDCMImageIO.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <cmath>
#include <fstream>
#include <sstream>

namespace orva
{
namespace
{

/** Slices whose positions differ from evenly spaced ones by more than this share of the slice
 *  spacing are not one volume (a missing slice is off by a whole spacing). */
constexpr double PositionTolerance = 0.02;
/** Direction cosines that differ by more than this are different orientations. */
constexpr double OrientationTolerance = 1e-3;
/** Series of this many slices or more are read by two threads. */
constexpr std::size_t ThreadedSlices = 64;

bool HasDicomPreamble(const std::string & path)
{
  std::ifstream stream(path, std::ios::binary);
  char bytes[132];
  return stream.read(bytes, sizeof(bytes)) && std::string(bytes + 128, 4) == "DICM";
}

/** Tells `progress` that `done` of `total` files are read; throws ReadCancelled when it answers false. */
void TellProgress(const ReadProgress & progress, std::size_t done, std::size_t total, const std::string & path)
{
  if (progress && !progress(done, total))
  {
    throw ReadCancelled(__FILE__, __LINE__, "Reading the DICOM series of \"" + path + "\" was cancelled");
  }
}

/** Refuses a slice that lacks what stacking needs, or does not match the first one in frames,
 *  size, pixel type or orientation. */
void CheckLikeFirst(const DicomSlice & slice, const DicomSlice & first, DicomSliceReader & reader)
{
  if (slice.header.imagePosition.empty())
  {
    throw DicomSeriesProblem(QuotedFileName(slice.file) + " has no Image Position (Patient)");
  }
  if (slice.header.imageOrientation.empty())
  {
    throw DicomSeriesProblem(QuotedFileName(slice.file) + " has no Image Orientation (Patient)");
  }
  if (!slice.positioned || !slice.oriented)
  {
    throw DicomSeriesProblem(QuotedFileName(slice.file) + " has no usable Image " +
                             (slice.positioned ? "Orientation" : "Position") + " (Patient): \"" +
                             (slice.positioned ? slice.header.imageOrientation : slice.header.imagePosition) + "\"");
  }
  if (slice.header.frames != 1)
  {
    throw DicomSeriesProblem(QuotedFileName(slice.file) + " holds " + std::to_string(slice.header.frames) +
                             " frames; in a series of several files each file must hold one slice");
  }
  if (slice.header.columns != first.header.columns || slice.header.rows != first.header.rows)
  {
    std::ostringstream text;
    text << "the slices differ in size: " << QuotedFileName(slice.file) << " has " << slice.header.columns << " x "
         << slice.header.rows << " pixels, " << QuotedFileName(first.file) << " " << first.header.columns << " x "
         << first.header.rows;
    throw DicomSeriesProblem(text.str());
  }
  const PixelType type = reader.TypeOf(slice);
  const PixelType firstType = reader.TypeOf(first);
  if (type != firstType)
  {
    throw DicomSeriesProblem("the slices differ in pixel type: " + QuotedFileName(slice.file) + " has " +
                             type.GetComponentTypeAsString() + " " + type.GetKindAsString() + " pixels, " +
                             QuotedFileName(first.file) + " " + firstType.GetComponentTypeAsString() + " " +
                             firstType.GetKindAsString());
  }
  if ((slice.row - first.row).GetNorm() > OrientationTolerance ||
      (slice.column - first.column).GetNorm() > OrientationTolerance)
  {
    throw DicomSeriesProblem("the slices differ in orientation: " + QuotedFileName(slice.file) + " and " +
                             QuotedFileName(first.file));
  }
}

/** The distance from one slice to the next along the normal that most of them keep. */
double UsualStep(const std::vector<double> & along)
{
  std::vector<double> steps;
  for (std::size_t i = 1; i < along.size(); ++i)
  {
    steps.push_back(along[i] - along[i - 1]);
  }
  std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
  return steps[steps.size() / 2];
}

/** Refuses slices that are not evenly spaced along the normal or not stacked along it: names the
 *  two slices on either side of a gap (or at one position) with their distance and the spacing
 *  expected. */
void CheckPositions(const std::vector<DicomSlice> & slices, const Vector3D & normal, double spacing)
{
  const DicomSlice & first = slices.front();
  std::vector<double> along;
  for (const DicomSlice & slice : slices)
  {
    along.push_back((slice.position - first.position) * normal);
  }
  const double step = UsualStep(along);
  for (std::size_t i = 1; i < slices.size(); ++i)
  {
    const double distance = along[i] - along[i - 1];
    if (std::abs(distance - step) > PositionTolerance * step)
    {
      std::ostringstream text;
      text << "the slices are not evenly spaced (a slice missing, or two at one position): " << QuotedFileName(slices[i].file)
           << " lies " << distance << " mm from " << QuotedFileName(slices[i - 1].file) << " along the slice normal, " << step
           << " mm expected";
      throw DicomSeriesProblem(text.str());
    }
  }
  const double tolerance = PositionTolerance * spacing;
  for (std::size_t i = 0; i < slices.size(); ++i)
  {
    const double expected = static_cast<double>(i) * spacing;
    if (std::abs(along[i] - expected) > tolerance)
    {
      std::ostringstream text;
      text << "the slices are not evenly spaced (a slice missing, or two at one position): " << QuotedFileName(slices[i].file)
           << " lies " << along[i] << " mm from " << QuotedFileName(first.file) << " along the slice normal, " << expected
           << " mm expected";
      throw DicomSeriesProblem(text.str());
    }
    const Vector3D offset = slices[i].position - first.position;
    const double across = (offset - along[i] * normal).GetNorm();
    if (across > tolerance)
    {
      std::ostringstream text;
      text << "the slices are not stacked along their normal (a tilted gantry?): " << QuotedFileName(slices[i].file)
           << " lies " << across << " mm beside the normal through " << QuotedFileName(first.file);
      throw DicomSeriesProblem(text.str());
    }
  }
}

/** Stacks the slices, ordered along their normal, into one volume: every slice is checked against
 *  the first before any pixel is read, then each file's pixels are read once into their place.
 *  Tells `progress` after each file. */
Image::Pointer ReadStack(const std::vector<DicomSlice> & slices, const ReadProgress & progress, const std::string & path)
{
  DicomSliceReader reader;
  const DicomSlice & first = slices.front();
  for (const DicomSlice & slice : slices)
  {
    CheckLikeFirst(slice, first, reader);
  }
  const itk::GDCMImageIO & firstIo = reader.Information(first);
  const std::string geometryProblem = tarvic::CheckImageGeometry(firstIo);
  if (!geometryProblem.empty())
  {
    throw DicomSeriesProblem(QuotedFileName(first.file) + ": " + geometryProblem);
  }
  const Vector3D normal = itk::CrossProduct(first.row, first.column);
  if (normal.GetNorm() < 0.5)
  {
    throw DicomSeriesProblem(QuotedFileName(first.file) + " has no usable Image Orientation (Patient)");
  }
  const auto gaps = static_cast<double>(slices.size() - 1);
  const double spacing = ((slices.back().position - first.position) * normal) / gaps;
  if (spacing < 1e-6)
  {
    throw DicomSeriesProblem("its " + std::to_string(slices.size()) + " slices lie at one position");
  }
  CheckPositions(slices, normal, spacing);

  const PixelType type = reader.TypeOf(first);
  Image::Pointer image = Image::New();
  const unsigned int sizes[3] = { first.header.columns, first.header.rows, static_cast<unsigned int>(slices.size()) };
  image->InitializeForFilling(type, 3, sizes);
  ImageIOGeometry geometry = ReadImageIOGeometry(firstIo);
  geometry.spacing[2] = spacing;
  for (unsigned int row = 0; row < 3; ++row)
  {
    geometry.direction(row, 2) = normal[row];
  }
  ApplyImageIOGeometry(geometry, *image->GetGeometry());

  const std::size_t sliceBytes = std::size_t(first.header.columns) * first.header.rows * type.GetBytesPerPixel();
  auto * buffer = static_cast<char *>(image->GetData());
  const bool direct = std::all_of(slices.begin(), slices.end(), [&reader](const DicomSlice & s) { return reader.ReadsDirectly(s); });
  if (!direct || slices.size() < ThreadedSlices)
  {
    for (std::size_t i = 0; i < slices.size(); ++i)
    {
      reader.Read(slices[i], buffer + i * sliceBytes);
      TellProgress(progress, i + 1, slices.size(), path);
    }
    return image;
  }
  // Two readers take the slices by turns: this thread, which alone tells the progress, and a helper.
  std::atomic<std::size_t> next{ 0 };
  std::atomic<std::size_t> done{ 0 };
  std::atomic<bool> stop{ false };
  std::exception_ptr helperFailure;
  const auto readSlices = [&](bool tell) {
    for (std::size_t i = next++; i < slices.size() && !stop; i = next++)
    {
      reader.Read(slices[i], buffer + i * sliceBytes);
      const std::size_t count = ++done;
      if (tell)
      {
        TellProgress(progress, count, slices.size(), path);
      }
    }
  };
  std::thread helper([&] {
    try
    {
      readSlices(false);
    }
    catch (...)
    {
      helperFailure = std::current_exception();
      stop = true;
    }
  });
  try
  {
    readSlices(true);
  }
  catch (...)
  {
    stop = true;
    helper.join();
    throw;
  }
  helper.join();
  if (helperFailure)
  {
    std::rethrow_exception(helperFailure);
  }
  TellProgress(progress, slices.size(), slices.size(), path);
  return image;
}

std::string JoinLines(const std::vector<DicomSlice> & slices)
{
  std::string joined;
  for (const DicomSlice & slice : slices)
  {
    joined += (joined.empty() ? "" : "\n") + slice.file;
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
  try
  {
    std::vector<std::string> files;
    for (const DicomSlice & slice : DicomSeriesStack::Of(path).slices)
    {
      files.push_back(slice.file);
    }
    return files;
  }
  catch (const DicomSeriesProblem &)
  {
    return { path }; // a damaged file, read (and refused) alone
  }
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
    const DicomSeriesStack stack = DicomSeriesStack::Of(path);
    const std::string & description = stack.slices.front().header.seriesDescription;
    if (stack.filesPerPosition > 1)
    {
      LUM_INFO << "Reading \"" << path << "\" alone, as one slice: its series holds " << stack.filesPerPosition
               << " files at each position (" << stack.seriesFiles
               << " in all: several volumes, as in a dynamic, diffusion or multi-echo series), which make no one volume";
    }
    Image::Pointer image;
    if (stack.slices.size() == 1)
    {
      image = dynamic_cast<Image *>(ItkImageReader().Read(path).front().GetPointer());
      TellProgress(progress, 1, 1, path);
    }
    else
    {
      image = ReadStack(stack.slices, progress, path);
    }
    if (!description.empty())
    {
      image->SetProperty(DataNameProperty, StringProperty::New(description));
    }
    if (stack.slices.size() > 1)
    {
      image->SetProperty(FilesReadProperty, StringProperty::New(JoinLines(stack.slices)));
    }
    image->Modified();
    return { image.GetPointer() };
  }
  catch (const Exception &)
  {
    throw;
  }
  catch (const DicomSeriesProblem & problem)
  {
    orvaThrow("Could not read the DICOM series of \"" << path << "\": " << problem.what());
  }
  catch (const itk::ExceptionObject & error)
  {
    orvaThrow("Could not read the DICOM series of \"" << path << "\": " << error.GetDescription());
  }
}

} // namespace orva
