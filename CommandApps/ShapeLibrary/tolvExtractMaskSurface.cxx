/*
 * Runs ITK's mask-to-mesh filter on one object value and hands out the resulting mesh, or null
 * after logging a filter failure.
 */
#include "tolvExtractMaskSurface.h"
#include "tolvOneLine.h"

#include <itkBinaryMask3DMeshSource.h>

#include <boost/log/trivial.hpp>

namespace tolv
{

template <typename TPixel>
MeshType::Pointer ExtractMaskSurface(const itk::Image<TPixel, 3> * mask, unsigned objectValue)
{
  using ImageType = itk::Image<TPixel, 3>;
  auto source = itk::BinaryMask3DMeshSource<ImageType, MeshType>::New();
  source->SetInput(mask);
  // The cast narrows: for an 8-bit mask, 257 selects the voxels of value 1.
  source->SetObjectValue(static_cast<TPixel>(objectValue));
  try
  {
    source->Update();
  }
  catch (const itk::ExceptionObject & e)
  {
    BOOST_LOG_TRIVIAL(error) << OneLine(e.GetDescription());
    return nullptr;
  }
  MeshType::Pointer mesh = source->GetOutput();
  // Detaches the mesh from the filter, which goes out of scope here, so that it stands as
  // independent data.
  mesh->DisconnectPipeline();
  return mesh;
}

template MeshType::Pointer ExtractMaskSurface<unsigned char>(const itk::Image<unsigned char, 3> *, unsigned);
template MeshType::Pointer ExtractMaskSurface<unsigned short>(const itk::Image<unsigned short, 3> *, unsigned);

} // namespace tolv
