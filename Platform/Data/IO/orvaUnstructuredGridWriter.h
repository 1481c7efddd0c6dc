#ifndef orvaUnstructuredGridWriter_h
#define orvaUnstructuredGridWriter_h

#include "orvaFileWriter.h"

namespace orva
{

/** Writes an unstructured grid's first time step with VTK's writers: VTK XML (".vtu", appended
 *  binary) and binary legacy VTK in the 4.2 format that older readers understand (".vtk"). */
class UnstructuredGridWriter : public FileWriter
{
public:
  std::string GetDescription() const override { return "Unstructured grids"; }
  std::vector<std::string> GetExtensions() const override { return { ".vtu", ".vtk" }; }
  bool CanWrite(const BaseData * data, const std::string & path) const override;

protected:
  void DoWrite(const BaseData * data, const std::string & path) const override;
};

} // namespace orva

#endif
