#include "orvaFileReader.h"

#include "orvaFileNameUtil.h"

namespace orva
{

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
