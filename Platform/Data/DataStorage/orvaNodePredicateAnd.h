#ifndef orvaNodePredicateAnd_h
#define orvaNodePredicateAnd_h

#include "orvaNodePredicateComposite.h"

#include <itkObjectFactory.h>

namespace orva
{

/** Nodes that meet every one of its predicates. With no predicate at all no node matches. */
class NodePredicateAnd : public NodePredicateComposite
{
public:
  using Self = NodePredicateAnd;
  using Superclass = NodePredicateComposite;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkNewMacro(Self);
  itkTypeMacro(NodePredicateAnd, NodePredicateComposite);

  static Pointer New(const NodePredicateBase * first, const NodePredicateBase * second,
                     const NodePredicateBase * third = nullptr);

  bool CheckNode(const DataNode * node) const override;

protected:
  NodePredicateAnd() = default;
  ~NodePredicateAnd() override = default;
};

} // namespace orva

#endif
