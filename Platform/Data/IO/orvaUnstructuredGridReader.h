#ifndef orvaUnstructuredGridReader_h
#define orvaUnstructuredGridReader_h

#include "orvaFileReader.h"

namespace orva
{

/** Reads unstructured grids with VTK's readers: VTK XML (".vtu") and legacy VTK (".vtk", only
 *  files whose dataset is an UNSTRUCTURED_GRID). */
class UnstructuredGridReader : public FileReader
{
public:
  std::string GetDescription() const override { return "Unstructured grids"; }
  std::vector<std::string> GetExtensions() const override { return { ".vtu", ".vtk" }; }
  bool CanRead(const std::string & path) const override;
  std::vector<BaseData::Pointer> Read(const std::string & path) const override;
};

} // namespace orva

#endif
