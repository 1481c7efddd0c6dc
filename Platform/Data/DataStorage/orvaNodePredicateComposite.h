#ifndef orvaNodePredicateComposite_h
#define orvaNodePredicateComposite_h

#include "orvaNodePredicateBase.h"

#include <initializer_list>
#include <vector>

namespace orva
{

/** Base of the predicates that combine several others (NodePredicateAnd, NodePredicateOr). */
class NodePredicateComposite : public NodePredicateBase
{
public:
  using Self = NodePredicateComposite;
  using Superclass = NodePredicateBase;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(NodePredicateComposite, NodePredicateBase);

  /** Adds a predicate; a null one is ignored. */
  void AddPredicate(const NodePredicateBase * predicate);
  /** Adds each predicate of the list (null ones are ignored). */
  void AddPredicates(std::initializer_list<const NodePredicateBase *> predicates);
  /** Removes every occurrence of the predicate. */
  void RemovePredicate(const NodePredicateBase * predicate);
  std::size_t GetNumberOfPredicates() const { return m_Predicates.size(); }

protected:
  NodePredicateComposite() = default;
  ~NodePredicateComposite() override = default;

  std::vector<NodePredicateBase::ConstPointer> m_Predicates;
};

} // namespace orva

#endif
