#ifndef orvaSurfaceReader_h
#define orvaSurfaceReader_h

#include "orvaFileReader.h"

namespace orva
{

/** Reads surfaces with VTK's readers: STL (".stl"), Wavefront OBJ (".obj"), legacy VTK polydata
 *  (".vtk", only files whose dataset is POLYDATA) and VTK XML polydata (".vtp"). */
class SurfaceReader : public FileReader
{
public:
  std::string GetDescription() const override { return "Surfaces"; }
  std::vector<std::string> GetExtensions() const override { return { ".stl", ".obj", ".vtk", ".vtp" }; }
  bool CanRead(const std::string & path) const override;
  std::vector<BaseData::Pointer> Read(const std::string & path) const override;
};

} // namespace orva

#endif
