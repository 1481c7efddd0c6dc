#ifndef orvaPointSetReader_h
#define orvaPointSetReader_h

#include "orvaFileReader.h"

namespace orva
{

/** Reads point sets from ".mps" files (see PointSetWriter for the format). */
class PointSetReader : public FileReader
{
public:
  std::string GetDescription() const override { return "Point sets"; }
  std::vector<std::string> GetExtensions() const override { return { ".mps" }; }
  std::vector<BaseData::Pointer> Read(const std::string & path) const override;
};

} // namespace orva

#endif
