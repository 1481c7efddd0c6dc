#include "MaskAveragerMaskFiles.h"

#include "tolvOneLine.h"
#include "tolvWriteThroughTemporary.h"

#include <itkImageFileReader.h>
#include <itkImageFileWriter.h>
#include <itkImageIOFactory.h>

#include <filesystem>

namespace maskaverager
{
namespace
{

/** Reads the file in its own pixel type and keeps the object voxels: comparing as double is exact
 *  for every pixel type read here. */
template <typename TImage, typename TStored>
typename TImage::Pointer ReadAs(itk::ImageIOBase * io, const std::string & fileName, unsigned objectValue)
{
  using StoredImageType = itk::Image<TStored, 3>;
  auto reader = itk::ImageFileReader<StoredImageType>::New();
  reader->SetImageIO(io);
  reader->SetFileName(fileName);
  reader->Update();
  const StoredImageType * stored = reader->GetOutput();

  auto mask = TImage::New();
  mask->CopyInformation(stored);
  mask->SetRegions(stored->GetLargestPossibleRegion());
  mask->Allocate();
  using MaskPixel = typename TImage::PixelType;
  const MaskPixel object = static_cast<MaskPixel>(objectValue);
  const double wanted = static_cast<double>(objectValue);
  const TStored * in = stored->GetBufferPointer();
  MaskPixel * out = mask->GetBufferPointer();
  const std::size_t count = stored->GetBufferedRegion().GetNumberOfPixels();
  for (std::size_t i = 0; i < count; ++i)
  {
    out[i] = static_cast<double>(in[i]) == wanted ? object : MaskPixel(0);
  }
  return mask;
}

template <typename TImage>
typename TImage::Pointer ReadByComponentType(itk::ImageIOBase * io, const std::string & fileName,
                                             unsigned objectValue)
{
  using Component = itk::IOComponentEnum;
  switch (io->GetComponentType())
  {
    case Component::UCHAR:
      return ReadAs<TImage, unsigned char>(io, fileName, objectValue);
    case Component::CHAR:
      return ReadAs<TImage, signed char>(io, fileName, objectValue);
    case Component::USHORT:
      return ReadAs<TImage, unsigned short>(io, fileName, objectValue);
    case Component::SHORT:
      return ReadAs<TImage, short>(io, fileName, objectValue);
    case Component::UINT:
      return ReadAs<TImage, unsigned int>(io, fileName, objectValue);
    case Component::INT:
      return ReadAs<TImage, int>(io, fileName, objectValue);
    case Component::FLOAT:
      return ReadAs<TImage, float>(io, fileName, objectValue);
    default:
      return ReadAs<TImage, double>(io, fileName, objectValue);
  }
}

} // namespace

std::string Quoted(const std::string & path)
{
  return "\"" + path + "\"";
}

template <typename TImage>
bool ReadObjectMask(const std::string & fileName, unsigned objectValue, typename TImage::Pointer & mask,
                    std::string & message)
{
  const std::string what = "cannot read the mask " + Quoted(fileName) + ": ";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec))
  {
    message = what + "no such file";
    return false;
  }
  const itk::ImageIOBase::Pointer io =
    itk::ImageIOFactory::CreateImageIO(fileName.c_str(), itk::IOFileModeEnum::ReadMode);
  if (!io)
  {
    message = what + "no image reader recognises the file";
    return false;
  }
  try
  {
    io->SetFileName(fileName);
    io->ReadImageInformation();
    if (io->GetNumberOfComponents() != 1)
    {
      message = what + "it holds " + std::to_string(io->GetNumberOfComponents()) +
                " values per voxel; a mask holds one";
      return false;
    }
    mask = ReadByComponentType<TImage>(io, fileName, objectValue);
  }
  catch (const itk::ExceptionObject & e)
  {
    message = what + tolv::OneLine(e.GetDescription());
    return false;
  }
  return true;
}

template <typename TImage>
bool WriteImage(const TImage * image, const std::string & fileName, std::string & message)
{
  std::string reason;
  const bool written = tolv::WriteThroughTemporary(
    fileName,
    [image](const std::string & temporary, std::string & why) {
      auto writer = itk::ImageFileWriter<TImage>::New();
      writer->SetInput(image);
      writer->SetFileName(temporary);
      writer->UseCompressionOn();
      try
      {
        writer->Update();
      }
      catch (const itk::ExceptionObject & e)
      {
        why = tolv::OneLine(e.GetDescription());
        return false;
      }
      return true;
    },
    reason);
  if (!written)
  {
    message = "cannot write the image " + Quoted(fileName) + ": " + reason;
  }
  return written;
}

template bool ReadObjectMask<MaskImageType>(const std::string &, unsigned, MaskImageType::Pointer &, std::string &);
template bool WriteImage<MaskImageType>(const MaskImageType *, const std::string &, std::string &);
template bool WriteImage<LevelSetImageType>(const LevelSetImageType *, const std::string &, std::string &);

} // namespace maskaverager
