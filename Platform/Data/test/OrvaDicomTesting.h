#ifndef OrvaDicomTesting_h
#define OrvaDicomTesting_h

#include <gdcmFragment.h>
#include <gdcmImage.h>
#include <gdcmSequenceOfFragments.h>
#include <itkGDCMImageIO.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orva::testing
{

/** A word of `bits` bits for pixel (x, y) of slice k of a DICOM fixture with `stored` bits stored:
 *  the extremes of the stored values in the first pixels (0, all bits set, the sign bit alone, all
 *  bits below it), garbage in every bit elsewhere, unused ones included (as overlays or other data
 *  leave them). */
inline std::uint32_t GarbageWord(unsigned int x, unsigned int y, unsigned int k, unsigned int bits, unsigned int stored)
{
  const std::uint32_t all = bits == 32 ? 0xffffffffu : (1u << bits) - 1;
  const std::uint32_t sign = 1u << (stored - 1);
  if (y == 0 && x < 4)
  {
    const std::uint32_t extremes[] = { 0u, all, sign, sign - 1 };
    return extremes[x];
  }
  std::uint32_t h = x * 2654435761u ^ (y + 1) * 2246822519u ^ (k + 7) * 3266489917u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return h & all;
}

/** One DICOM file's pixels as GDCM (ITK's GDCMImageIO) reads them, and their component type. */
struct GdcmSlice
{
  itk::IOComponentEnum component = itk::IOComponentEnum::UNKNOWNCOMPONENTTYPE;
  itk::IOPixelEnum pixel = itk::IOPixelEnum::UNKNOWNPIXELTYPE;
  std::vector<char> bytes;
};

inline GdcmSlice ReadWithGdcm(const std::filesystem::path & file)
{
  itk::GDCMImageIO::Pointer io = itk::GDCMImageIO::New();
  io->SetFileName(file.string());
  io->ReadImageInformation();
  GdcmSlice slice;
  slice.component = io->GetComponentType();
  slice.pixel = io->GetPixelType();
  slice.bytes.resize(io->GetImageSizeInBytes());
  io->Read(slice.bytes.data());
  return slice;
}

/** GDCM's decoding of one encapsulated frame: `image` tells its size, pixel format, photometric
 *  interpretation and transfer syntax; the frame becomes its one pixel data fragment. */
inline std::vector<unsigned char> DecodeFrameWithGdcm(gdcm::Image & image, const std::vector<unsigned char> & frame)
{
  gdcm::Fragment fragment;
  fragment.SetByteValue(reinterpret_cast<const char *>(frame.data()), static_cast<std::uint32_t>(frame.size()));
  gdcm::SmartPointer<gdcm::SequenceOfFragments> fragments = new gdcm::SequenceOfFragments;
  fragments->AddFragment(fragment);
  gdcm::DataElement pixelData(gdcm::Tag(0x7fe0, 0x0010));
  pixelData.SetValue(*fragments);
  pixelData.SetVLToUndefined();
  pixelData.SetVR(gdcm::VR::OB);
  image.SetDataElement(pixelData);
  std::vector<unsigned char> decoded(image.GetBufferLength());
  EXPECT_TRUE(image.GetBuffer(reinterpret_cast<char *>(decoded.data())));
  return decoded;
}

} // namespace orva::testing

#endif
