#ifndef orvaNodePredicateFirstLevel_h
#define orvaNodePredicateFirstLevel_h

#include "orvaDataStorage.h"
#include "orvaNodePredicateBase.h"

namespace orva
{

/** Top-level nodes of one data storage: nodes in it that have no source there. Nodes outside the
 *  storage (and every node, for a null storage) do not match. The predicate holds a reference to
 *  the storage. */
class NodePredicateFirstLevel : public NodePredicateBase
{
public:
  using Self = NodePredicateFirstLevel;
  using Superclass = NodePredicateBase;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(NodePredicateFirstLevel, NodePredicateBase);

  static Pointer New(const DataStorage * storage);

  bool CheckNode(const DataNode * node) const override;

protected:
  explicit NodePredicateFirstLevel(const DataStorage * storage);

private:
  itk::SmartPointer<const DataStorage> m_DataStorage;
};

} // namespace orva

#endif
