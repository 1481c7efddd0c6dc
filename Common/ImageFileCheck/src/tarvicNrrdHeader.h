#ifndef tarvicNrrdHeader_h
#define tarvicNrrdHeader_h

#include "tarvicTextHeader.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tarvic
{
namespace imagecheck
{

/** Longest field line the format's library is given: its error messages, which quote the line,
 *  overflow a buffer of about a thousand characters. Real fields are far shorter (the space
 *  directions of an oblique volume, at full precision, take about 250). Free text (content,
 *  comments and key/value pairs) never reaches those messages and is held to TextHeader's bound. */
constexpr std::size_t LongestNrrdFieldLine = 512;

/** One field of an NRRD header: the line it is on and its value. */
struct NrrdField
{
  std::size_t line = 0;
  std::string value;
};

/** The fields of an NRRD header (the lines after the magic), read and checked one by one, then
 *  together, as the format's library reads them: known fields only, each once, within
 *  LongestNrrdFieldLine; numbers decimal and finite; per-axis values, one for each axis; space
 *  directions of finite length and orthonormal within DirectionTolerance; a spacing known and
 *  positive on every axis of space that has one. Each step returns false with `Problem()` set
 *  ("line 7: ...") at the first fault. */
class NrrdHeader
{
public:
  explicit NrrdHeader(const TextHeader & text)
    : m_Text(text)
  {
  }

  bool Read();

  const std::string & Problem() const { return m_Problem; }
  bool Has(const std::string & name) const { return m_Fields.count(name) > 0; }
  const NrrdField & Get(const std::string & name) const { return m_Fields.at(name); }
  std::int64_t Dimension() const { return m_Dimension; }
  const std::vector<std::int64_t> & Sizes() const { return m_Sizes; }
  const std::vector<std::string> & ListedFiles() const { return m_ListedFiles; }

private:
  bool Fail(std::size_t line, const std::string & problem)
  {
    m_Problem = LinePlace(line) + problem;
    return false;
  }
  bool ReadLine(const HeaderLine & line);
  bool CheckFields();
  bool CheckAxisValues(const std::string & name, bool numbers,
                       const std::function<bool(const std::string &)> & isWord = nullptr);
  bool ReadVector(const NrrdField & field, const std::string & text, std::vector<double> & vector, bool mayBeNone,
                  bool & none);
  bool CheckSpaceDirections(std::int64_t spaceAxes);
  bool CheckKnownSpacings();

  const TextHeader & m_Text;
  std::map<std::string, NrrdField> m_Fields;
  bool m_InFileList = false;
  std::vector<std::string> m_ListedFiles;
  std::int64_t m_Dimension = 0;
  std::vector<std::int64_t> m_Sizes;
  std::string m_Problem;
};

} // namespace imagecheck
} // namespace tarvic

#endif
