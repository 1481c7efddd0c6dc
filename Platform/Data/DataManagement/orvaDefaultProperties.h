#ifndef orvaDefaultProperties_h
#define orvaDefaultProperties_h

#include <functional>
#include <string>

namespace orva
{

class DataNode;

/** The properties a node gets when it receives data of a type: what the mappers that draw that
 *  type read ("color", "opacity", the material of surfaces, the representation and transfer
 *  function of unstructured grids ...), so that views can show and edit them from the start.
 *
 *  The rendering side registers one filler per data type (GetNameOfClass of the data); DataNode
 *  runs the fillers of its data's type whenever it is given new data. Fillers add properties the
 *  node lacks and keep those it has (DataNode::AddProperty without overwriting). Thread-safe. */
class DefaultProperties
{
public:
  using Filler = std::function<void(DataNode *)>;

  /** Adds a filler for data of `dataType` (fillers run in the order they were registered). */
  static void Register(const std::string & dataType, Filler filler);

  /** Runs the fillers of the type of the node's data (nothing without data). */
  static void ApplyTo(DataNode * node);
};

} // namespace orva

#endif
