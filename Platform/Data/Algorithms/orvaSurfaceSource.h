#ifndef orvaSurfaceSource_h
#define orvaSurfaceSource_h

#include "orvaSurface.h"

#include <itkProcessObject.h>

namespace orva
{

/** Base of the filters that produce a surface. The output is made with the filter; asking the
 *  output for its polydata (Surface::GetVtkPolyData) while the filter exists brings it up to date. */
class SurfaceSource : public itk::ProcessObject
{
public:
  using Self = SurfaceSource;
  using Superclass = itk::ProcessObject;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(SurfaceSource, itk::ProcessObject);

  Surface * GetOutput();
  const Surface * GetOutput() const;

  using Superclass::MakeOutput;
  DataObjectPointer MakeOutput(DataObjectPointerArraySizeType index) override;

protected:
  SurfaceSource();
  ~SurfaceSource() override = default;
};

} // namespace orva

#endif
