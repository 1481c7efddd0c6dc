#ifndef tarvicNifti2ImageIO_h
#define tarvicNifti2ImageIO_h

#include <itkImageIOBase.h>

namespace tarvic
{

/** Our own reader of NIfTI-2 files (.nii, .nii.gz, and .hdr with .img), which ITK's NIfTI reader
 *  does not read, as the format says and nibabel reads them:
 *  - voxels of 8 to 64 bits, integer or real, RGB, RGBA or complex, in either byte order, raw or
 *    gzip-compressed (the stream read to its end and its trailer checked);
 *  - values scaled by scl_slope and scl_inter unless the slope is 0, or 1 with no intercept
 *    (scaled values become single precision, or stay double), as ITK scales NIfTI-1 values;
 *  - world geometry from the affine transform (sform) where its code is set and it is a rotation
 *    and a voxel spacing, else from the quaternion (qform) where its code is set, else nibabel's
 *    base transform (x flipped, the centre of the grid at 0); turned from the format's RAS into
 *    ITK's LPS coordinates;
 *  - up to four dimensions (further axes of one voxel each are dropped).
 *  The header is checked before it is read (tarvic::CheckImageHeader); what does not pass throws
 *  an itk::ExceptionObject with the reason. Reads whole images only; writes nothing. */
class Nifti2ImageIO : public itk::ImageIOBase
{
public:
  ITK_DISALLOW_COPY_AND_MOVE(Nifti2ImageIO);

  using Self = Nifti2ImageIO;
  using Superclass = itk::ImageIOBase;
  using Pointer = itk::SmartPointer<Self>;

  itkNewMacro(Self);
  itkTypeMacro(Nifti2ImageIO, ImageIOBase);

  /** Whether the file holds a NIfTI-2 header (sizeof_hdr 540, in either byte order). */
  bool CanReadFile(const char * path) override;
  bool SupportsDimension(unsigned long dimensions) override { return dimensions >= 1 && dimensions <= 4; }
  void ReadImageInformation() override;
  void Read(void * buffer) override;

  bool CanWriteFile(const char *) override { return false; }
  void WriteImageInformation() override {}
  void Write(const void * buffer) override;

protected:
  Nifti2ImageIO();
  ~Nifti2ImageIO() override = default;

private:
  int m_Datatype = 0;
  bool m_Scaled = false;
  double m_Slope = 1.0;
  double m_Intercept = 0.0;
};

} // namespace tarvic

#endif
