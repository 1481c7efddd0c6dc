#ifndef tarvicNifti1ImageIO_h
#define tarvicNifti1ImageIO_h

#include <itkNiftiImageIO.h>

namespace tarvic
{

/** ITK's reader of NIfTI-1 and Analyze files, with the format's rule for a scaling slope of 0: no
 *  scaling at all, the intercept unused, the values read as stored (ITK reads a slope of 0 as 1 and
 *  adds the intercept). Everything else is ITK's reading. */
class Nifti1ImageIO : public itk::NiftiImageIO
{
public:
  ITK_DISALLOW_COPY_AND_MOVE(Nifti1ImageIO);

  using Self = Nifti1ImageIO;
  using Superclass = itk::NiftiImageIO;
  using Pointer = itk::SmartPointer<Self>;

  itkNewMacro(Self);
  itkTypeMacro(Nifti1ImageIO, NiftiImageIO);

  void ReadImageInformation() override;

protected:
  Nifti1ImageIO() = default;
  ~Nifti1ImageIO() override = default;
};

} // namespace tarvic

#endif
