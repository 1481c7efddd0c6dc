/*
 * Supplies what a reader gets unless it overrides it: ReadFromArchive passes on to
 * ReadWithProgress, which drops the progress callback and passes on to Read, so a reader that
 * implements Read alone serves all three calls.
 */
#include "orvaFileReader.h"

#include "orvaFileNameUtil.h"

namespace orva
{

const char * const FileReader::DataNameProperty = "name";
const char * const FileReader::FilesReadProperty = "files";
const char * const FileReader::ReadNoticeProperty = "read notice";

bool FileReader::CanRead(const std::string & path) const
{
  for (const std::string & extension : this->GetExtensions())
  {
    if (HasFileExtension(path, extension))
    {
      return true;
    }
  }
  return false;
}

std::vector<BaseData::Pointer> FileReader::ReadWithProgress(const std::string & path, const ReadProgress &) const
{
  return this->Read(path);
}

std::vector<BaseData::Pointer> FileReader::ReadFromArchive(const std::string & path, const ReadProgress & progress) const
{
  return this->ReadWithProgress(path, progress);
}

} // namespace orva
