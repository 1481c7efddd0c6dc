#include "orvaFileReader.h"

#include "orvaFileNameUtil.h"

namespace orva
{

const char * const FileReader::DataNameProperty = "name";
const char * const FileReader::FilesReadProperty = "files";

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

} // namespace orva
