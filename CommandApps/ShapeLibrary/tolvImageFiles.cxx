#include "tolvImageFiles.h"
#include "tolvInputFileProblem.h"
#include "tolvOneLine.h"

#include "tarvicImageFileCheck.h"

#include <itkImageFileReader.h>
#include <itkImageIOFactory.h>

#include <algorithm>
#include <limits>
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
        return std::string("it holds a single voxel along its ") + "xyz"[d] + " axis (" + Sizes(io) +
               "); a surface of its object needs at least two voxels along every axis";
      }
    }
  }
  return std::string();
}

/** Sets `out` to `object` where `in` holds it and to `background` elsewhere, comparing in the
 *  stored type: a value the stored type cannot hold exactly is held by no voxel. */
template <typename TPixel, typename TStored>
void KeepValue(const TStored * __restrict in, TPixel * __restrict out, std::size_t count, TPixel object,
               TPixel background)
{
  const double wanted = static_cast<double>(object);
  const bool storable = wanted >= static_cast<double>(std::numeric_limits<TStored>::lowest()) &&
                        wanted <= static_cast<double>(std::numeric_limits<TStored>::max()) &&
                        static_cast<double>(static_cast<TStored>(wanted)) == wanted;
  if (!storable)
  {
    std::fill(out, out + count, background);
    return;
  }
  const TStored stored = static_cast<TStored>(wanted);
  for (std::size_t i = 0; i < count; ++i)
  {
    out[i] = in[i] == stored ? object : background;
  }
}

template <typename TImage, typename TStored>
typename TImage::Pointer ReadAs(itk::ImageIOBase * io, const std::string & fileName,
                                typename TImage::PixelType objectValue, std::string & reason)
{
  using StoredImageType = itk::Image<TStored, 3>;
  auto reader = itk::ImageFileReader<StoredImageType>::New();
  reader->SetImageIO(io);
  reader->SetFileName(fileName);
  if (!ReadImageVoxels(*io, [&reader] { reader->Update(); }, reason))
  {
    return nullptr;
  }
  const StoredImageType * stored = reader->GetOutput();

  auto image = TImage::New();
  image->CopyInformation(stored);
  image->SetRegions(stored->GetLargestPossibleRegion());
  image->Allocate();
  using PixelType = typename TImage::PixelType;
  KeepValue<PixelType, TStored>(stored->GetBufferPointer(), image->GetBufferPointer(),
                                stored->GetBufferedRegion().GetNumberOfPixels(), objectValue,
                                objectValue == 0 ? PixelType(1) : PixelType(0));
  return image;
}

template <typename TImage>
typename TImage::Pointer ReadByComponentType(itk::ImageIOBase * io, const std::string & fileName,
                                             typename TImage::PixelType objectValue, std::string & reason)
{
  using Component = itk::IOComponentEnum;
  switch (io->GetComponentType())
  {
    case Component::UCHAR:
      return ReadAs<TImage, unsigned char>(io, fileName, objectValue, reason);
    case Component::CHAR:
      return ReadAs<TImage, signed char>(io, fileName, objectValue, reason);
    case Component::USHORT:
      return ReadAs<TImage, unsigned short>(io, fileName, objectValue, reason);
    case Component::SHORT:
      return ReadAs<TImage, short>(io, fileName, objectValue, reason);
    case Component::UINT:
      return ReadAs<TImage, unsigned int>(io, fileName, objectValue, reason);
    case Component::INT:
      return ReadAs<TImage, int>(io, fileName, objectValue, reason);
    case Component::ULONG:
    case Component::ULONGLONG:
      return ReadAs<TImage, unsigned long long>(io, fileName, objectValue, reason);
    case Component::LONG:
    case Component::LONGLONG:
      return ReadAs<TImage, long long>(io, fileName, objectValue, reason);
    case Component::FLOAT:
      return ReadAs<TImage, float>(io, fileName, objectValue, reason);
    default:
      return ReadAs<TImage, double>(io, fileName, objectValue, reason);
  }
}

} // namespace

itk::ImageIOBase::Pointer OpenImageFile(const std::string & fileName, ImageGridNeed need, std::string & reason)
{
  reason = InputFileProblem(fileName);
  if (!reason.empty())
  {
    return nullptr;
  }
  itk::ImageIOBase::Pointer io = itk::ImageIOFactory::CreateImageIO(fileName.c_str(), itk::IOFileModeEnum::ReadMode);
  if (!io)
  {
    reason = "no image reader recognises the file";
    return nullptr;
  }
  try
  {
    io->SetFileName(fileName);
    reason = tarvic::CheckImageHeader(*io);
    if (!reason.empty())
    {
      return nullptr;
    }
    io->ReadImageInformation();
  }
  catch (const itk::ExceptionObject & e)
  {
    reason = OneLine(e.GetDescription());
    return nullptr;
  }
  reason = tarvic::CheckImageGeometry(*io);
  if (reason.empty() && io->GetNumberOfComponents() != 1)
  {
    reason = "it holds " + std::to_string(io->GetNumberOfComponents()) + " values per voxel; one is needed";
  }
  if (reason.empty())
  {
    reason = GridProblem(*io, need);
  }
  return reason.empty() ? io : nullptr;
}

bool ReadImageVoxels(const itk::ImageIOBase & io, const std::function<void()> & read, std::string & reason)
{
  try
  {
    reason = tarvic::ReadVoxelsChecked(io, read);
  }
  catch (const itk::ExceptionObject & e)
  {
    reason = OneLine(e.GetDescription());
  }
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
  const typename TImage::Pointer read = ReadByComponentType<TImage>(io, fileName, objectValue, reason);
  if (!read)
  {
    return false;
  }
  image = read;
  return true;
}

template bool ReadValueMask<itk::Image<unsigned char, 3>>(const std::string &, ImageGridNeed, unsigned char,
                                                           itk::Image<unsigned char, 3>::Pointer &, std::string &);
template bool ReadValueMask<itk::Image<unsigned short, 3>>(const std::string &, ImageGridNeed, unsigned short,
                                                            itk::Image<unsigned short, 3>::Pointer &, std::string &);

} // namespace tolv
