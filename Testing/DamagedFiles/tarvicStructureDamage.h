#ifndef tarvicStructureDamage_h
#define tarvicStructureDamage_h

#include "tarvicDamagedFileFormat.h"
#include "tarvicMutationRandom.h"

#include <string>

namespace tarvic::testing
{

// Damage by a format's own structure, where flipping and cutting bytes seldom reaches: a file
// whose every part stays well formed but whose fields say something the readers must not take
// as they would take it, each changed the way a writer that got one thing wrong would write it.
// Each returns what it did, in words that let an engineer redo it, or an empty text (and leaves
// the bytes as they were) when the file gives it nothing to damage.

/** NRRD: the encoding said to be text over binary voxels; the voxels written as text, with a
 *  token of a thousand characters or more, or a value outside the type's range; spacings and space
 *  directions not finite, "nan", "none" on an axis, or gone. MetaImage: HeaderSize lines,
 *  BinaryData and CompressedData saying otherwise than the voxels are, ElementDataFile naming other
 *  files, the voxels written as text, spacings not finite or gone. NIfTI: pixdim not finite, 0 or
 *  negative. */
std::string ImageStructureDamage(std::string & bytes, FileLayout layout, MutationRandom & random);

/** An element of an explicit-VR data set or meta header given another VR (its length field's
 *  width with it) or a value of a length its VR does not allow; Pixel Spacing 0, not finite or
 *  gone. */
std::string DicomStructureDamage(std::string & bytes, MutationRandom & random);

/** One point of a surface or volume mesh moved to coordinates whose arithmetic overflows, such as
 *  (3e38, -3e38, 1e308), everywhere the file writes it. */
std::string CoordinateDamage(std::string & bytes, FileLayout layout, MutationRandom & random);

/** The structure damage of a file of that layout: one of the above. */
std::string StructureDamage(std::string & bytes, FileLayout layout, MutationRandom & random);

} // namespace tarvic::testing

#endif
