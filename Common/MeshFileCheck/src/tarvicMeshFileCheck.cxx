#include "tarvicMeshFileCheck.h"

namespace tarvic
{

std::string CheckSurfaceFile(const std::string &)
{
  return std::string();
}

std::string CheckVolumeMeshFile(const std::string &)
{
  return std::string();
}

} // namespace tarvic
