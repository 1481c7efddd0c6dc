/*
 * Takes a path through lookup, read and check: ReaderOf finds a registered reader or throws, the
 * reader does the work, and RefusedWhenEmpty turns an empty result into an exception. The storage
 * overloads then hand the finished list to AddNodes, so a failed read throws before the storage is
 * touched. Saving asks the same factory for a writer, and GetWriteRefusal words the message when
 * there is none.
 */
#include "orvaIOUtil.h"

#include "orvaCoreObjectFactory.h"
#include "orvaException.h"
#include "orvaFileNameUtil.h"
#include "orvaFileReader.h"
#include "orvaImage.h"
#include "orvaPointSet.h"
#include "orvaStringProperty.h"
#include "orvaSurface.h"

#include <filesystem>
#include <sstream>
#include <system_error>

namespace orva
{
namespace
{

// Returns the first object of the wanted type and throws when the file holds only others. The
// whole file is read either way; the smart pointer returned keeps the match alive when the
// temporary list goes.
template <typename TData>
itk::SmartPointer<TData> LoadOne(const std::string & path, const char * what)
{
  for (const auto & data : IOUtil::Load(path))
  {
    if (auto * typed = dynamic_cast<TData *>(data.GetPointer()))
    {
      return typed;
    }
  }
  orvaThrow("\"" << path << "\" holds no " << what);
}

// A property that is null or of another type reads as an empty string, which callers here treat as
// not given.
std::string StringPropertyOf(const BaseData & data, const char * key)
{
  const auto * property = dynamic_cast<const StringProperty *>(data.GetProperty(key));
  return property ? property->GetValue() : std::string();
}

/** The reader of the file; refuses a path that names no file, or a file no reader takes. */
std::shared_ptr<FileReader> ReaderOf(const std::string & path)
{
  std::error_code error;
  // This overload reports through the error code instead of throwing: a path that cannot be
  // examined counts as no file, and so does a folder.
  if (path.empty() || !std::filesystem::is_regular_file(path, error))
  {
    orvaThrow("Cannot read \"" << path << "\": no such file");
  }
  std::shared_ptr<FileReader> reader = CoreObjectFactory::GetInstance()->FindReader(path);
  if (!reader)
  {
    orvaThrow("Cannot read \"" << path << "\": no reader for files of this kind");
  }
  return reader;
}

std::vector<BaseData::Pointer> RefusedWhenEmpty(const std::string & path, std::vector<BaseData::Pointer> data)
{
  if (data.empty())
  {
    orvaThrow("Cannot read \"" << path << "\": the file holds no data");
  }
  return data;
}

} // namespace

std::vector<BaseData::Pointer> IOUtil::Load(const std::string & path)
{
  return RefusedWhenEmpty(path, ReaderOf(path)->Read(path));
}

std::vector<BaseData::Pointer> IOUtil::Load(const std::string & path, const ReadProgress & progress)
{
  return Load(path, progress, FileOrigin::OwnDisk);
}

std::vector<BaseData::Pointer> IOUtil::Load(const std::string & path, const ReadProgress & progress, FileOrigin origin)
{
  const std::shared_ptr<FileReader> reader = ReaderOf(path);
  // The origin only selects the reader's entry point; an empty result is refused on both ways.
  return RefusedWhenEmpty(path, origin == FileOrigin::Archive ? reader->ReadFromArchive(path, progress)
                                                              : reader->ReadWithProgress(path, progress));
}

DataStorage::SetOfObjects::Pointer IOUtil::Load(const std::string & path, DataStorage & storage)
{
  return AddNodes(path, Load(path), storage);
}

DataStorage::SetOfObjects::Pointer IOUtil::AddNodes(const std::string & path, const std::vector<BaseData::Pointer> & data,
                                                    DataStorage & storage)
{
  const std::string fileName = GetFileNameWithoutExtension(path);
  DataStorage::SetOfObjects::Pointer nodes = DataStorage::SetOfObjects::New();
  for (const auto & item : data)
  {
    const std::string given = StringPropertyOf(*item, FileReader::DataNameProperty);
    DataNode::Pointer node = DataNode::New();
    node->SetData(item);
    // Several objects of one file that bring no name of their own all get the same node name.
    node->SetName(given.empty() ? fileName : given);
    node->SetStringProperty("path", path);
    node->SetVisibility(true);
    nodes->push_back(node);
  }
  // Nodes are added only once all of them are built, so an exception while building one leaves the
  // storage as it was.
  for (const auto & node : *nodes)
  {
    storage.Add(node);
  }
  return nodes;
}

DataStorage::SetOfObjects::Pointer IOUtil::Load(const std::string & path, DataStorage * storage)
{
  // Checked before the read, so a missing storage costs no loading.
  if (storage == nullptr)
  {
    orvaThrow("Cannot load \"" << path << "\": no data storage");
  }
  return Load(path, *storage);
}

std::vector<std::string> IOUtil::GetFilesRead(const BaseData & data)
{
  std::vector<std::string> files;
  std::istringstream lines(StringPropertyOf(data, FileReader::FilesReadProperty));
  for (std::string line; std::getline(lines, line);)
  {
    // Blank lines would otherwise count as paths and could lift a list of one over the limit
    // below.
    if (!line.empty())
    {
      files.push_back(line);
    }
  }
  // A single entry gives an empty result just as none does; two entries come back as two.
  return files.size() > 1 ? files : std::vector<std::string>();
}

std::string IOUtil::GetReadNotice(const BaseData & data)
{
  return StringPropertyOf(data, FileReader::ReadNoticeProperty);
}

itk::SmartPointer<Image> IOUtil::LoadImage(const std::string & path)
{
  return LoadOne<Image>(path, "image");
}

itk::SmartPointer<Surface> IOUtil::LoadSurface(const std::string & path)
{
  return LoadOne<Surface>(path, "surface");
}

itk::SmartPointer<PointSet> IOUtil::LoadPointSet(const std::string & path)
{
  return LoadOne<PointSet>(path, "point set");
}

void IOUtil::Save(const BaseData * data, const std::string & path)
{
  // Null data never reaches the factory; it leaves the writer null, and GetWriteRefusal then
  // supplies the "no data" message.
  std::shared_ptr<FileWriter> writer = data ? CoreObjectFactory::GetInstance()->FindWriter(data, path) : nullptr;
  if (!writer)
  {
    const std::string refusal = GetWriteRefusal(data, path);
    // GetWriteRefusal looks for a writer afresh, so the short message stands in should it find one
    // this time and return nothing.
    orvaThrow((refusal.empty() ? "Cannot write \"" + path + "\"" : refusal));
  }
  writer->Write(data, path);
}

std::string IOUtil::GetWriteRefusal(const BaseData * data, const std::string & path)
{
  std::ostringstream refusal;
  refusal << "Cannot write \"" << path << "\": ";
  if (data == nullptr)
  {
    refusal << "no data";
    return refusal.str();
  }
  const CoreObjectFactory * factory = CoreObjectFactory::GetInstance();
  if (factory->FindWriter(data, path))
  {
    // The stream already holds the opening words, so the empty answer has to be a new string and
    // not refusal.str().
    return std::string();
  }
  const std::string reason = factory->GetWriterRefusal(data, path);
  // A reason from the factory is more specific and wins over the general one, which can name only
  // the data's class and the extension.
  if (!reason.empty())
  {
    refusal << reason;
  }
  else
  {
    refusal << "no writer for " << data->GetNameOfClass() << " data in \"" << GetFileExtension(path) << "\" files";
  }
  return refusal.str();
}

bool IOUtil::SaveBaseData(const BaseData * data, const std::string & path)
{
  // The reason in the exception is dropped here; a caller that needs it uses Save or
  // GetWriteRefusal. Something thrown that does not derive from std::exception still passes
  // through.
  try
  {
    Save(data, path);
    return true;
  }
  catch (const std::exception &)
  {
    return false;
  }
}

} // namespace orva
