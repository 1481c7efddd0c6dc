#include "tarvicImageFileCheck.h"

#include "tarvicCompressedStream.h"
#include "tarvicVoxelDataLayout.h"

#include <itkImageIOBase.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <future>
#include <memory>
#include <sstream>
#include <vector>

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
  return VoxelDataLayout();
}

std::string CompressedStreamProblem(const VoxelDataLayout & layout, const StreamReading & reading)
{
  const std::string where = layout.dataFile == layout.headerFile ? "" : "its data file \"" + layout.dataFile + "\": ";
  if (!reading.damage.empty())
  {
    return where + "its compressed voxel data is damaged (" + reading.damage + ")";
  }
  const std::uint64_t wanted = layout.skip + layout.bytes;
  if (reading.decoded < wanted)
  {
    const std::uint64_t held = reading.decoded > layout.skip ? reading.decoded - layout.skip : 0;
    return where + "its compressed stream ends before its voxel data does: the header promises " +
           std::to_string(layout.bytes) + " bytes of voxel data, the stream holds " + std::to_string(held);
  }
  return std::string();
}

std::string CompressedStreamProblem(const VoxelDataLayout & layout)
{
  return CompressedStreamProblem(layout, ReadCompressedStream(layout.dataFile, layout.start, layout.streamBytes));
}

/** Reads `layout.bytes` bytes of raw voxel data from `layout.start` into `values`. */
std::string ReadRawData(const VoxelDataLayout & layout, VoxelValueAssembler & values)
{
  std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(layout.dataFile.c_str(), "rb"), &std::fclose);
  if (!file || fseeko(file.get(), static_cast<off_t>(layout.start), SEEK_SET) != 0)
  {
    return "its voxel data cannot be read";
  }
  std::vector<unsigned char> piece(1 << 18);
  while (!values.Complete())
  {
    const std::uint64_t left = layout.bytes - values.Taken();
    const std::size_t got = std::fread(piece.data(), 1,
                                       static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size())), file.get());
    if (got == 0)
    {
      return "it ends before its voxel data does: the header promises " + std::to_string(layout.bytes) +
             " bytes of voxel data from byte " + std::to_string(layout.start) + ", the file holds " +
             std::to_string(values.Taken());
    }
    values.Take(piece.data(), got);
  }
  return std::string();
}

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

std::string CheckImageFile(const std::string &)
{
  return std::string();
}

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
  const std::string problem = check.get();
  if (failure)
  {
    std::rethrow_exception(failure);
  }
  return problem;
}

bool ReadVoxelData(const itk::ImageIOBase & io, const VoxelValues & values, std::string & problem)
{
  const VoxelDataLayout layout = LayoutOf(io);
  if (!layout.known || !layout.plainValues || !layout.headerProblem.empty() || io.GetNumberOfComponents() != 1 ||
      layout.valueBytes != io.GetComponentSize() || layout.bytes != static_cast<std::uint64_t>(io.GetImageSizeInBytes()) ||
      (layout.encoding != VoxelDataLayout::Encoding::Raw && layout.encoding != VoxelDataLayout::Encoding::Deflate))
  {
    return false;
  }
  if (layout.encoding == VoxelDataLayout::Encoding::Raw)
  {
    VoxelValueAssembler assembler(0, layout.bytes, layout.valueBytes, layout.swapBytes, values);
    problem = ReadRawData(layout, assembler);
    return true;
  }
  VoxelValueAssembler assembler(layout.skip, layout.bytes, layout.valueBytes, layout.swapBytes, values);
  const StreamReading reading = ReadCompressedStream(layout.dataFile, layout.start, layout.streamBytes,
                                                     [&assembler](const unsigned char * bytes, std::size_t count) {
                                                       assembler.Take(bytes, count);
                                                     });
  problem = CompressedStreamProblem(layout, reading);
  return true;
}

} // namespace tarvic
