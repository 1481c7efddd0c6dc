/*
 * Reads masks and writes images for the averaging steps, turning each failure into a false return
 * and a message that names the file. Reading adds a check of the voxel spacing to the tolv mask
 * reader; writing hands a callback to a helper that supplies the temporary name.
 */
#include "MaskAveragerMaskFiles.h"

#include "tolvImageFiles.h"
#include "tolvOneLine.h"
#include "tolvPhysicalRange.h"
#include "tolvWriteThroughTemporary.h"

#include <itkImageFileWriter.h>

namespace maskaverager
{

template <typename TImage>
bool ReadObjectMask(const std::string & fileName, unsigned objectValue, typename TImage::Pointer & mask,
                    std::string & message)
{
  using MaskPixel = typename TImage::PixelType;
  // The object value is narrowed to the mask's pixel type, so for 8-bit masks the caller must keep
  // it at 255 or below: 300 would become 44.
  std::string reason;
  if (!tolv::ReadValueMask<TImage>(fileName, tolv::ImageGridNeed::SolidVolume, static_cast<MaskPixel>(objectValue), mask,
                                   reason))
  {
    message = "cannot read the mask " + Quoted(fileName) + ": " + reason;
    return false;
  }
  const std::string problem = tolv::SpacingProblem(mask->GetSpacing());
  if (!problem.empty())
  {
    message = "cannot use the mask " + Quoted(fileName) + ": " + problem;
    // The read has already filled `mask`, so it is dropped to keep a caller from going on with a
    // refused spacing.
    mask = nullptr;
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
      // ITK reports a failed write by throwing, whereas the helper expects a false result with the
      // reason in `why`.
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

// The templates are defined in this source file, so a further image type needs its own line here
// or its callers fail to link.
template bool ReadObjectMask<MaskImageType>(const std::string &, unsigned, MaskImageType::Pointer &, std::string &);
template bool WriteImage<MaskImageType>(const MaskImageType *, const std::string &, std::string &);
template bool WriteImage<LevelSetImageType>(const LevelSetImageType *, const std::string &, std::string &);

} // namespace maskaverager
