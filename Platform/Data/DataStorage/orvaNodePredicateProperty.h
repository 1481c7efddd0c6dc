#ifndef orvaNodePredicateProperty_h
#define orvaNodePredicateProperty_h

#include "orvaBaseProperty.h"
#include "orvaNodePredicateBase.h"

#include <string>

namespace orva
{

class BaseRenderer;

/** Nodes that carry the property `key` (looked up as DataNode::GetProperty does, for the given
 *  renderer or none) and, when a value is given, whose property equals it (same class, equal
 *  value). */
class NodePredicateProperty : public NodePredicateBase
{
public:
  using Self = NodePredicateProperty;
  using Superclass = NodePredicateBase;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(NodePredicateProperty, NodePredicateBase);

  static Pointer New(const std::string & key, BaseProperty * value = nullptr, const BaseRenderer * renderer = nullptr);

  bool CheckNode(const DataNode * node) const override;

protected:
  NodePredicateProperty(const std::string & key, BaseProperty * value, const BaseRenderer * renderer)
    : m_Key(key)
    , m_Value(value)
    , m_Renderer(renderer)
  {
  }

private:
  std::string m_Key;
  BaseProperty::Pointer m_Value;
  const BaseRenderer * m_Renderer;
};

} // namespace orva

#endif
