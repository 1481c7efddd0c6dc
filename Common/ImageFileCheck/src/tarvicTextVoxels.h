#ifndef tarvicTextVoxels_h
#define tarvicTextVoxels_h

#include "tarvicVoxelDataLayout.h"

#include <string>

namespace tarvic
{
namespace imagecheck
{

/** Longest value written as text that is read. The format's library reads each value of an NRRD
 *  file into a buffer of about a thousand characters, and overflows it on a longer one; a writer
 *  writes a value in 25 characters at the most. */
constexpr std::size_t LongestTextValue = 100;

/** Whether the voxels written as text that `layout` describes (Encoding::Text: NRRD's ascii,
 *  MetaImage's BinaryData = False) are what the libraries read as the values they are: at least
 *  as many values as the header promises, each a decimal number (the libraries read "0x10" and
 *  "inf" too, and a word that is no number as 0) of at most LongestTextValue characters, within the
 *  range of its type (the libraries wrap 300 into an unsigned 8-bit 44) and, for a whole type, a
 *  whole number (they cut 1.5 to 1). Values are separated by blanks and line ends; what follows the
 *  last is not read. Reads the whole data of the layout's one data file (the pieces of data split
 *  over several files are checked one by one). Returns the reason with its place, or an empty
 *  text. */
std::string TextVoxelProblem(const VoxelDataLayout & layout);

} // namespace imagecheck
} // namespace tarvic

#endif
