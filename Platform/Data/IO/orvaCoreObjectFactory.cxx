/*
 * Holds the process-wide lists of readers and writers and picks one for a path or for some data.
 * Registration appends and the lookups walk backwards, so the latest registered entry that accepts
 * wins. Each query copies the list under the mutex and then asks the copy, so readers and writers
 * run without the lock and may call back into the registry. The shared pointers in the copy keep
 * an entry alive even if it is unregistered meanwhile.
 */
#include "orvaCoreObjectFactory.h"

#include "orvaDicomSeriesReader.h"
#include "orvaItkImageReader.h"
#include "orvaItkImageWriter.h"
#include "orvaPointSetReader.h"
#include "orvaPointSetWriter.h"
#include "orvaSurfaceReader.h"
#include "orvaSurfaceWriter.h"
#include "orvaUnstructuredGridReader.h"
#include "orvaUnstructuredGridWriter.h"

#include <algorithm>
#include <set>

namespace orva
{

CoreObjectFactory * CoreObjectFactory::GetInstance()
{
  // The local static is constructed on the first call, and only once even when several threads
  // arrive together.
  static CoreObjectFactory instance;
  return &instance;
}

CoreObjectFactory::CoreObjectFactory()
{
  // Asked last to first: a DICOM file goes to the series reader before ITK's single-file reading.
  m_Readers = { std::make_shared<ItkImageReader>(), std::make_shared<DicomSeriesReader>(), std::make_shared<SurfaceReader>(),
                std::make_shared<PointSetReader>(), std::make_shared<UnstructuredGridReader>() };
  m_Writers = { std::make_shared<ItkImageWriter>(), std::make_shared<SurfaceWriter>(), std::make_shared<PointSetWriter>(),
                std::make_shared<UnstructuredGridWriter>() };
}

void CoreObjectFactory::RegisterReader(std::shared_ptr<FileReader> reader)
{
  // Null is ignored because the lookups dereference entries unchecked.
  if (reader)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Readers.push_back(std::move(reader));
  }
}

void CoreObjectFactory::UnregisterReader(const FileReader * reader)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  // Matches by address: every registration of the same object goes, and an unknown pointer removes
  // nothing.
  m_Readers.erase(std::remove_if(m_Readers.begin(), m_Readers.end(),
                                 [reader](const std::shared_ptr<FileReader> & r) { return r.get() == reader; }),
                  m_Readers.end());
}

void CoreObjectFactory::RegisterWriter(std::shared_ptr<FileWriter> writer)
{
  if (writer)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Writers.push_back(std::move(writer));
  }
}

void CoreObjectFactory::UnregisterWriter(const FileWriter * writer)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Writers.erase(std::remove_if(m_Writers.begin(), m_Writers.end(),
                                 [writer](const std::shared_ptr<FileWriter> & w) { return w.get() == writer; }),
                  m_Writers.end());
}

std::shared_ptr<FileReader> CoreObjectFactory::FindReader(const std::string & path) const
{
  std::vector<std::shared_ptr<FileReader>> readers;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    readers = m_Readers;
  }
  // With the built-in readers alone, UnstructuredGridReader is asked first and ItkImageReader
  // last.
  for (auto it = readers.rbegin(); it != readers.rend(); ++it)
  {
    if ((*it)->CanRead(path))
    {
      return *it;
    }
  }
  return nullptr;
}

std::shared_ptr<FileWriter> CoreObjectFactory::FindWriter(const BaseData * data, const std::string & path) const
{
  std::vector<std::shared_ptr<FileWriter>> writers;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    writers = m_Writers;
  }
  for (auto it = writers.rbegin(); it != writers.rend(); ++it)
  {
    if ((*it)->CanWrite(data, path))
    {
      return *it;
    }
  }
  return nullptr;
}

std::string CoreObjectFactory::GetWriterRefusal(const BaseData * data, const std::string & path) const
{
  std::vector<std::shared_ptr<FileWriter>> writers;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    writers = m_Writers;
  }
  // Asks in the same order as FindWriter, without checking CanWrite first.
  for (auto it = writers.rbegin(); it != writers.rend(); ++it)
  {
    const std::string refusal = (*it)->GetRefusal(data, path);
    if (!refusal.empty())
    {
      return refusal;
    }
  }
  return std::string();
}

std::string CoreObjectFactory::GetFileExtensions() const
{
  std::vector<std::shared_ptr<FileReader>> readers;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    readers = m_Readers;
  }
  std::string all;
  std::string groups;
  std::set<std::string> seen;
  // Goes in registration order, unlike the lookups, so the groups of built-in readers precede
  // those registered later.
  for (const auto & reader : readers)
  {
    std::string patterns;
    for (const std::string & extension : reader->GetExtensions())
    {
      patterns += (patterns.empty() ? "*" : " *") + extension;
      // An extension shared by two readers appears in both groups but once in the combined list:
      // {.a, .b} and {.b} give "*.a *.b".
      if (seen.insert(extension).second)
      {
        all += (all.empty() ? "*" : " *") + extension;
      }
    }
    if (!patterns.empty())
    {
      // Each group brings its own leading ";;" because the entry for all supported files comes
      // before it.
      groups += ";;" + reader->GetDescription() + " (" + patterns + ")";
    }
  }
  return "All supported files (" + all + ")" + groups + ";;All files (*)";
}

std::string CoreObjectFactory::GetWriterFileExtensions(const BaseData * data) const
{
  std::vector<std::shared_ptr<FileWriter>> writers;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    writers = m_Writers;
  }
  std::string filter;
  for (auto it = writers.rbegin(); it != writers.rend(); ++it)
  {
    std::string patterns;
    for (const std::string & extension : (*it)->GetExtensions())
    {
      // A made-up name is tried per extension, "file.vtk" for ".vtk", so only the extensions this
      // writer accepts for this data are offered.
      if ((*it)->CanWrite(data, "file" + extension))
      {
        patterns += (patterns.empty() ? "*" : " *") + extension;
      }
    }
    // A writer that accepts none of its extensions adds no entry, which leaves the filter empty
    // when no writer fits.
    if (!patterns.empty())
    {
      filter += (filter.empty() ? "" : ";;") + (*it)->GetDescription() + " (" + patterns + ")";
    }
  }
  return filter;
}

} // namespace orva
