#ifndef tarvicLegacyVtkValues_h
#define tarvicLegacyVtkValues_h

#include <cstdint>
#include <string>

namespace tarvic::meshfile
{

class TextScanner;

/** A value type of legacy VTK files ("float", "int", "vtktypeint64" ...). */
struct LegacyValueType
{
  enum Kind
  {
    Integer,
    Real,
    Bit,
    String
  };
  Kind kind = Integer;
  std::uint64_t bytes = 0; ///< bytes per value in binary files (integers and reals)
  std::int64_t least = 0;  ///< the range of integers
  std::int64_t most = 0;
  double largest = 0; ///< the largest magnitude of reals
};

/** The type a legacy VTK file names (in any case); false for a name VTK's reader does not read. */
bool LegacyValueTypeOf(const std::string & name, LegacyValueType & type);

/** The next word of a section header as a count (a decimal integer, 0 or more); `what` names it
 *  in messages ("of points"). */
std::uint64_t ReadLegacyCount(TextScanner & text, const char * what);

/** The next word of a section header as a value type. */
LegacyValueType ReadLegacyType(TextScanner & text);

/** Takes the rest of a section's header line where VTK's reader does before values: in binary
 *  before any value, and before strings. */
void EndLegacyHeaderLine(TextScanner & text, bool binary, const LegacyValueType & type, std::uint64_t count);

/** a times b, or the largest value where that overflows (a count no file can back). */
std::uint64_t TimesOrMost(std::uint64_t a, std::uint64_t b);

/** The integer or real values of one section of a legacy VTK file, one at a time, from where the
 *  scanner stands: in text, decimal numbers of the type's range (reals finite); in binary,
 *  big-endian values of the type's size. Checks first that the file can hold as many as the
 *  section announces, so no count the file cannot back is ever used. */
class LegacyValueStream
{
public:
  /** `section` names the values in messages ("its POINTS"); with `item`, every `perItem` values
   *  make one ("point", 3), which messages count. */
  LegacyValueStream(TextScanner & text, bool binary, const LegacyValueType & type, std::uint64_t count,
                    const std::string & section, const char * item = nullptr, std::uint64_t perItem = 1);

  /** The next value (integers in `integer` and `real`, reals in `real`); false after the last.
   *  Throws MeshFileDamage naming the place for a value that is not one of the type. */
  bool Next(std::int64_t & integer, double & real);
  /** Where the last value read stands ("line 12", "byte 345"). */
  std::string Where() const;
  std::uint64_t Count() const { return m_Count; }

private:
  TextScanner & m_Text;
  bool m_Binary;
  LegacyValueType m_Type;
  std::uint64_t m_Count;
  std::uint64_t m_Read = 0;
  std::string m_Section;
  const char * m_Item;
  std::uint64_t m_PerItem;
  std::uint64_t m_Place = 0;
};

/** Skips `count` values of the section that begins where the scanner stands: integers and reals
 *  checked as LegacyValueStream does, bits (packed in binary), and strings (one per line in text;
 *  in binary each after its length, which must lie within the file). */
void SkipLegacyValues(TextScanner & text, bool binary, const LegacyValueType & type, std::uint64_t count,
                      const std::string & section);

} // namespace tarvic::meshfile

#endif
