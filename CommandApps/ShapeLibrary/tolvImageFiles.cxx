/*
 * Opens image files behind a chain of checks and reads one value of an image into a mask.
 * OpenImageFile yields an image IO only when the file, its geometry and its grid pass;
 * ReadValueMask starts from that IO, picks the code for the stored pixel type, and fills the mask
 * block by block as the voxels arrive. Failures travel as a text in the reason argument, where
 * empty means success.
 */
#include "tolvImageFiles.h"
#include "tolvDicomLibraryGeometry.h"
#include "tolvImageGeometry.h"
#include "tolvInputFileProblem.h"
#include "tolvStoredValues.h"

#include "tarvicImageFileRead.h"

#include <algorithm>
#include <sstream>

namespace tolv
{
namespace
{

std::string Sizes(const itk::ImageIOBase & io)
{
  std::ostringstream text;
  for (unsigned d = 0; d < io.GetNumberOfDimensions(); ++d)
  {
    text << (d ? " x " : "") << io.GetDimensions(d);
  }
  return text.str();
}

/** Why the grid of `io` is not what `need` asks, or an empty text. */
std::string GridProblem(const itk::ImageIOBase & io, ImageGridNeed need)
{
  const unsigned dimensions = io.GetNumberOfDimensions();
  if (dimensions < 3)
  {
    return "it is a " + std::to_string(dimensions) + "-D image (" + Sizes(io) + "); a 3-D image is needed";
  }
  // Extra dimensions of size 1 do no harm: 64 x 64 x 30 x 1 passes, 64 x 64 x 30 x 5 is refused.
  for (unsigned d = 3; d < dimensions; ++d)
  {
    if (io.GetDimensions(d) > 1)
    {
      return "it has more than three dimensions (" + Sizes(io) + "), and no volume of it is chosen";
    }
  }
  if (need == ImageGridNeed::SolidVolume)
  {
    for (unsigned d = 0; d < 3; ++d)
    {
      if (io.GetDimensions(d) < 2)
      {
        // Indexing the literal turns the axis number into its letter, so d = 2 names the z axis.
        return std::string("it holds a single voxel along its ") + "xyz"[d] + " axis (" + Sizes(io) +
               "); at least two voxels along every axis are needed";
      }
    }
  }
  return std::string();
}

} // namespace

itk::ImageIOBase::Pointer OpenImageFile(const std::string & fileName, ImageGridNeed need, std::string & reason)
{
  reason = InputFileProblem(fileName);
  if (!reason.empty())
  {
    return nullptr;
  }
  const itk::ImageIOBase::Pointer io = tarvic::OpenImageFile(fileName, tarvic::FileOrigin::OwnDisk, reason);
  if (!io)
  {
    return nullptr;
  }
  // The programs measure on the DICOM library's geometry: it must be the one the file's attributes give.
  reason = DicomLibraryGeometryProblem(fileName, *io);
  // From here each check runs only while the reason is still empty, so the first problem found is
  // the one reported and later checks cannot overwrite it.
  if (reason.empty() && io->GetNumberOfComponents() != 1)
  {
    reason = "it holds " + std::to_string(io->GetNumberOfComponents()) + " values per voxel; one is needed";
  }
  if (reason.empty())
  {
    reason = ImageGeometryProblem(*io);
  }
  if (reason.empty())
  {
    reason = GridProblem(*io, need);
  }
  return reason.empty() ? io : nullptr;
}

bool ReadImageVoxels(const itk::ImageIOBase & io, const std::function<void()> & read, std::string & reason)
{
  reason = tarvic::ReadImageVoxels(io, read);
  return reason.empty();
}

template <typename TImage>
bool ReadValueMask(const std::string & fileName, ImageGridNeed need, typename TImage::PixelType objectValue,
                   typename TImage::Pointer & image, std::string & reason)
{
  const itk::ImageIOBase::Pointer io = OpenImageFile(fileName, need, reason);
  if (!io)
  {
    return false;
  }
  using PixelType = typename TImage::PixelType;
  const double value = static_cast<double>(objectValue);
  const PixelType inside = objectValue;
  // The background must differ from the object value, or a search for 0 would mark every voxel as
  // inside.
  const PixelType outside = objectValue == 0 ? PixelType(1) : PixelType(0);
  const auto mask = TImage::New();
  PixelType * out = nullptr;
  std::size_t left = 0;
  // The argument only carries the stored type; its value is not used.
  const bool read = VisitStoredType(*io, [&](auto type) {
    using TStored = decltype(type);
    const StoredValue<TStored> wanted(value);
    ValueSurvey<TStored> survey;
    // Must run before the first block is taken: until then the write position is null and the room
    // left is 0.
    const auto start = [&](const itk::ImageBase<3> & information) {
      mask->CopyInformation(&information);
      mask->SetRegions(information.GetLargestPossibleRegion());
      mask->Allocate();
      out = mask->GetBufferPointer();
      left = mask->GetBufferedRegion().GetNumberOfPixels();
    };
    const auto take = [&](const TStored * __restrict in, std::size_t count) {
      // Keeps the writes inside the mask's buffer, even if more voxels are delivered than it
      // holds.
      count = std::min(count, left);
      survey.Take(in, count);
      PixelType * __restrict marks = out;
      const TStored stored = wanted.value;
      for (std::size_t i = 0; i < count; ++i)
      {
        // When the wanted value cannot be held by the stored type, no voxel matches and the whole
        // mask becomes background.
        marks[i] = wanted.storable && in[i] == stored ? inside : outside;
      }
      // The next block continues where this one ended, so blocks must arrive in buffer order.
      out += count;
      left -= count;
    };
    if (!ReadStoredValues<TStored>(io, fileName, start, take, reason))
    {
      return false;
    }
    // Asked after the last block, because a fraction in any voxel taken refuses the whole image,
    // even when the wanted value was found.
    reason = survey.FractionProblem();
    return reason.empty();
  });
  if (read)
  {
    // The caller's image is replaced only on success; after a failure it still holds what it held
    // before.
    image = mask;
  }
  return read;
}

template bool ReadValueMask<itk::Image<unsigned char, 3>>(const std::string &, ImageGridNeed, unsigned char,
                                                          itk::Image<unsigned char, 3>::Pointer &, std::string &);
template bool ReadValueMask<itk::Image<unsigned short, 3>>(const std::string &, ImageGridNeed, unsigned short,
                                                           itk::Image<unsigned short, 3>::Pointer &, std::string &);

} // namespace tolv
