/*
 * Creates a Surface as output 0 at construction, which lets both getters cast that slot
 * statically.
 */
#include "orvaSurfaceSource.h"

namespace orva
{

SurfaceSource::SurfaceSource()
{
  this->SetNumberOfRequiredOutputs(1);
  // During construction this virtual call runs this class's own MakeOutput, not a subclass
  // override.
  this->SetNthOutput(0, this->MakeOutput(0));
}

itk::ProcessObject::DataObjectPointer SurfaceSource::MakeOutput(DataObjectPointerArraySizeType)
{
  return Surface::New().GetPointer();
}

Surface * SurfaceSource::GetOutput()
{
  return static_cast<Surface *>(this->ProcessObject::GetOutput(0));
}

const Surface * SurfaceSource::GetOutput() const
{
  return static_cast<const Surface *>(this->ProcessObject::GetOutput(0));
}

} // namespace orva
