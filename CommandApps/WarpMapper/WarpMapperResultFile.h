#ifndef WarpMapperResultFile_h
#define WarpMapperResultFile_h

#include <ostream>
#include <string>
#include <vector>

namespace warpmapper
{

/** One model's row of the result. */
struct ResultRecord
{
  std::string identifier;
  std::vector<double> values;
};

/** Writes one record: the identifier, a blank, every value followed by a blank (six significant
 *  digits), then "***". Records follow each other without a line end between them. */
void WriteResultRecord(std::ostream & out, const ResultRecord & record);

/** Writes the result file anew: the records in order, then one line feed that ends the file.
 *  Written under a temporary name and renamed when complete; returns false, leaving an earlier
 *  file as it was and `reason` naming the file, when it cannot be written. */
bool WriteResultFile(const std::string & path, const std::vector<ResultRecord> & records, std::string & reason);

} // namespace warpmapper

#endif
