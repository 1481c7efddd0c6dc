#ifndef orvaTubeGraphWriter_h
#define orvaTubeGraphWriter_h

#include "orvaFileWriter.h"

namespace orva
{

/** Writes tube graphs as ".tgx" files (the format is described in the module's README.md), with
 *  their TubeGraphProperty's label groups, tube labels and annotations; which tubes are active
 *  (selected) is not kept. The kind is "tree" when no cycle runs through the graph's tubes, else
 *  "graph". A graph that the reader would refuse (a coordinate or radius that is not finite, a
 *  negative radius) is refused here, and nothing is written. Like every single-file format it is
 *  written under a temporary name and renamed when complete. The library registers the writer
 *  with the CoreObjectFactory when it loads. */
class TubeGraphWriter : public FileWriter
{
public:
  std::string GetDescription() const override { return "Tube graphs"; }
  std::vector<std::string> GetExtensions() const override { return { ".tgx" }; }
  bool CanWrite(const BaseData * data, const std::string & path) const override;

protected:
  void DoWrite(const BaseData * data, const std::string & path) const override;
  bool IsSingleFileFormat(const std::string &) const override { return true; }
};

} // namespace orva

#endif
