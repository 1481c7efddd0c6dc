/*
 * Hands the bytes to the promise reader of the format's family; a family that no case names gets
 * an empty promise, without sizes or damage.
 */
#include "tarvicHeaderPromise.h"

namespace tarvic::testing
{

HeaderPromise ReadHeaderPromise(const DamagedFileFormat & format, const std::string & bytes)
{
  switch (format.family)
  {
    case FileFamily::Image:
      return ReadImagePromise(format, bytes);
    case FileFamily::Surface:
    case FileFamily::VolumeMesh:
      return ReadMeshPromise(format, bytes);
    case FileFamily::Dicom:
    case FileFamily::DicomSeries:
      return ReadDicomPromise(bytes);
  }
  return HeaderPromise();
}

} // namespace tarvic::testing
