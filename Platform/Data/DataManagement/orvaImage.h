#ifndef orvaImage_h
#define orvaImage_h

#include "orvaBaseData.h"
#include "orvaPixelType.h"

#include <itkObjectFactory.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace orva
{

/** A 2-D, 3-D or 3-D+t image of any pixel type (see PixelType), with its geometry (origin, spacing
 *  and direction cosines, shared by all time steps). The pixels are held in one buffer, x fastest,
 *  then y, z and time, each pixel's components side by side, exactly as ITK lays out an image.
 *
 *  A 2-D image is a volume of one slice: its geometry is 3-D (z spacing 1, z direction the third
 *  axis) and GetDimension() answers 2 so that writers keep it 2-D. The ITK side of an image is
 *  reached through CastToItkImage and ImportItkImage (orvaImageCast.h). */
/** Allocates without clearing: a vector's resize leaves the new elements as they come. */
template <typename T>
struct UnclearedAllocator : std::allocator<T>
{
  UnclearedAllocator() = default;
  template <typename U>
  UnclearedAllocator(const UnclearedAllocator<U> &) noexcept
  {
  }
  template <typename U>
  struct rebind
  {
    using other = UnclearedAllocator<U>;
  };
  template <typename U>
  void construct(U * p)
  {
    ::new (static_cast<void *>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U * p, Args &&... args)
  {
    ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
  }
};

class Image : public BaseData
{
public:
  using Self = Image;
  using Superclass = BaseData;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkNewMacro(Self);
  itkTypeMacro(Image, BaseData);

  /** Makes this an image of `dimension` (1 to 4) with the sizes `sizes[0..dimension)` (a fourth
   *  dimension counts time steps), every pixel zero, and a geometry of unit spacing at the origin.
   *  Throws orva::Exception for a dimension outside 1 to 4 or a size of 0. */
  void Initialize(const PixelType & type, unsigned int dimension, const unsigned int * sizes);
  /** As Initialize, but leaves the buffer's bytes as they come, for a reader that writes every
   *  pixel (a volume of 500 MB is then written once, not cleared first). */
  void InitializeForFilling(const PixelType & type, unsigned int dimension, const unsigned int * sizes);

  /** Whether Initialize has run. */
  bool IsInitialized() const { return m_Dimension != 0; }

  const PixelType & GetPixelType() const { return m_PixelType; }
  /** 2 for a single slice that came from (or goes to) 2-D, 3 for a volume, 4 for a volume series;
   *  0 before Initialize. */
  unsigned int GetDimension() const { return m_Dimension; }
  /** Size along axis i (0 x, 1 y, 2 z, 3 time); 1 for axes the image does not have. */
  unsigned int GetDimension(unsigned int i) const { return i < 4 ? m_Sizes[i] : 1; }
  const unsigned int * GetDimensions() const { return m_Sizes.data(); }
  unsigned int GetTimeSteps() const override { return m_Sizes[3]; }

  /** Pixels of one time step, and bytes of one time step. */
  std::size_t GetPixelsPerVolume() const;
  std::size_t GetVolumeSizeInBytes() const { return this->GetPixelsPerVolume() * m_PixelType.GetBytesPerPixel(); }

  /** The whole buffer (null before Initialize). */
  void * GetData() { return m_Buffer.empty() ? nullptr : m_Buffer.data(); }
  const void * GetData() const { return m_Buffer.empty() ? nullptr : m_Buffer.data(); }
  /** The buffer of one time step (null for a step the image does not have). */
  void * GetVolumeData(unsigned int t = 0);
  const void * GetVolumeData(unsigned int t = 0) const;

  /** Copies one time step's pixels from `data`, which must hold GetVolumeSizeInBytes() bytes. */
  void SetVolume(const void * data, unsigned int t = 0);

  /** One component of the pixel at (x, y, z) of time step t, as a double. Throws for an index
   *  outside the image. */
  double GetPixelValue(unsigned int x, unsigned int y, unsigned int z, unsigned int t = 0, unsigned int component = 0) const;

  bool IsEmptyTimeStep(unsigned int t) const override { return t >= m_Sizes[3] || m_Buffer.empty(); }

  /** Drops the pixels; the image is uninitialised again. */
  void Initialize() override;

protected:
  Image() = default;
  ~Image() override = default;
  itk::LightObject::Pointer InternalClone() const override;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

private:
  PixelType m_PixelType;
  unsigned int m_Dimension = 0;
  std::array<unsigned int, 4> m_Sizes{ { 1, 1, 1, 1 } };
  void Allocate(const PixelType & type, unsigned int dimension, const unsigned int * sizes, bool clear);

  std::vector<unsigned char, UnclearedAllocator<unsigned char>> m_Buffer;
};

} // namespace orva

#endif
