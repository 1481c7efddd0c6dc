#ifndef tarvicFileFields_h
#define tarvicFileFields_h

#include "tarvicDamagedFileFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvic::testing
{

// Where the numbers that say what a file holds lie in its bytes: the binary fields of a header or
// a data section, the numbers written as text in a header, and where the header ends. A file that
// the walk cannot follow gives what was found before the point it could not pass.

/** How a binary field stores its number. */
enum class FieldKind
{
  Signed,
  Unsigned,
  Real
};

/** `count` fields of one kind side by side, from byte `at`: a header field (count 1) or the
 *  values of a data section ("POLYGONS" of a binary legacy VTK file). */
struct FieldBlock
{
  std::string name; ///< "dim[1]", "triangle count", "POLYGONS", "(0028,0010) Rows"
  std::size_t at = 0;
  std::size_t count = 1;
  unsigned width = 4; ///< bytes of one field: 1, 2, 4 or 8
  FieldKind kind = FieldKind::Unsigned;
  bool bigEndian = false;
};

/** The binary fields of a file of that layout (none for text formats). */
std::vector<FieldBlock> FindFieldBlocks(const std::string & bytes, FileLayout layout);

/** A number written as text (a decimal, signed, with fraction and exponent where it has them). */
struct TextNumber
{
  std::size_t at = 0;
  std::size_t length = 0;
  bool key = false; ///< in the header, or on a keyword line (POINTS, CELLS, an XML tag, an OBJ face)
};

/** The numbers in the text lines of a file (lines of printable characters: all of a text file,
 *  the header lines between the data sections of a binary one). */
std::vector<TextNumber> FindTextNumbers(const std::string & bytes, std::size_t headerEnd);

/** The values of the header lines of a file: every word of a line but its first ("sizes:",
 *  "DimSize", "POINTS"), in the header or on a keyword line. */
std::vector<TextNumber> FindHeaderValues(const std::string & bytes, std::size_t headerEnd);

/** Where the header of a file of that layout ends (the whole file for text formats without one). */
std::size_t FindHeaderEnd(const std::string & bytes, FileLayout layout);

/** Reads or writes one field of a block, `index` fields from its start. */
std::uint64_t ReadField(const std::string & bytes, const FieldBlock & block, std::size_t index);
void WriteField(std::string & bytes, const FieldBlock & block, std::size_t index, std::uint64_t value);

} // namespace tarvic::testing

#endif
