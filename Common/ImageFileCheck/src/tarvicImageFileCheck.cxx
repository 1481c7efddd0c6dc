/*
 * Turns an image file's header into a description of where its voxel data lie, and tests that
 * against the data files, the compressed stream and the geometry ITK reports. The format is chosen
 * by file name when only a path is given, and by the reader's class once ITK has picked one. The
 * checks answer with a problem text; an empty one means nothing was found, which is also the
 * answer for a format without a known layout. No state is kept between calls: the functions that
 * need the layout read it from the header anew.
 */
#include "tarvicImageFileCheck.h"

#include "tarvicCompressedStream.h"
#include "tarvicDataFilesFolder.h"
#include "tarvicDirectionCheck.h"
#include "tarvicTextVoxels.h"
#include "tarvicVoxelDataLayout.h"
#include "tarvicVoxelDataReading.h"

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

// Goes by the reader's class name, so a reader under a new name counts as Other, and the layout
// checks pass its files over, until it is added here.
ImageFormat FormatOfReader(const itk::ImageIOBase & io)
{
  const char * reader = io.GetNameOfClass();
  // ITK's reader, or ours: of NIfTI-1 files with its scaling rule, and of NIfTI-2 files.
  if (std::strcmp(reader, "NiftiImageIO") == 0 || std::strcmp(reader, "Nifti1ImageIO") == 0 ||
      std::strcmp(reader, "Nifti2ImageIO") == 0)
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
  // Lower case lets "SCAN.NII.GZ" match ".nii.gz". The lambda takes unsigned char because tolower
  // is undefined for negative char values, which non-ASCII names can hold.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto endsWith = [&name](const char * end) {
    const std::size_t length = std::strlen(end);
    // The length test comes first: for a name shorter than the ending, the subtraction would wrap
    // around and compare would throw.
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
    // Each piece gets an equal share: 600 bytes over 3 files make 200 each. The division drops a
    // remainder, so HeaderProblem refuses uneven totals before it calls Pieces.
    piece.bytes = layout.bytes / layout.pieceFiles.size();
    pieces.push_back(piece);
  }
  return pieces;
}

/** Whether the header is usable, names only the data files its origin allows, and the voxel data
 *  it promises can lie in its files. */
std::string HeaderProblem(const VoxelDataLayout & layout, FileOrigin origin)
{
  // Comes first because a layout with a header problem may be filled in only partly, as the
  // MetaImage one is when its reading stops early.
  if (!layout.headerProblem.empty())
  {
    return layout.headerProblem;
  }
  if (origin == FileOrigin::Archive)
  {
    const std::string outside = DataFilesOutsideFolderProblem(layout);
    if (!outside.empty())
    {
      return outside;
    }
  }
  // For example, 1000 bytes over 3 files leave a remainder of 1 and are refused; an empty list is
  // tested first, as it would divide by zero.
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

// Checks the pieces in order and stops at the first damaged one, so later files are not
// decompressed once a problem is known.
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

std::string CheckImageFile(const std::string & path, FileOrigin origin)
{
  const VoxelDataLayout layout = LayoutOf(FormatOfName(path), path);
  if (!layout.known)
  {
    return std::string();
  }
  const std::string problem = HeaderProblem(layout, origin);
  // Decompressing is the costly part, so it is left for headers that passed. Here the encoding
  // alone decides; `checkStream` matters only when voxels are read through ReadVoxelsChecked.
  if (!problem.empty() || layout.encoding != VoxelDataLayout::Encoding::Deflate)
  {
    return problem;
  }
  return CompressedStreamProblem(layout);
}

// Looks at the header and the data files' sizes, but does not check a compressed stream;
// ReadVoxelsChecked does that while the voxels are read.
std::string CheckImageHeader(const itk::ImageIOBase & io, FileOrigin origin)
{
  const VoxelDataLayout layout = LayoutOf(io);
  return layout.known ? HeaderProblem(layout, origin) : std::string();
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
  // `finite` is still true here, since a bad origin has already returned.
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
    // Keeps the first three components of the first three axes, so a 4-D image is judged by its
    // spatial 3 x 3 part. A 2-D image adds no axes and skips the test for orthonormal directions
    // below.
    if (axis < 3 && direction.size() >= 3)
    {
      axes.emplace_back(direction.begin(), direction.begin() + 3);
    }
  }
  // The headers of these formats are held to DirectionTolerance; what ITK made of a header that
  // passed strays by about as much, measured its way. Anything farther is a header read otherwise
  // than checked, and is not handed to the numerics.
  const double tolerance = 10 * DirectionTolerance;
  // Written as a negated <= so that a deviation of NaN is refused too; a plain > would let it
  // pass.
  if (FormatOfReader(io) != ImageFormat::Other && axes.size() == 3 && !(OrthonormalDeviation(axes) <= tolerance))
  {
    std::ostringstream text;
    text << "its orientation is no rotation: its axes' directions are not orthonormal (they stray by "
         << OrthonormalDeviation(axes) << "; at most " << tolerance << " is read)";
    return text.str();
  }
  return std::string();
}

// Runs `readVoxels` and returns what is wrong with the compressed stream. Exceptions of
// `readVoxels` pass through to the caller. Unless the layout asks for `checkFirst`, the voxels
// have already been read when a problem comes back, so the caller must not use them without
// looking at the result.
std::string ReadVoxelsChecked(const itk::ImageIOBase & io, const std::function<void()> & readVoxels)
{
  const VoxelDataLayout layout = LayoutOf(io);
  // Our own reader of NIfTI-2 files decompresses the stream to its end and checks it as it reads.
  if (!layout.known || !layout.checkStream || std::strcmp(io.GetNameOfClass(), "Nifti2ImageIO") == 0)
  {
    readVoxels();
    return std::string();
  }
  if (layout.checkFirst)
  {
    // A damaged stream means `readVoxels` is never called, so the caller's buffer stays unfilled.
    const std::string problem = CompressedStreamProblem(layout);
    if (problem.empty())
    {
      readVoxels();
    }
    return problem;
  }
  // The check runs beside the reading, so the file is decompressed twice but in parallel. Without
  // launch::async it could be deferred until get(), one after the other. The thread holds its own
  // copy of the layout.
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
  // A failed read outranks the check's finding, which is dropped. An exception thrown by the check
  // itself leaves through get() above instead.
  if (failure)
  {
    std::rethrow_exception(failure);
  }
  return problem;
}

// Returns false, with `problem` untouched, when the layout is not one it reads directly, and the
// caller has to read another way. True means it took the job, and `problem` then tells whether
// that failed.
bool ReadVoxelData(const itk::ImageIOBase & io, const VoxelValues & values, std::string & problem)
{
  const VoxelDataLayout layout = LayoutOf(io);
  // The layout must agree with what ITK will hold: 10 x 10 x 10 voxels of 2 bytes must give 2000
  // bytes on both sides. Several data files, several components or text voxels are declined.
  if (!layout.known || !layout.plainValues || !layout.headerProblem.empty() || !layout.pieceFiles.empty() ||
      io.GetNumberOfComponents() != 1 || layout.valueBytes != io.GetComponentSize() ||
      layout.bytes != static_cast<std::uint64_t>(io.GetImageSizeInBytes()) ||
      (layout.encoding != VoxelDataLayout::Encoding::Raw && layout.encoding != VoxelDataLayout::Encoding::Deflate))
  {
    return false;
  }
  problem = ReadLaidOutValues(layout, values);
  return true;
}

} // namespace tarvic
