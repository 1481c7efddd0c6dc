#include "tarvicDicomFileCheck.h"

#include "tarvicDicomHeader.h"

namespace tarvic
{

std::string CheckDicomFile(const std::string & path)
{
  DicomHeader header;
  const std::string problem = ReadDicomHeader(path, header);
  if (problem.empty() && !header.pixelData)
  {
    // Its readers read it as an image: one cut before its image attributes is none.
    return "element (7FE0,0010) Pixel Data: missing; the file holds no image";
  }
  return problem.empty() ? CheckDicomLibraryValues(header) : problem;
}

} // namespace tarvic
