/*
 * Checks an image file around its reading by ITK: its header, its geometry, and its compressed
 * voxel data. The header and voxel checks first derive a layout from the file, choosing the layout
 * reader by the ITK class name. Problems come back as text, empty when none is found, while
 * exceptions from the caller's voxel reading pass through.
 */
#include "tarvicImageFileCheck.h"

#include "tarvicCompressedStream.h"
#include "tarvicVoxelDataLayout.h"

#include <itkImageIOBase.h>

#include <cmath>
#include <cstring>
#include <exception>
#include <future>
#include <sstream>

namespace tarvic
{
namespace
{

VoxelDataLayout LayoutOf(const itk::ImageIOBase & io)
{
  const char * format = io.GetNameOfClass();
  const std::string path = io.GetFileName();
  if (std::strcmp(format, "NiftiImageIO") == 0)
  {
    return ReadNiftiLayout(path);
  }
  if (std::strcmp(format, "NrrdImageIO") == 0)
  {
    return ReadNrrdLayout(path);
  }
  if (std::strcmp(format, "MetaImageIO") == 0)
  {
    return ReadMetaImageLayout(path);
  }
  // Any other format gets a default layout, filled in from nothing in the file.
  return VoxelDataLayout();
}

std::string CompressedStreamProblem(const VoxelDataLayout & layout)
{
  const StreamReading reading = ReadCompressedStream(layout.dataFile, layout.start, layout.streamBytes);
  const std::string where = layout.dataFile == layout.headerFile ? "" : "its data file \"" + layout.dataFile + "\": ";
  if (!reading.damage.empty())
  {
    return where + "its compressed voxel data is damaged (" + reading.damage + ")";
  }
  // The stream may hold bytes ahead of the voxels, so these count too. With a skip of 352 and 1000
  // voxel bytes, 1352 are wanted; a stream of 1200 is reported as holding 848.
  const std::uint64_t wanted = layout.skip + layout.bytes;
  if (reading.decoded < wanted)
  {
    // The counts are unsigned: a stream shorter than the skip would wrap to a huge number without
    // this test.
    const std::uint64_t held = reading.decoded > layout.skip ? reading.decoded - layout.skip : 0;
    return where + "its compressed stream ends before its voxel data does: the header promises " +
           std::to_string(layout.bytes) + " bytes of voxel data, the stream holds " + std::to_string(held);
  }
  return std::string();
}

// Joins the values as in "1 x 1 x 2.5"; no values give an empty text.
template <typename TValues>
std::string Listed(const TValues & values)
{
  std::ostringstream text;
  for (std::size_t i = 0; i < values.size(); ++i)
  {
    text << (i ? " x " : "") << values[i];
  }
  return text.str();
}

} // namespace

std::string CheckImageHeader(const itk::ImageIOBase & io)
{
  const VoxelDataLayout layout = LayoutOf(io);
  if (!layout.headerProblem.empty())
  {
    return layout.headerProblem;
  }
  return VoxelDataSizeProblem(layout);
}

std::string CheckImageGeometry(const itk::ImageIOBase & io)
{
  const unsigned dimensions = io.GetNumberOfDimensions();
  std::vector<double> origin;
  std::vector<double> spacing;
  bool finite = true;
  for (unsigned axis = 0; axis < dimensions; ++axis)
  {
    origin.push_back(io.GetOrigin(axis));
    spacing.push_back(io.GetSpacing(axis));
  }
  for (const double value : origin)
  {
    finite = finite && std::isfinite(value);
  }
  if (!finite)
  {
    return "its origin is not finite (" + Listed(origin) + ")";
  }
  // The flag is still true here, since a bad origin has already returned.
  for (const double value : spacing)
  {
    finite = finite && std::isfinite(value);
  }
  if (!finite)
  {
    return "its voxel spacing is not finite (" + Listed(spacing) + ")";
  }
  for (unsigned axis = 0; axis < dimensions; ++axis)
  {
    for (const double value : io.GetDirection(axis))
    {
      if (!std::isfinite(value))
      {
        return "its orientation holds a value that is not finite";
      }
    }
  }
  return std::string();
}

std::string ReadVoxelsChecked(const itk::ImageIOBase & io, const std::function<void()> & readVoxels)
{
  const VoxelDataLayout layout = LayoutOf(io);
  if (!layout.known || !layout.checkStream)
  {
    readVoxels();
    return std::string();
  }
  // The explicit policy starts the check at once beside the reading; a deferred one would wait
  // until get. The layout is copied, so the task doesn't touch the image object during the read.
  std::future<std::string> check = std::async(std::launch::async, [layout] { return CompressedStreamProblem(layout); });
  std::exception_ptr failure;
  try
  {
    readVoxels();
  }
  catch (...)
  {
    failure = std::current_exception();
  }
  // The check is awaited even when the reading failed. An exception of its own comes out here,
  // ahead of the one kept from the reading; a mere problem text gives way to that one.
  const std::string problem = check.get();
  if (failure)
  {
    std::rethrow_exception(failure);
  }
  return problem;
}

} // namespace tarvic
