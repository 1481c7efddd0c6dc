#ifndef MaskAveragerImageList_h
#define MaskAveragerImageList_h

#include <array>
#include <string>
#include <vector>

namespace maskaverager
{

/** The most family file names a subject's line may carry. */
constexpr int MaxFamilyFiles = 10;

/** One subject's family file names; slots without a name stay empty. */
using FamilyRecord = std::array<std::string, MaxFamilyFiles>;

/** The code printed on standard output when the list cannot be opened (a file class's "open
 *  error"). */
constexpr int ListOpenErrorCode = 5;

/** Reads an image list: one subject per line, fields separated by "," and kept as they are
 *  (blanks included): the identifier, the mask path, then `familyCount` family file names.
 *  Lines may end in LF or CR LF; empty lines are skipped; every other line is printed on standard
 *  output before it is split. `paths` and `ids` are emptied once the file is open; one record is
 *  appended to `families` per line when `familyCount` is above 0 (an empty or missing family
 *  field is logged as an error and leaves its slot empty). Returns false, with `reason` naming the
 *  file (and the line), when the file cannot be opened (the open error code is then printed on
 *  standard output), a line holds a control character or a line has no mask path. A UTF-8
 *  byte-order mark at the start of the file is passed over. */
bool ReadImageList(const std::string & listFile, std::vector<std::string> & paths, std::vector<std::string> & ids,
                   int familyCount, std::vector<FamilyRecord> & families, std::string & reason);

} // namespace maskaverager

#endif
