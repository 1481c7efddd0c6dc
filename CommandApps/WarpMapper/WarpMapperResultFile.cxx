/*
 * Formats measured rows as text and writes them all to one file. WriteResultFile hands a temporary
 * path to a callback, which calls WriteResultRecord for each row and reports stream errors as
 * text.
 */
#include "WarpMapperResultFile.h"
#include "WarpMapperText.h"

#include "tolvWriteThroughTemporary.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <locale>

namespace warpmapper
{

void WriteResultRecord(std::ostream & out, const ResultRecord & record)
{
  out << record.identifier << ' ';
  for (const double value : record.values)
  {
    out << value << ' ';
  }
  out << "***";
}

bool WriteResultFile(const std::string & path, const std::vector<ResultRecord> & records, std::string & reason)
{
  std::string why;
  const bool written = tolv::WriteThroughTemporary(
    path,
    [&records](const std::string & temporary, std::string & failure) {
      errno = 0;
      std::ofstream out(temporary, std::ios::out | std::ios::trunc);
      if (!out)
      {
        failure = errno ? std::strerror(errno) : "it cannot be created";
        return false;
      }
      // Keeps the decimal point a "." even when the program's global locale uses a comma.
      out.imbue(std::locale::classic());
      for (const auto & record : records)
      {
        WriteResultRecord(out, record);
      }
      out << '\n';
      // Closing flushes the buffer, so a late error such as a full disk shows in the check that
      // follows.
      out.close();
      if (!out)
      {
        failure = "writing failed";
        return false;
      }
      return true;
    },
    why);
  if (!written)
  {
    reason = "cannot write the result file " + Quoted(path) + ": " + why;
  }
  return written;
}

} // namespace warpmapper
