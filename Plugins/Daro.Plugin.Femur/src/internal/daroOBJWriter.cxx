#include "daroOBJWriter.h"

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkErrorCode.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <filesystem>
#include <fstream>
#include <locale>
#include <string>
#include <system_error>

namespace daro
{
namespace
{

/** How a point of a cell is written: its number (id + 1) once, or joined with the normal's and
 *  the texture coordinate's number, which are the same. */
class PointNumbers
{
public:
  PointNumbers(bool normals, bool textureCoordinates)
    : m_Separator(normals ? (textureCoordinates ? "/" : "//") : (textureCoordinates ? "/" : ""))
    , m_Repeats(normals && textureCoordinates ? 3 : (normals || textureCoordinates ? 2 : 1))
  {
  }

  void Write(std::ostream & out, vtkIdType id) const
  {
    out << id + 1;
    for (int i = 1; i < m_Repeats; ++i)
    {
      out << m_Separator << id + 1;
    }
  }

private:
  const char * m_Separator;
  int m_Repeats;
};

void WritePolyData(std::ostream & out, vtkPolyData * input)
{
  vtkDataArray * normals = input->GetPointData()->GetNormals();
  vtkDataArray * textureCoordinates = input->GetPointData()->GetTCoords();
  const PointNumbers polygonPoint(normals != nullptr, textureCoordinates != nullptr);

  out << "# wavefront obj file written by the visualization toolkit\n\n";
  out << "mtllib NONE\n\n";
  double p[3];
  for (vtkIdType i = 0; i < input->GetNumberOfPoints(); ++i)
  {
    input->GetPoint(i, p);
    out << "v " << p[0] << " " << p[1] << " " << p[2] << "\n";
  }
  if (normals)
  {
    for (vtkIdType i = 0; i < normals->GetNumberOfTuples(); ++i)
    {
      normals->GetTuple(i, p);
      out << "vn " << p[0] << " " << p[1] << " " << p[2] << "\n";
    }
  }
  if (textureCoordinates)
  {
    for (vtkIdType i = 0; i < textureCoordinates->GetNumberOfTuples(); ++i)
    {
      out << "vt " << textureCoordinates->GetComponent(i, 0) << " " << textureCoordinates->GetComponent(i, 1) << "\n";
    }
  }
  out << "\ng grp" << 1 << "\nusemtl mtlNONE\n";

  vtkIdType count = 0;
  const vtkIdType * points = nullptr;
  vtkCellArray * verts = input->GetVerts();
  for (verts->InitTraversal(); verts->GetNextCell(count, points);)
  {
    out << "p ";
    for (vtkIdType j = 0; j < count; ++j)
    {
      out << points[j] + 1 << " ";
    }
    out << "\n";
  }
  vtkCellArray * lines = input->GetLines();
  for (lines->InitTraversal(); lines->GetNextCell(count, points);)
  {
    out << "l ";
    for (vtkIdType j = 0; j < count; ++j)
    {
      out << points[j] + 1;
      if (textureCoordinates)
      {
        out << "/" << points[j] + 1;
      }
      out << " ";
    }
    out << "\n";
  }
  vtkCellArray * polys = input->GetPolys();
  for (polys->InitTraversal(); polys->GetNextCell(count, points);)
  {
    out << "f ";
    for (vtkIdType j = 0; j < count; ++j)
    {
      polygonPoint.Write(out, points[j]);
      out << " ";
    }
    out << "\n";
  }
  vtkCellArray * strips = input->GetStrips();
  for (strips->InitTraversal(); strips->GetNextCell(count, points);)
  {
    for (vtkIdType j = 2; j < count; ++j)
    {
      out << "f ";
      polygonPoint.Write(out, points[j - 1]);
      out << " ";
      polygonPoint.Write(out, points[j - 2]);
      out << " ";
      polygonPoint.Write(out, points[j]);
      out << "\n";
    }
  }
}

} // namespace

// Written out instead of vtkStandardNewMacro: an object factory that overrides "vtkOBJWriter"
// must never hand out VTK's writer for this one.
vtkOBJWriter * vtkOBJWriter::New()
{
  auto * writer = new vtkOBJWriter;
  writer->InitializeObjectBase();
  return writer;
}

vtkOBJWriter::vtkOBJWriter()
{
  this->SetNumberOfInputPorts(1);
  this->SetNumberOfOutputPorts(0);
}

vtkOBJWriter::~vtkOBJWriter()
{
  this->SetFileName(nullptr);
}

void vtkOBJWriter::PrintSelf(ostream & os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "FileName: " << (this->FileName ? this->FileName : "(null)") << "\n";
}

int vtkOBJWriter::RequestData(vtkInformation *, vtkInformationVector ** inputVector, vtkInformationVector *)
{
  this->SetErrorCode(vtkErrorCode::NoError);
  vtkPolyData * input = vtkPolyData::GetData(inputVector[0]);
  if (!input)
  {
    vtkErrorMacro(<< "No input polydata to write.");
    this->SetErrorCode(vtkErrorCode::UnknownError);
    return 0;
  }
  if (!this->FileName || !*this->FileName)
  {
    vtkErrorMacro(<< "No file name to write the OBJ file to.");
    this->SetErrorCode(vtkErrorCode::NoFileNameError);
    return 0;
  }

  const std::filesystem::path target(this->FileName);
  std::filesystem::path temporary = target;
  temporary += ".writing";
  {
    std::ofstream out(temporary, std::ios::out | std::ios::trunc);
    if (!out)
    {
      vtkErrorMacro(<< "Cannot open " << temporary.string() << " for writing.");
      this->SetErrorCode(vtkErrorCode::CannotOpenFileError);
      return 0;
    }
    out.imbue(std::locale::classic());
    WritePolyData(out, input);
    out.close();
    if (!out)
    {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      vtkErrorMacro(<< "Writing " << temporary.string() << " failed.");
      this->SetErrorCode(vtkErrorCode::OutOfDiskSpaceError);
      return 0;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error)
  {
    std::filesystem::remove(temporary, error);
    vtkErrorMacro(<< "Cannot replace " << target.string() << ".");
    this->SetErrorCode(vtkErrorCode::CannotOpenFileError);
    return 0;
  }
  return 1;
}

} // namespace daro
