#ifndef orvaSurfaceWriter_h
#define orvaSurfaceWriter_h

#include "orvaFileWriter.h"

namespace orva
{

/** Writes a surface's first time step with VTK's writers: binary STL (".stl", triangles only),
 *  Wavefront OBJ (".obj"), binary legacy VTK in the 4.2 format that older readers understand
 *  (".vtk") and VTK XML polydata (".vtp"). */
class SurfaceWriter : public FileWriter
{
public:
  std::string GetDescription() const override { return "Surfaces"; }
  std::vector<std::string> GetExtensions() const override { return { ".stl", ".obj", ".vtk", ".vtp" }; }
  bool CanWrite(const BaseData * data, const std::string & path) const override;

protected:
  void DoWrite(const BaseData * data, const std::string & path) const override;
};

} // namespace orva

#endif
