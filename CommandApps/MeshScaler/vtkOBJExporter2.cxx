#include "vtkOBJExporter2.h"

#include "tolvForEachCell.h"

#include <vtkDataArray.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <cstdio>
#include <memory>

vtkStandardNewMacro(vtkOBJExporter2);

namespace
{

using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE *)>;

/** The 1-based vertex number of a point id. */
long long Number(vtkIdType id)
{
  return static_cast<long long>(id) + 1;
}

/** One corner of a face: the vertex number, with the same number for the texture coordinate and
 *  the normal where the surface has them. */
void WriteCorner(std::FILE * file, vtkIdType id, bool hasNormals, bool hasTCoords, const char * end)
{
  const long long n = Number(id);
  if (hasNormals && hasTCoords)
  {
    std::fprintf(file, "%lld/%lld/%lld%s", n, n, n, end);
  }
  else if (hasNormals)
  {
    std::fprintf(file, "%lld//%lld%s", n, n, end);
  }
  else if (hasTCoords)
  {
    std::fprintf(file, "%lld/%lld%s", n, n, end);
  }
  else
  {
    std::fprintf(file, "%lld%s", n, end);
  }
}

void WriteBody(std::FILE * file, vtkPolyData * polyData)
{
  std::fprintf(file, "# wavefront obj file written by the visualization toolkit\n\n");
  std::fprintf(file, "mtllib NONE\n\n");

  double p[3];
  for (vtkIdType i = 0; i < polyData->GetNumberOfPoints(); ++i)
  {
    polyData->GetPoint(i, p);
    std::fprintf(file, "v %g %g %g\n", p[0], p[1], p[2]);
  }
  vtkDataArray * normals = polyData->GetPointData()->GetNormals();
  vtkDataArray * tcoords = polyData->GetPointData()->GetTCoords();
  if (normals)
  {
    for (vtkIdType i = 0; i < normals->GetNumberOfTuples(); ++i)
    {
      normals->GetTuple(i, p);
      std::fprintf(file, "vn %g %g %g\n", p[0], p[1], p[2]);
    }
  }
  if (tcoords)
  {
    for (vtkIdType i = 0; i < tcoords->GetNumberOfTuples(); ++i)
    {
      const double u = tcoords->GetComponent(i, 0);
      const double v = tcoords->GetNumberOfComponents() > 1 ? tcoords->GetComponent(i, 1) : 0.0;
      std::fprintf(file, "vt %g %g\n", u, v);
    }
  }
  std::fprintf(file, "\ng grp%i\nusemtl mtlNONE\n", 1);

  const bool hasNormals = normals != nullptr;
  const bool hasTCoords = tcoords != nullptr;
  tolv::ForEachCell(polyData->GetVerts(), [&](vtkIdType size, const vtkIdType * ids) {
    std::fprintf(file, "p ");
    for (vtkIdType k = 0; k < size; ++k)
    {
      std::fprintf(file, "%lld ", Number(ids[k]));
    }
    std::fprintf(file, "\n");
  });
  tolv::ForEachCell(polyData->GetLines(), [&](vtkIdType size, const vtkIdType * ids) {
    std::fprintf(file, "l ");
    for (vtkIdType k = 0; k < size; ++k)
    {
      WriteCorner(file, ids[k], false, hasTCoords, " ");
    }
    std::fprintf(file, "\n");
  });
  tolv::ForEachCell(polyData->GetPolys(), [&](vtkIdType size, const vtkIdType * ids) {
    if (size != 3)
    {
      return;
    }
    std::fprintf(file, "f ");
    for (vtkIdType k = 0; k < size; ++k)
    {
      WriteCorner(file, ids[k], hasNormals, hasTCoords, " ");
    }
    std::fprintf(file, "\n");
  });
  tolv::ForEachCell(polyData->GetStrips(), [&](vtkIdType size, const vtkIdType * ids) {
    for (vtkIdType k = 0; k + 2 < size; ++k)
    {
      // Every other triangle of a strip runs the other way round; swapping its first two points
      // keeps all of them facing like the first.
      const bool odd = (k % 2) != 0;
      std::fprintf(file, "f ");
      WriteCorner(file, odd ? ids[k + 1] : ids[k], hasNormals, hasTCoords, " ");
      WriteCorner(file, odd ? ids[k] : ids[k + 1], hasNormals, hasTCoords, " ");
      WriteCorner(file, ids[k + 2], hasNormals, hasTCoords, "\n");
    }
  });
}

} // namespace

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
  FileHandle file(std::fopen(fileName, "w"), &std::fclose);
  if (!file)
  {
    return false;
  }
  WriteBody(file.get(), polyData);
  const bool failed = std::ferror(file.get()) != 0;
  return std::fclose(file.release()) == 0 && !failed;
}
