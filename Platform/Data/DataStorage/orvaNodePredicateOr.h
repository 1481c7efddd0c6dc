/*
 * Declares the disjunction of predicates; the list and its editing are inherited, so this class
 * adds only creation and evaluation.
 */
#ifndef orvaNodePredicateOr_h
#define orvaNodePredicateOr_h

#include "orvaNodePredicateComposite.h"

#include <itkObjectFactory.h>

namespace orva
{

/** Nodes that meet at least one of its predicates. */
class NodePredicateOr : public NodePredicateComposite
{
public:
  using Self = NodePredicateOr;
  using Superclass = NodePredicateComposite;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkNewMacro(Self);
  itkTypeMacro(NodePredicateOr, NodePredicateComposite);

  // Overloads the argumentless New from itkNewMacro, which this one calls before adding its
  // predicates; null arguments are skipped.
  static Pointer New(const NodePredicateBase * first, const NodePredicateBase * second,
                     const NodePredicateBase * third = nullptr);

  bool CheckNode(const DataNode * node) const override;

protected:
  NodePredicateOr() = default;
  ~NodePredicateOr() override = default;
};

} // namespace orva

#endif
