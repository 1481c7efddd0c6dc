#ifndef orvaPointSetWriter_h
#define orvaPointSetWriter_h

#include "orvaFileWriter.h"

namespace orva
{

/** Writes point sets as ".mps" XML files:
 *
 *    <point_set_file>
 *      <file_version>0.1</file_version>
 *      <point_set>
 *        <time_series>
 *          <time_series_id>0</time_series_id>
 *          <point><id>0</id><x>..</x><y>..</y><z>..</z></point>
 *          ...
 *
 *  one time series per time step, coordinates in world millimetres with enough digits to read
 *  back exactly. */
class PointSetWriter : public FileWriter
{
public:
  std::string GetDescription() const override { return "Point sets"; }
  std::vector<std::string> GetExtensions() const override { return { ".mps" }; }
  bool CanWrite(const BaseData * data, const std::string & path) const override;

protected:
  void DoWrite(const BaseData * data, const std::string & path) const override;
};

} // namespace orva

#endif
