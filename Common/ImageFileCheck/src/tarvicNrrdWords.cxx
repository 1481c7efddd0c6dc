/*
 * Holds the vocabulary of NRRD headers in constant tables and tells whether a word belongs to it
 * and what it means for the reader: a field's one spelling, a type's size, a space's axis count.
 * Each lookup sends its argument through LowerCase and then wants an exact match, so letter case
 * is forgiven but blanks at the ends, doubled blanks or other punctuation are not. A word outside
 * the tables shows in the result alone, as an empty text, 0 or false, without a message. The
 * functions share no state and can be called in any order.
 */
#include "tarvicNrrdWords.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>

namespace tarvic
{
namespace imagecheck
{

// Takes the text by value and changes that copy in place, so the caller's string keeps its own
// letter case. It works byte by byte, so the length stays the same, and the program's C locale
// decides which bytes count as capitals.
std::string LowerCase(std::string text)
{
  // The lambda takes an unsigned char because std::tolower is defined only for EOF and for values
  // that fit in one. Where char is signed, a byte above 127 would arrive as a negative number,
  // which is undefined behaviour. The cast brings tolower's int back to a char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Folds the spellings of a field into one, so that code comparing field names needs to know a
// single form. "DataFile" becomes "datafile" in LowerCase, which the table turns into "data file";
// "data file" comes back as it is.
std::string NrrdFieldName(const std::string & written)
{
  // Keys must be in lower case, since the lookup lowers the written name first and a key with a
  // capital could not match. Names with one spelling are listed as their own value, so that a
  // single lookup both recognizes and translates. A new spelling needs a row of its own: the blank
  // is not dropped by rule, and "centerings" to "centers" follows no such rule either. The static
  // table is built on the first call and then shared.
  static const std::map<std::string, std::string> names = { { "content", "content" },
                                                            { "number", "number" },
                                                            { "type", "type" },
                                                            { "block size", "block size" },
                                                            { "blocksize", "block size" },
                                                            { "dimension", "dimension" },
                                                            { "space", "space" },
                                                            { "space dimension", "space dimension" },
                                                            { "spacedimension", "space dimension" },
                                                            { "sizes", "sizes" },
                                                            { "spacings", "spacings" },
                                                            { "thicknesses", "thicknesses" },
                                                            { "axis mins", "axis mins" },
                                                            { "axismins", "axis mins" },
                                                            { "axis maxs", "axis maxs" },
                                                            { "axismaxs", "axis maxs" },
                                                            { "space directions", "space directions" },
                                                            { "spacedirections", "space directions" },
                                                            { "centers", "centers" },
                                                            { "centerings", "centers" },
                                                            { "kinds", "kinds" },
                                                            { "labels", "labels" },
                                                            { "units", "units" },
                                                            { "min", "min" },
                                                            { "max", "max" },
                                                            { "old min", "old min" },
                                                            { "oldmin", "old min" },
                                                            { "old max", "old max" },
                                                            { "oldmax", "old max" },
                                                            { "endian", "endian" },
                                                            { "encoding", "encoding" },
                                                            { "line skip", "line skip" },
                                                            { "lineskip", "line skip" },
                                                            { "byte skip", "byte skip" },
                                                            { "byteskip", "byte skip" },
                                                            { "sample units", "sample units" },
                                                            { "sampleunits", "sample units" },
                                                            { "space units", "space units" },
                                                            { "spaceunits", "space units" },
                                                            { "space origin", "space origin" },
                                                            { "spaceorigin", "space origin" },
                                                            { "measurement frame", "measurement frame" },
                                                            { "measurementframe", "measurement frame" },
                                                            { "data file", "data file" },
                                                            { "datafile", "data file" } };
  const auto found = names.find(LowerCase(written));
  // The empty text is a clear sign of an unknown field, because no value in the table is empty. An
  // empty name also ends here, as it is no key. The end test has to come before found->second,
  // since the end iterator must not be dereferenced.
  return found == names.end() ? std::string() : found->second;
}

// Gives the size from the type's name alone, independent of the sizes the compiler gives its own
// types. "Unsigned Short" is lowered to "unsigned short" and gives 2, as do "ushort" and
// "uint16_t".
std::uint64_t NrrdTypeSize(const std::string & type)
{
  // Every alias of a type has its own row and must carry the same size as the others, or a file's
  // expected length would depend on the spelling. Only listed words count: a bare "char", "long"
  // or "block" has no row and gives 0. Multi-word names match with exactly one blank between the
  // words.
  static const std::map<std::string, std::uint64_t> sizes = { { "signed char", 1 },
                                                              { "int8", 1 },
                                                              { "int8_t", 1 },
                                                              { "uchar", 1 },
                                                              { "unsigned char", 1 },
                                                              { "uint8", 1 },
                                                              { "uint8_t", 1 },
                                                              { "short", 2 },
                                                              { "short int", 2 },
                                                              { "signed short", 2 },
                                                              { "signed short int", 2 },
                                                              { "int16", 2 },
                                                              { "int16_t", 2 },
                                                              { "ushort", 2 },
                                                              { "unsigned short", 2 },
                                                              { "unsigned short int", 2 },
                                                              { "uint16", 2 },
                                                              { "uint16_t", 2 },
                                                              { "int", 4 },
                                                              { "signed int", 4 },
                                                              { "int32", 4 },
                                                              { "int32_t", 4 },
                                                              { "uint", 4 },
                                                              { "unsigned int", 4 },
                                                              { "uint32", 4 },
                                                              { "uint32_t", 4 },
                                                              { "longlong", 8 },
                                                              { "long long", 8 },
                                                              { "long long int", 8 },
                                                              { "signed long long", 8 },
                                                              { "signed long long int", 8 },
                                                              { "int64", 8 },
                                                              { "int64_t", 8 },
                                                              { "ulonglong", 8 },
                                                              { "unsigned long long", 8 },
                                                              { "unsigned long long int", 8 },
                                                              { "uint64", 8 },
                                                              { "uint64_t", 8 },
                                                              { "float", 4 },
                                                              { "double", 8 } };
  const auto found = sizes.find(LowerCase(type));
  // No listed type has size 0, so 0 can only mean an unknown word. A caller must test for it
  // before dividing by the size or multiplying with it: the division would be undefined, and the
  // product would make any image look empty.
  return found == sizes.end() ? 0 : found->second;
}

// Translates a space's name into its axis count, for the long names and the short ones alike:
// "LPS" is lowered to "lps" and gives 3, "left-posterior-superior-time" gives 4.
std::int64_t NrrdSpaceAxes(const std::string & space)
{
  // The names ending in "-time", and their short forms "rast", "last" and "lpst", count time as a
  // fourth axis; the rest have 3. A long name and its short form must agree. The hyphens are part
  // of the key, so "scanner xyz" with a blank is not found.
  static const std::map<std::string, std::int64_t> spaces = { { "right-anterior-superior", 3 },
                                                              { "ras", 3 },
                                                              { "left-anterior-superior", 3 },
                                                              { "las", 3 },
                                                              { "left-posterior-superior", 3 },
                                                              { "lps", 3 },
                                                              { "right-anterior-superior-time", 4 },
                                                              { "rast", 4 },
                                                              { "left-anterior-superior-time", 4 },
                                                              { "last", 4 },
                                                              { "left-posterior-superior-time", 4 },
                                                              { "lpst", 4 },
                                                              { "scanner-xyz", 3 },
                                                              { "scanner-xyz-time", 4 },
                                                              { "3d-right-handed", 3 },
                                                              { "3d-left-handed", 3 },
                                                              { "3d-right-handed-time", 4 },
                                                              { "3d-left-handed-time", 4 } };
  const auto found = spaces.find(LowerCase(space));
  // As 0 is no listed axis count, it marks an unknown space, and an empty name gives it too.
  // Compare it with 0 before using it as a dimension.
  return found == spaces.end() ? 0 : found->second;
}

// Judges one axis's word at a time, so a header line that lists several kinds has to be split
// before the call.
bool IsNrrdKind(const std::string & kind)
{
  static const char * const kinds[] = { "domain",
                                        "space",
                                        "time",
                                        "list",
                                        "point",
                                        "vector",
                                        "covariant-vector",
                                        "normal",
                                        "stub",
                                        "scalar",
                                        "complex",
                                        "2-vector",
                                        "3-color",
                                        "rgb-color",
                                        "hsv-color",
                                        "xyz-color",
                                        "4-color",
                                        "rgba-color",
                                        "3-vector",
                                        "3-gradient",
                                        "3-normal",
                                        "4-vector",
                                        "quaternion",
                                        "2d-symmetric-matrix",
                                        "2d-masked-symmetric-matrix",
                                        "2d-matrix",
                                        "2d-masked-matrix",
                                        "3d-symmetric-matrix",
                                        "3d-masked-symmetric-matrix",
                                        "3d-matrix",
                                        "3d-masked-matrix",
                                        "none",
                                        "???" };
  // The value searched for is a std::string, so each comparison is between the characters. With a
  // const char * in its place std::find would compare addresses and miss equal words. The lowered
  // temporary lives until the end of the whole expression, long enough for the search.
  return std::find(std::begin(kinds), std::end(kinds), LowerCase(kind)) != std::end(kinds);
}

bool IsNrrdCenter(const std::string & center)
{
  // Lowered once and kept, as four comparisons use it.
  const std::string lower = LowerCase(center);
  return lower == "cell" || lower == "node" || lower == "none" || lower == "???";
}

} // namespace imagecheck
} // namespace tarvic
