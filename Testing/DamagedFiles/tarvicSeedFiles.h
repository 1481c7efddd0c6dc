#ifndef tarvicSeedFiles_h
#define tarvicSeedFiles_h

#include <filesystem>

namespace tarvic::testing
{

/** Writes the undamaged seed files of every damaged-file format into `folder`/<format>/: the
 *  project's generated fixtures, small so that a run reads fast and a cut lands in every part of
 *  the file (two masks per image format, one of them turned; a sphere of 42 points; a tetrahedral
 *  ball; a DICOM series of five 8 x 6 slices, in a folder of its own, and one such slice alone),
 *  and, where the shared real data is present, a few small real files of its formats. */
void WriteSeedFiles(const std::filesystem::path & folder);

} // namespace tarvic::testing

#endif
