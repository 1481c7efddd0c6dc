#ifndef orvaNodePredicateBase_h
#define orvaNodePredicateBase_h

#include <itkObject.h>

namespace orva
{

class DataNode;

/** A condition on data nodes, used to pick nodes from a data storage (DataStorage::GetSubset,
 *  GetSources, GetDerivations). Predicates combine with NodePredicateNot, And and Or. */
class NodePredicateBase : public itk::Object
{
public:
  using Self = NodePredicateBase;
  using Superclass = itk::Object;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(NodePredicateBase, itk::Object);

  /** Whether the node meets the condition; a null node never does. */
  virtual bool CheckNode(const DataNode * node) const = 0;

protected:
  NodePredicateBase() = default;
  ~NodePredicateBase() override = default;
};

} // namespace orva

#endif
