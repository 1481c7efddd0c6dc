#include "daroOBJWriter.h"

#include "tarvicOBJFile.h"
#include "tarvicWriteThroughTemporary.h"

#include <vtkErrorCode.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkPolyData.h>

#include <fstream>
#include <string>

namespace daro
{
namespace
{

/** The femur view's OBJ text: the header, every kind of cell, polygons with all their points, and
 *  each strip triangle with its first two points swapped. */
tarvic::OBJLayout FemurLayout()
{
  tarvic::OBJLayout layout;
  layout.trianglesOnly = false;
  layout.strips = tarvic::OBJLayout::StripTriangles::FirstTwoSwapped;
  return layout;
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

  // Written under a temporary name in the same folder and renamed, so that a failed write leaves
  // an earlier file untouched.
  unsigned long failure = vtkErrorCode::NoError;
  std::string reason;
  const bool written = tarvic::WriteThroughTemporary(
    this->FileName,
    [&](const std::string & temporary, std::string & why) {
      std::ofstream out(temporary, std::ios::out | std::ios::trunc);
      if (!out)
      {
        failure = vtkErrorCode::CannotOpenFileError;
        why = "Cannot open " + temporary + " for writing.";
        return false;
      }
      tarvic::WriteOBJ(out, input, FemurLayout());
      out.close();
      if (!out)
      {
        failure = vtkErrorCode::OutOfDiskSpaceError;
        why = "Writing " + temporary + " failed.";
        return false;
      }
      return true;
    },
    reason);
  if (!written)
  {
    if (failure == vtkErrorCode::NoError)
    {
      failure = vtkErrorCode::CannotOpenFileError;
      reason = "Cannot replace " + std::string(this->FileName) + ".";
    }
    vtkErrorMacro(<< reason);
    this->SetErrorCode(failure);
    return 0;
  }
  return 1;
}

} // namespace daro
