/*
 * Reads an image in the component type its file stores and converts it voxel by voxel to the pixel
 * type asked for. ReadScalarImage checks the file, finds an ITK reader for it and reads the
 * header; ReadByComponentType picks the stored type from that header, and ReadAs reads the voxels
 * and applies the caller's conversion. Problems with the file and ITK's exceptions end as a reason
 * text and a false result.
 */
#include "tolvReadScalarImage.h"
#include "tolvInputFileProblem.h"
#include "tolvOneLine.h"

#include <itkImageFileReader.h>
#include <itkImageIOFactory.h>

#include <limits>

namespace tolv
{
namespace
{

// Reading in the stored type first lets convert see the file's own value: a 300 in a 16-bit file
// reaches it as 300.0 even when the result has 8-bit pixels.
template <typename TImage, typename TStored>
typename TImage::Pointer ReadAs(itk::ImageIOBase * io, const std::string & fileName,
                                const std::function<typename TImage::PixelType(double)> & convert)
{
  using StoredImageType = itk::Image<TStored, 3>;
  auto reader = itk::ImageFileReader<StoredImageType>::New();
  // The reader uses the ImageIO already chosen instead of looking for one again.
  reader->SetImageIO(io);
  reader->SetFileName(fileName);
  reader->Update();
  const StoredImageType * stored = reader->GetOutput();

  auto image = TImage::New();
  // Spacing, origin and direction come from the stored image, so the result lies on the same grid.
  image->CopyInformation(stored);
  image->SetRegions(stored->GetLargestPossibleRegion());
  image->Allocate();
  const TStored * in = stored->GetBufferPointer();
  typename TImage::PixelType * out = image->GetBufferPointer();
  // Both buffers cover the same region in the same order, so one index serves both.
  const std::size_t count = stored->GetBufferedRegion().GetNumberOfPixels();
  for (std::size_t i = 0; i < count; ++i)
  {
    out[i] = convert(static_cast<double>(in[i]));
  }
  return image;
}

// The component type is known only once ReadImageInformation has run on io.
template <typename TImage>
typename TImage::Pointer ReadByComponentType(itk::ImageIOBase * io, const std::string & fileName,
                                             const std::function<typename TImage::PixelType(double)> & convert)
{
  using Component = itk::IOComponentEnum;
  switch (io->GetComponentType())
  {
    case Component::UCHAR:
      return ReadAs<TImage, unsigned char>(io, fileName, convert);
    case Component::CHAR:
      return ReadAs<TImage, signed char>(io, fileName, convert);
    case Component::USHORT:
      return ReadAs<TImage, unsigned short>(io, fileName, convert);
    case Component::SHORT:
      return ReadAs<TImage, short>(io, fileName, convert);
    case Component::UINT:
      return ReadAs<TImage, unsigned int>(io, fileName, convert);
    case Component::INT:
      return ReadAs<TImage, int>(io, fileName, convert);
    case Component::FLOAT:
      return ReadAs<TImage, float>(io, fileName, convert);
    // Doubles and 64-bit integers come here; integers beyond 53 bits may be rounded.
    default:
      return ReadAs<TImage, double>(io, fileName, convert);
  }
}

} // namespace

// On success reason is empty. On failure image keeps what it held, as it is assigned only after
// the whole read has succeeded.
template <typename TImage>
bool ReadScalarImage(const std::string & fileName,
                     const std::function<typename TImage::PixelType(double)> & convert,
                     typename TImage::Pointer & image, std::string & reason)
{
  reason = InputFileProblem(fileName);
  if (!reason.empty())
  {
    return false;
  }
  const itk::ImageIOBase::Pointer io =
    itk::ImageIOFactory::CreateImageIO(fileName.c_str(), itk::IOFileModeEnum::ReadMode);
  if (!io)
  {
    reason = "no image reader recognises the file";
    return false;
  }
  try
  {
    io->SetFileName(fileName);
    io->ReadImageInformation();
    // Tested on the header, before any voxel is read.
    if (io->GetNumberOfComponents() != 1)
    {
      reason = "it holds " + std::to_string(io->GetNumberOfComponents()) + " values per voxel; a mask holds one";
      return false;
    }
    image = ReadByComponentType<TImage>(io, fileName, convert);
  }
  catch (const itk::ExceptionObject & e)
  {
    // ITK descriptions can span several lines; reason is kept to one. Exceptions of other types
    // pass through to the caller.
    reason = OneLine(e.GetDescription());
    return false;
  }
  return true;
}

template <typename TPixel>
TPixel ConvertToPixel(double value)
{
  // The range is tested before the cast, since casting a real value that does not fit an integer
  // type is undefined. The upper bound is max + 1, exclusive, so that fractions above max still
  // truncate to it: for 8 bits 255.9 gives 255, while 256 gives 0. NaN fails both comparisons.
  const bool inRange = value >= static_cast<double>(std::numeric_limits<TPixel>::lowest()) &&
                       value < static_cast<double>(std::numeric_limits<TPixel>::max()) + 1.0;
  return inRange ? static_cast<TPixel>(value) : TPixel(0);
}

// The templates are defined in this source file, so each pixel type used elsewhere must be
// instantiated here; a new one without its line fails to link.
template bool ReadScalarImage<itk::Image<unsigned char, 3>>(const std::string &,
                                                             const std::function<unsigned char(double)> &,
                                                             itk::Image<unsigned char, 3>::Pointer &, std::string &);
template bool ReadScalarImage<itk::Image<unsigned short, 3>>(const std::string &,
                                                              const std::function<unsigned short(double)> &,
                                                              itk::Image<unsigned short, 3>::Pointer &,
                                                              std::string &);
template unsigned char ConvertToPixel<unsigned char>(double);
template unsigned short ConvertToPixel<unsigned short>(double);

} // namespace tolv
