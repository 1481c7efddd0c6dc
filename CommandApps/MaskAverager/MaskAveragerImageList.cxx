/*
 * Turns the lines of a subject list into parallel vectors of mask paths, identifiers and, on
 * request, family records. The whole file is read before anything is split, so a failed read
 * leaves `paths` and `ids` as they were, while a bad line met later leaves them filled with the
 * subjects before it.
 */
#include "MaskAveragerImageList.h"
#include "MaskAveragerMaskFiles.h"

#include "tolvListFile.h"

#include <boost/log/trivial.hpp>

#include <iostream>

namespace maskaverager
{

bool ReadImageList(const std::string & listFile, std::vector<std::string> & paths, std::vector<std::string> & ids,
                   int familyCount, std::vector<FamilyRecord> & families, std::string & reason)
{
  std::vector<std::string> lines;
  std::string problem;
  if (!tolv::ReadListFileLines(listFile, lines, problem))
  {
    // An empty `problem` is taken as a list that did not open, and only then is the error code
    // printed.
    if (!problem.empty())
    {
      reason = "cannot read the image list " + Quoted(listFile) + ": " + problem;
      return false;
    }
    std::cout << ListOpenErrorCode << std::endl;
    reason = "cannot open the image list " + Quoted(listFile);
    return false;
  }
  // `families` is not emptied here, so its records line up with `paths` only when the caller
  // passes it in empty.
  paths.clear();
  ids.clear();
  for (std::size_t number = 0; number < lines.size(); ++number)
  {
    const std::string & line = lines[number];
    if (tolv::IsBlankListLine(line))
    {
      continue;
    }
    std::cout << line << std::endl;
    const std::vector<std::string> fields = tolv::SplitListFields(line);
    if (fields.size() < 2)
    {
      reason = "line " + std::to_string(number + 1) + " of the image list " + Quoted(listFile) +
               " holds no mask path (an identifier, a comma and the path are needed)";
      return false;
    }
    paths.push_back(fields[1]);
    ids.push_back(fields[0]);
    if (familyCount > 0)
    {
      FamilyRecord record;
      for (int i = 0; i < familyCount && i < MaxFamilyFiles; ++i)
      {
        // Fields 0 and 1 are the identifier and the path, so family file 0 is field 2 and family
        // file 3 is field 5.
        const std::size_t field = 2 + static_cast<std::size_t>(i);
        if (field < fields.size() && !fields[field].empty())
        {
          record[static_cast<std::size_t>(i)] = fields[field];
        }
        else
        {
          BOOST_LOG_TRIVIAL(error) << "Failed to read family file name: " << fields[0] << "'s " << i << "th family";
        }
      }
      families.push_back(record);
    }
  }
  return true;
}

} // namespace maskaverager
