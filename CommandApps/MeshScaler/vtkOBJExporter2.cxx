#include "vtkOBJExporter2.h"

#include "tarvicOBJFile.h"

#include <vtkObjectFactory.h>

vtkStandardNewMacro(vtkOBJExporter2);

vtkOBJExporter2::vtkOBJExporter2()
  : FilePrefix(nullptr)
{
}

vtkOBJExporter2::~vtkOBJExporter2()
{
  this->SetFilePrefix(nullptr);
}

void vtkOBJExporter2::PrintSelf(ostream & os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "FilePrefix: " << (this->FilePrefix ? this->FilePrefix : "(null)") << "\n";
}

void vtkOBJExporter2::WriteData()
{
  vtkErrorMacro(<< "exporting a render window is not supported; write each surface with WritePolyData");
}

bool vtkOBJExporter2::WritePolyData(vtkPolyData * polyData, const char * fileName)
{
  if (!polyData || !fileName)
  {
    return false;
  }
  // The header and every kind of cell; polygons other than triangles are left out, and the
  // triangles of a strip all face like its first.
  return tarvic::WriteOBJFile(polyData, fileName, tarvic::OBJLayout());
}
