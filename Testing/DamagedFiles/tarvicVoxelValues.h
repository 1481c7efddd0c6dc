#ifndef tarvicVoxelValues_h
#define tarvicVoxelValues_h

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvic::testing
{

// The voxel values of an image file as the harness reads them itself, from the bytes the header
// names, without the project's checks or the libraries' readers: to write them otherwise (as
// text) when damaging a file, and to know what a reader must load.

/** How one stored value is kept. */
struct ValueType
{
  unsigned bytes = 0; ///< 0: a type the harness does not read
  bool real = false;
  bool isSigned = false;

  bool Known() const { return bytes != 0; }
  /** The least and greatest value the type holds. */
  double Lowest() const;
  double Highest() const;
  /** Its name in words, for messages: "unsigned 8-bit", "32-bit real". */
  std::string Name() const;
};

/** The types by the names the formats give them: NRRD's ("uchar", "unsigned short", "float"),
 *  MetaImage's ("MET_USHORT"), NIfTI's datatype codes; an unknown type for others. */
ValueType NrrdValueType(const std::string & name);
ValueType MetaImageValueType(const std::string & name);
ValueType NiftiValueType(int datatype);

/** `count` values of `type` stored from byte `at` of `bytes` (which must hold them), little or big
 *  endian. */
std::vector<double> StoredValues(const std::string & bytes, std::size_t at, std::uint64_t count, const ValueType & type,
                                 bool bigEndian);

/** A value as a writer of text writes it: a whole number for whole types, else with the digits
 *  that keep it. */
std::string ValueText(double value, const ValueType & type);

/** What the values written as text from byte `at` are: each a decimal number of the type's range
 *  (a whole one for whole types), separated by blanks; at least `count` of them. */
struct TextValues
{
  std::vector<double> values; ///< the first `count`
  std::string problem;        ///< the first token that is no value of the type, or that there are too few
};
TextValues ReadTextValues(const std::string & bytes, std::size_t at, std::uint64_t count, const ValueType & type);

/** What a reader must load of an image's values: their sum, and how many are exactly 1 (the
 *  label the programs read by default). */
struct ValueSummary
{
  bool known = false;
  std::uint64_t count = 0;
  double sum = 0;
  double magnitude = 0; ///< the sum of their sizes, the measure of rounding in `sum`
  std::uint64_t ones = 0;
  double largest = 0;
};
ValueSummary Summarise(const std::vector<double> & values);

/** Why values read by a reader, summarised, are not those promised (allowing for rounding to
 *  single precision), or empty. */
std::string ValueProblem(const ValueSummary & loaded, const ValueSummary & promised);

} // namespace tarvic::testing

#endif
