#ifndef orvaVtkFileIO_h
#define orvaVtkFileIO_h

// Running VTK's readers and writers with their complaints turned into exceptions (for the readers
// and writers of the VTK-based data types; include only in .cxx files).

#include "orvaException.h"
#include "orvaVtkErrorCatcher.h"

#include <vtkDataReader.h>
#include <vtkSmartPointer.h>

#include <string>

namespace orva
{

/** Runs a reader on `path` and hands back its output (a TData), detached from the reader. Throws
 *  "Could not read <what> ..." on an error (with `warningsAreErrors`, also on a warning: VTK's
 *  legacy readers report data that does not match its declared size only as a warning). */
template <typename TReader, typename TData>
vtkSmartPointer<TData> RunVtkReader(const std::string & path, const char * what, bool warningsAreErrors = false)
{
  auto reader = vtkSmartPointer<TReader>::New();
  VtkErrorCatcher errors(reader, warningsAreErrors);
  reader->SetFileName(path.c_str());
  reader->Update();
  if (errors.HasError() || reader->GetOutput() == nullptr)
  {
    orvaThrow("Could not read " << what << " \"" << path << "\": " << errors.GetMessages());
  }
  auto data = vtkSmartPointer<TData>::New();
  data->ShallowCopy(reader->GetOutput());
  return data;
}

/** Whether a legacy VTK file holds a dataset of this type ("polydata", "unstructured_grid");
 *  complaints of the reader stay quiet. */
inline bool IsLegacyVtkFileOf(const std::string & path, const char * dataSetType)
{
  auto reader = vtkSmartPointer<vtkDataReader>::New();
  VtkErrorCatcher errors(reader);
  reader->SetFileName(path.c_str());
  return reader->IsFileValid(dataSetType) != 0;
}

/** Runs a writer on `input`; throws "the <what> writer failed" with the writer's messages. */
template <typename TWriter, typename TInput>
void RunVtkWriter(TWriter * writer, TInput * input, const std::string & path, const char * what)
{
  VtkErrorCatcher errors(writer);
  writer->SetInputData(input);
  writer->SetFileName(path.c_str());
  const int written = writer->Write();
  if (written != 1 || errors.HasError() || writer->GetErrorCode() != 0)
  {
    orvaThrow("the " << what << " writer failed" << (errors.HasError() ? ": " : "") << errors.GetMessages());
  }
}

} // namespace orva

#endif
