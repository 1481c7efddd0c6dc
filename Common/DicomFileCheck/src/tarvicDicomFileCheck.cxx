#include "tarvicDicomFileCheck.h"

namespace tarvic
{

std::string CheckDicomFile(const std::string &)
{
  return std::string();
}

} // namespace tarvic
