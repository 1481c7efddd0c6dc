#include "orvaDicomSeriesReader.h"

#include "orvaDicomGeometry.h"
#include "orvaDicomSlice.h"
#include "orvaDicomSliceReader.h"
#include "orvaDicomStackFill.h"
#include "orvaException.h"
#include "orvaImage.h"
#include "orvaImageIOGeometry.h"
#include "orvaItkImageReader.h"
#include "orvaStringProperty.h"

#include "lumlog.h"

#include <itkGDCMImageIO.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

namespace orva
{
namespace
{

/** Direction cosines, and pixel spacings in mm, that differ by more than this are different. */
constexpr double SameTolerance = 1e-3;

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

/** The pixel spacing as written, for messages: "0.75 x 0.5 mm", or "none". */
std::string ShownSpacing(const DicomSlice & slice)
{
  std::string text = slice.header.pixelSpacing;
  std::replace(text.begin(), text.end(), '\\', 'x');
  return text.empty() ? "none" : text + " mm";
}

/** Refuses a slice that does not match the first one in frames, size, orientation or pixel
 *  spacing. */
void CheckLikeFirst(const DicomSlice & slice, const DicomSlice & first)
{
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
  if ((slice.row - first.row).GetNorm() > SameTolerance || (slice.column - first.column).GetNorm() > SameTolerance)
  {
    throw DicomSeriesProblem("the slices differ in orientation: " + QuotedFileName(slice.file) + " and " +
                             QuotedFileName(first.file));
  }
  std::array<double, 2> spacing{ 0.0, 0.0 };
  std::array<double, 2> firstSpacing{ 0.0, 0.0 };
  const bool spaced = tarvic::DicomDecimalValues(slice.header.pixelSpacing, spacing.data(), 2);
  const bool firstSpaced = tarvic::DicomDecimalValues(first.header.pixelSpacing, firstSpacing.data(), 2);
  if (spaced != firstSpaced || std::abs(spacing[0] - firstSpacing[0]) > SameTolerance ||
      std::abs(spacing[1] - firstSpacing[1]) > SameTolerance)
  {
    throw DicomSeriesProblem("the slices differ in pixel spacing: " + QuotedFileName(slice.file) + " has " +
                             ShownSpacing(slice) + ", " + QuotedFileName(first.file) + " " + ShownSpacing(first));
  }
}

void LogNotes(const DicomGeometry & geometry, const std::string & path)
{
  for (const std::string & note : geometry.notes)
  {
    LUM_INFO << "Reading \"" << path << "\": " << note;
  }
}

/** Stacks the slices, ordered along their normal, into one volume of one pixel type: every slice
 *  is checked against the first and the geometry built before any pixel is read, then each file's
 *  pixels are read once into their place. Tells `progress` after each file. */
Image::Pointer ReadStack(const std::vector<DicomSlice> & slices, const ReadProgress & progress, const std::string & path)
{
  DicomSliceReader reader;
  const DicomSlice & first = slices.front();
  for (const DicomSlice & slice : slices)
  {
    CheckLikeFirst(slice, first);
  }
  const PixelType type = reader.SeriesType(slices);
  reader.SetOutputType(type);
  const DicomGeometry geometry = DicomSlicesGeometry(slices);
  LogNotes(geometry, path);

  Image::Pointer image = Image::New();
  const unsigned int sizes[3] = { first.header.columns, first.header.rows, static_cast<unsigned int>(slices.size()) };
  image->InitializeForFilling(type, 3, sizes);
  ApplyImageIOGeometry(geometry.geometry, *image->GetGeometry());

  const std::size_t sliceBytes = std::size_t(first.header.columns) * first.header.rows * type.GetBytesPerPixel();
  FillDicomStack(slices, reader, static_cast<char *>(image->GetData()), sliceBytes,
                 [&](std::size_t done) { TellProgress(progress, done, slices.size(), path); });
  return image;
}

/** Reads a file of several frames as GDCM reads it, the frames in the file's order; where its
 *  functional groups give every frame's plane, the geometry is built from them. */
Image::Pointer ReadFrames(const DicomSlice & file, const ReadProgress & progress, const std::string & path)
{
  DicomGeometry geometry;
  const bool planes = DicomFramesGeometry(file, geometry);
  Image::Pointer image = dynamic_cast<Image *>(ItkImageReader().Read(path).front().GetPointer());
  if (planes)
  {
    LogNotes(geometry, path);
    ApplyImageIOGeometry(geometry.geometry, *image->GetGeometry());
  }
  TellProgress(progress, 1, 1, path);
  return image;
}

/** What the user is told of a series of several images at each position, of which one is loaded. */
std::string SeveralAtOnePosition(const DicomSeriesStack & stack, const std::string & path)
{
  std::string files;
  for (std::size_t i = 0; i < stack.samePosition.size(); ++i)
  {
    files += (i == 0 ? "" : i + 1 == stack.samePosition.size() ? " and " : ", ") + QuotedFileName(stack.samePosition[i]);
  }
  return "The DICOM series of " + QuotedFileName(path) + " holds " + std::to_string(stack.filesPerPosition) +
         " images at each position (" + std::to_string(stack.seriesFiles) +
         " files: several acquisitions, as a dynamic, diffusion or multi-echo series holds), which make no one volume. " +
         "At the position of " + QuotedFileName(path) + " lie " + files + ". Loaded: " + QuotedFileName(path) +
         " alone, as one slice.";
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
    std::string notice;
    if (stack.filesPerPosition > 1)
    {
      notice = SeveralAtOnePosition(stack, path);
      LUM_INFO << notice;
    }
    const bool frames = stack.slices.size() == 1 && stack.slices.front().header.frames > 1;
    Image::Pointer image = frames ? ReadFrames(stack.slices.front(), progress, path)
                                  : ReadStack(stack.slices, progress, path);
    if (!description.empty())
    {
      image->SetProperty(DataNameProperty, StringProperty::New(description));
    }
    if (stack.slices.size() > 1)
    {
      image->SetProperty(FilesReadProperty, StringProperty::New(JoinLines(stack.slices)));
    }
    if (!notice.empty())
    {
      image->SetProperty(ReadNoticeProperty, StringProperty::New(notice));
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
