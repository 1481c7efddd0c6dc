#ifndef tarvicFileMutator_h
#define tarvicFileMutator_h

#include "tarvicDamagedFileFormat.h"
#include "tarvicMutationRandom.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tarvic::testing
{

/** A damaged copy of a file and what damaged it. */
struct Mutant
{
  std::string bytes;
  std::string mutation; ///< in words that let an engineer redo it: "flip bit 3 of byte 57"
};

/** Damages the files of one format as mature parsers are tested: bits flipped; bytes inserted,
 *  deleted or repeated; the file cut short (in its header, anywhere, in its last bytes); a number
 *  of a text header, or a field of a binary one, set to 0, -1, 2^31-1, 2^31, 2^32, 2^32+1, NaN,
 *  infinity, 1e308, 1e155, a hexadecimal number, or one more or less than it was; a header value
 *  made thousands of characters long; and, a quarter of the time, damage by the format's own
 *  structure (tarvicStructureDamage.h: encodings, keys, VRs, spacings, far points). Damage aims at
 *  the header half the time, where the numbers that size everything else lie. A compressed file is
 *  damaged half the time inside its stream (decompressed, damaged and compressed again), so that
 *  the damage reaches what the stream holds. Plain C++ and zlib, no toolkit. */
class FileMutator
{
public:
  explicit FileMutator(const DamagedFileFormat & format);

  /** One damaged copy of `seed`, chosen by `random`. */
  Mutant Mutate(const std::string & seed, MutationRandom & random) const;

  /** Where a file's header ends: the bytes before it hold what sizes the rest. */
  std::size_t HeaderEnd(const std::string & bytes) const;

private:
  /** Damages `bytes` laid out as `layout` (with `bytesOnly`, only its bytes, not its numbers or
   *  fields); returns what it did. */
  std::string Damage(std::string & bytes, FileLayout layout, bool bytesOnly, MutationRandom & random) const;
  /** Damages what the compressed stream of `seed` holds; no mutation when the stream is not whole. */
  Mutant MutateInside(const std::string & seed, MutationRandom & random) const;

  DamagedFileFormat m_Format;
};

} // namespace tarvic::testing

#endif
