#include "tarvicImageFileCheck.h"

#include "tarvicCompressedStream.h"
#include "tarvicDirectionCheck.h"
#include "tarvicTextVoxels.h"
#include "tarvicVoxelDataLayout.h"

#include <itkImageIOBase.h>

#include <algorithm>
#include <cctype>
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

using namespace imagecheck;

namespace
{

enum class ImageFormat
{
  Other,
  Nifti,
  Nrrd,
  MetaImage
};

ImageFormat FormatOfReader(const itk::ImageIOBase & io)
{
  const char * reader = io.GetNameOfClass();
  if (std::strcmp(reader, "NiftiImageIO") == 0)
  {
    return ImageFormat::Nifti;
  }
  if (std::strcmp(reader, "NrrdImageIO") == 0)
  {
    return ImageFormat::Nrrd;
  }
  if (std::strcmp(reader, "MetaImageIO") == 0)
  {
    return ImageFormat::MetaImage;
  }
  return ImageFormat::Other;
}

/** The format of a file by its name, as the image readers choose theirs. */
ImageFormat FormatOfName(const std::string & path)
{
  std::string name = path;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto endsWith = [&name](const char * end) {
    const std::size_t length = std::strlen(end);
    return name.size() >= length && name.compare(name.size() - length, length, end) == 0;
  };
  for (const char * end : { ".nii", ".nii.gz", ".hdr", ".hdr.gz", ".img", ".img.gz" })
  {
    if (endsWith(end))
    {
      return ImageFormat::Nifti;
    }
  }
  if (endsWith(".nrrd") || endsWith(".nhdr"))
  {
    return ImageFormat::Nrrd;
  }
  if (endsWith(".mha") || endsWith(".mhd"))
  {
    return ImageFormat::MetaImage;
  }
  return ImageFormat::Other;
}

VoxelDataLayout LayoutOf(ImageFormat format, const std::string & path)
{
  switch (format)
  {
    case ImageFormat::Nifti:
      return ReadNiftiLayout(path);
    case ImageFormat::Nrrd:
      return ReadNrrdLayout(path);
    case ImageFormat::MetaImage:
      return ReadMetaImageLayout(path);
    case ImageFormat::Other:
      break;
  }
  return VoxelDataLayout();
}

VoxelDataLayout LayoutOf(const itk::ImageIOBase & io)
{
  return LayoutOf(FormatOfReader(io), io.GetFileName());
}

/** The layout of each file of voxel data: the one file, or each of several pieces. */
std::vector<VoxelDataLayout> Pieces(const VoxelDataLayout & layout)
{
  if (layout.pieceFiles.empty())
  {
    return { layout };
  }
  std::vector<VoxelDataLayout> pieces;
  for (const std::string & file : layout.pieceFiles)
  {
    VoxelDataLayout piece = layout;
    piece.pieceFiles.clear();
    piece.dataFile = file;
    piece.bytes = layout.bytes / layout.pieceFiles.size();
    pieces.push_back(piece);
  }
  return pieces;
}

/** Whether the header is usable and the voxel data it promises can lie in its files. */
std::string HeaderProblem(const VoxelDataLayout & layout)
{
  if (!layout.headerProblem.empty())
  {
    return layout.headerProblem;
  }
  if (!layout.pieceFiles.empty() && layout.bytes % layout.pieceFiles.size() != 0)
  {
    return "its " + std::to_string(layout.bytes) + " bytes of voxel data do not split evenly over its " +
           std::to_string(layout.pieceFiles.size()) + " data files";
  }
  for (const VoxelDataLayout & piece : Pieces(layout))
  {
    std::string problem = VoxelDataSizeProblem(piece);
    if (problem.empty() && piece.encoding == VoxelDataLayout::Encoding::Text)
    {
      problem = TextVoxelProblem(piece);
    }
    if (!problem.empty())
    {
      return problem;
    }
  }
  return std::string();
}

std::string CompressedStreamProblem(const VoxelDataLayout & layout, const StreamReading & reading)
{
  const std::string where = layout.dataFile == layout.headerFile ? "" : "its data file \"" + layout.dataFile + "\": ";
  const std::string place = "byte " + std::to_string(layout.start + reading.consumed) + ": ";
  if (!reading.damage.empty())
  {
    return where + place + "its compressed voxel data is damaged (" + reading.damage + ")";
  }
  const std::uint64_t wanted = layout.skip + layout.bytes;
  if (reading.decoded < wanted)
  {
    const std::uint64_t held = reading.decoded > layout.skip ? reading.decoded - layout.skip : 0;
    return where + "its compressed stream ends before its voxel data does: the header promises " +
           std::to_string(layout.bytes) + " bytes of voxel data, the stream holds " + std::to_string(held);
  }
  if (!reading.ended)
  {
    return where + place + "its compressed stream ends before its " +
           (reading.gzip ? "gzip trailer (CRC32 and length)" : "zlib trailer (Adler-32 check sum)") + " is complete";
  }
  return std::string();
}

std::string CompressedStreamProblem(const VoxelDataLayout & layout)
{
  for (const VoxelDataLayout & piece : Pieces(layout))
  {
    const std::string problem = CompressedStreamProblem(piece, ReadCompressedStream(piece.dataFile, piece.start,
                                                                                    piece.streamBytes));
    if (!problem.empty())
    {
      return problem;
    }
  }
  return std::string();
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

std::string CheckImageFile(const std::string & path)
{
  const VoxelDataLayout layout = LayoutOf(FormatOfName(path), path);
  if (!layout.known)
  {
    return std::string();
  }
  const std::string problem = HeaderProblem(layout);
  if (!problem.empty() || layout.encoding != VoxelDataLayout::Encoding::Deflate)
  {
    return problem;
  }
  return CompressedStreamProblem(layout);
}

std::string CheckImageHeader(const itk::ImageIOBase & io)
{
  const VoxelDataLayout layout = LayoutOf(io);
  return layout.known ? HeaderProblem(layout) : std::string();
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
  std::vector<std::vector<double>> axes;
  for (unsigned axis = 0; axis < dimensions; ++axis)
  {
    const std::vector<double> direction = io.GetDirection(axis);
    for (const double value : direction)
    {
      if (!std::isfinite(value))
      {
        return "its orientation holds a value that is not finite";
      }
    }
    if (axis < 3 && direction.size() >= 3)
    {
      axes.emplace_back(direction.begin(), direction.begin() + 3);
    }
  }
  // The headers of these formats are held to DirectionTolerance; what ITK made of a header that
  // passed strays by about as much, measured its way. Anything farther is a header read otherwise
  // than checked, and is not handed to the numerics.
  const double tolerance = 10 * DirectionTolerance;
  if (FormatOfReader(io) != ImageFormat::Other && axes.size() == 3 && !(OrthonormalDeviation(axes) <= tolerance))
  {
    std::ostringstream text;
    text << "its orientation is no rotation: its axes' directions are not orthonormal (they stray by "
         << OrthonormalDeviation(axes) << "; at most " << tolerance << " is read)";
    return text.str();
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
  if (layout.checkFirst)
  {
    const std::string problem = CompressedStreamProblem(layout);
    if (problem.empty())
    {
      readVoxels();
    }
    return problem;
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
  if (!layout.known || !layout.plainValues || !layout.headerProblem.empty() || !layout.pieceFiles.empty() ||
      io.GetNumberOfComponents() != 1 || layout.valueBytes != io.GetComponentSize() ||
      layout.bytes != static_cast<std::uint64_t>(io.GetImageSizeInBytes()) ||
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
