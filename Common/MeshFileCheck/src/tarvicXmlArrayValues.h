#ifndef tarvicXmlArrayValues_h
#define tarvicXmlArrayValues_h

#include "tarvicFileCursor.h"
#include "tarvicXmlArrayBytes.h"
#include "tarvicXmlVtkDocument.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvic::meshfile
{

/** The value type of a VTK XML data array (its "type" attribute). */
struct XmlValueType
{
  enum Kind
  {
    Integer,
    Real,
    Bit,   ///< packed eight to a byte in binary, 0 or 1 in text
    String ///< each ended by a zero
  };
  Kind kind = Integer;
  std::uint64_t bytes = 0;
  bool isSigned = false;
};

/** The type an XML data array names; false for a type VTK's XML readers do not read. */
bool XmlValueTypeOf(const std::string & name, XmlValueType & type);

/** Where the data of a VTK XML file lies beside its XML: what its VTKFile and AppendedData
 *  elements say. */
struct XmlDataPlaces
{
  XmlBinaryLayout layout;
  bool hasAppendedData = false;
  bool appendedBase64 = true;
  std::uint64_t appendedStart = 0;
};

/** The values of one data array of a VTK XML file (a DataArray or Array element), one at a time:
 *  inline text ("ascii", decimal numbers of the array's type up to the next element) or binary
 *  data (inline base64 or appended, maybe compressed; XmlArrayBytes), which must hold exactly the
 *  `count` values the array has (its tuples times its components). Throws MeshFileDamage naming the
 *  array (`name`) and the place. */
class XmlArrayValues
{
public:
  XmlArrayValues(const std::string & path, const XmlElement & element, const XmlDataPlaces & places,
                 const std::string & name);

  const XmlValueType & Type() const { return m_Type; }

  /** Begins reading `count` values (strings: `count` strings). */
  void Expect(std::uint64_t count);
  /** The next number (integers in `integer` and `real`, reals in `real` only) of an Integer or Real
   *  array; false after the last. */
  bool Next(std::int64_t & integer, double & real);
  /** Reads every value: numbers, bits, or the strings of a String array. */
  void SkipAll();
  /** "value 12 of <name>" (with its line in text) for messages. */
  std::string Where() const;

private:
  bool NextText(std::string & word);
  bool NextByte(unsigned char & byte);
  [[noreturn]] void Damage(const std::string & problem) const;

  std::string m_Path;
  const XmlElement & m_Element;
  XmlDataPlaces m_Places;
  std::string m_Name;
  XmlValueType m_Type;
  bool m_Text = false;
  std::uint64_t m_Start = 0; ///< where the data begins
  std::uint64_t m_Count = 0;
  std::uint64_t m_Read = 0;
  // text
  std::unique_ptr<FileCursor> m_File;
  std::uint64_t m_Line = 0;
  // binary
  std::unique_ptr<XmlArrayBytes> m_Bytes;
  std::vector<unsigned char> m_Buffer;
  std::size_t m_BufferAt = 0;
  std::size_t m_BufferEnd = 0;
};

} // namespace tarvic::meshfile

#endif
