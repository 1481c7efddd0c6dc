#ifndef orvaTubeGraphReader_h
#define orvaTubeGraphReader_h

#include "orvaFileReader.h"

namespace orva
{

/** Reads tube graphs from ".tgx" files (the format is described in the module's README.md): the
 *  vertices with their ids, the edges with their tube elements, the root, the geometry and, when
 *  the file holds them, the label groups, the labels of the tubes and the annotations, which become
 *  the graph's TubeGraphProperty. A file that breaks the format (a number that is missing or not
 *  finite, a negative radius, an edge naming a vertex the file does not define, a tube from a
 *  vertex to itself or a second one between two vertices, a cycle in a file of kind "tree", a
 *  label or annotation on a tube the graph does not have, a file cut short) is refused: Read
 *  throws orva::Exception naming the file, the line and the problem. The library registers the
 *  reader with the CoreObjectFactory when it loads. */
class TubeGraphReader : public FileReader
{
public:
  std::string GetDescription() const override { return "Tube graphs"; }
  std::vector<std::string> GetExtensions() const override { return { ".tgx" }; }
  std::vector<BaseData::Pointer> Read(const std::string & path) const override;
};

} // namespace orva

#endif
