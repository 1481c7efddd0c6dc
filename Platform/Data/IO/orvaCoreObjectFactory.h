#ifndef orvaCoreObjectFactory_h
#define orvaCoreObjectFactory_h

#include "orvaFileReader.h"
#include "orvaFileWriter.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orva
{

/** The platform's registry of file readers and writers (one per process). It starts with the
 *  readers and writers of images (ITK; DICOM files as their series), surfaces (VTK), point sets (".mps") and unstructured
 *  grids (VTK); modules register
 *  their own. The reader or writer registered last is asked first, so a module can take over a
 *  format. */
class CoreObjectFactory
{
public:
  static CoreObjectFactory * GetInstance();

  void RegisterReader(std::shared_ptr<FileReader> reader);
  void UnregisterReader(const FileReader * reader);
  void RegisterWriter(std::shared_ptr<FileWriter> writer);
  void UnregisterWriter(const FileWriter * writer);

  /** The reader that takes this file, or null. */
  std::shared_ptr<FileReader> FindReader(const std::string & path) const;
  /** The writer that writes this data to this path, or null. */
  std::shared_ptr<FileWriter> FindWriter(const BaseData * data, const std::string & path) const;
  /** Why the writer of the path's format does not write this data to it (FileWriter::GetRefusal
   *  of the first writer that says); empty when none says. */
  std::string GetWriterRefusal(const BaseData * data, const std::string & path) const;

  /** The file-dialog filter of every readable format: "All supported files (*.nrrd ...);;Images
   *  (...);;Surfaces (...);;Point sets (*.mps);;Unstructured grids (*.vtu *.vtk);;All files (*)". */
  std::string GetFileExtensions() const;
  /** The file-dialog filter of the formats this data can be written in, one entry per writer that
   *  takes it, the writer asked first first ("Tube graphs (*.tgx);;..."); empty when none does. */
  std::string GetWriterFileExtensions(const BaseData * data) const;

  CoreObjectFactory(const CoreObjectFactory &) = delete;
  CoreObjectFactory & operator=(const CoreObjectFactory &) = delete;

private:
  CoreObjectFactory();

  mutable std::mutex m_Mutex;
  std::vector<std::shared_ptr<FileReader>> m_Readers;
  std::vector<std::shared_ptr<FileWriter>> m_Writers;
};

} // namespace orva

#endif
