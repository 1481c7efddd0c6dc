#include "tarvicDicomFileCheck.h"

#include "tarvicDicomHeader.h"

namespace tarvic
{

std::string CheckDicomFile(const std::string & path)
{
  DicomHeader header;
  return ReadDicomHeader(path, header);
}

} // namespace tarvic
