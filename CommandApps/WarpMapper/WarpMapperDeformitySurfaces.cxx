/*
 * Puts per-vertex values on a VTK surface, gives a surface point normals, and saves one to disk.
 * AttachDeformity changes the surface it is handed, while WithPointNormals returns the filter's
 * own output. Writing goes to the temporary path that tolv::WriteThroughTemporary passes in, and a
 * writer failure comes back as text in `reason`.
 */
#include "WarpMapperDeformitySurfaces.h"
#include "WarpMapperText.h"

#include "tolvWriteThroughTemporary.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkPolyDataWriter.h>

#include <cerrno>
#include <cstring>

namespace warpmapper
{
namespace
{

/** Keeps the first error a VTK object reports, instead of VTK's own multi-line output. */
class VtkErrorCatcher
{
public:
  // The observer holds a raw pointer to this catcher, so the catcher must stay alive while the
  // object can still report errors.
  explicit VtkErrorCatcher(vtkObject * object)
  {
    m_Command->SetClientData(this);
    m_Command->SetCallback(&VtkErrorCatcher::Catch);
    object->AddObserver(vtkCommand::ErrorEvent, m_Command);
  }

  bool HasError() const { return m_Caught; }

private:
  static void Catch(vtkObject *, unsigned long, void * clientData, void *)
  {
    static_cast<VtkErrorCatcher *>(clientData)->m_Caught = true;
  }

  vtkNew<vtkCallbackCommand> m_Command;
  bool m_Caught = false;
};

} // namespace

void AttachDeformity(vtkPolyData * surface, const std::vector<double> & values)
{
  vtkNew<vtkDoubleArray> scalars;
  scalars->SetNumberOfComponents(1);
  // The size comes from `values` and is not compared with the surface, so the caller must pass one
  // value per point.
  scalars->SetNumberOfTuples(static_cast<vtkIdType>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i)
  {
    scalars->SetValue(static_cast<vtkIdType>(i), values[i]);
  }
  surface->GetPointData()->SetScalars(scalars);
}

vtkSmartPointer<vtkPolyData> WithPointNormals(vtkPolyData * surface)
{
  vtkNew<vtkPolyDataNormals> normals;
  normals->SetInputData(surface);
  normals->ComputePointNormalsOn();
  // Splitting is on by default in this filter: edges sharper than this angle get duplicated
  // points, so the output can have more points than the input.
  normals->SetFeatureAngle(40.0);
  normals->ConsistencyOn();
  normals->Update();
  return normals->GetOutput();
}

bool WriteDeformitySurface(vtkPolyData * surface, const std::string & path, std::string & reason)
{
  std::string why;
  const bool written = tolv::WriteThroughTemporary(
    path,
    [surface](const std::string & temporary, std::string & failure) {
      vtkNew<vtkPolyDataWriter> writer;
      VtkErrorCatcher catcher(writer);
      writer->SetInputData(surface);
      writer->SetFileName(temporary.c_str());
      // The 4.2 legacy layout, which older readers (and the programs the workbench starts) understand.
      writer->SetFileVersion(42);
      // Cleared first, so that a value left by an earlier call is not reported as the cause of
      // this failure.
      errno = 0;
      const int status = writer->Write();
      if (!status || catcher.HasError() || writer->GetErrorCode() != 0)
      {
        failure = errno ? std::strerror(errno) : "the writer failed";
        return false;
      }
      return true;
    },
    why);
  if (!written)
  {
    reason = "cannot write the deformity surface " + Quoted(path) + ": " + why;
  }
  return written;
}

} // namespace warpmapper
