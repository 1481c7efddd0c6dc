#ifndef orvaNodePredicateNot_h
#define orvaNodePredicateNot_h

#include "orvaNodePredicateBase.h"

namespace orva
{

/** Nodes that do not meet the given predicate (null nodes never match). */
class NodePredicateNot : public NodePredicateBase
{
public:
  using Self = NodePredicateNot;
  using Superclass = NodePredicateBase;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(NodePredicateNot, NodePredicateBase);

  /** Throws orva::Exception for a null predicate. */
  static Pointer New(const NodePredicateBase * predicate);

  bool CheckNode(const DataNode * node) const override;

protected:
  explicit NodePredicateNot(const NodePredicateBase * predicate)
    : m_Predicate(predicate)
  {
  }

private:
  NodePredicateBase::ConstPointer m_Predicate;
};

} // namespace orva

#endif
