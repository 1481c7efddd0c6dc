#ifndef orvaDicomStackFill_h
#define orvaDicomStackFill_h

#include "orvaDicomSlice.h"
#include "orvaDicomSliceReader.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace orva
{

/** Reads checked slices into a volume's buffer, slice i at `volume + i * sliceBytes`, each file's
 *  pixels once. Where the reader reads every slice itself, several threads take the slices by
 *  turns, the calling thread and helpers: one for each open core where slices are compressed (fewer
 *  for large slices, so that the decoding holds at most about 100 MB beside the volume), two for a
 *  long stack (64 slices or more) of native ones; the helpers are joined before anything returns or
 *  is thrown. `told` is called on the calling thread alone, with the number of slices read so far,
 *  after each slice that thread reads, and once more with all of them where that was not said
 *  last. Whatever `told` throws (a cancelled read) ends the read, as does a slice that cannot be
 *  read (the first failure is thrown). */
void FillDicomStack(const std::vector<DicomSlice> & slices, DicomSliceReader & reader, char * volume, std::size_t sliceBytes,
                    const std::function<void(std::size_t done)> & told);

} // namespace orva

#endif
