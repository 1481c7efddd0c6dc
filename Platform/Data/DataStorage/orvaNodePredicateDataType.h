#ifndef orvaNodePredicateDataType_h
#define orvaNodePredicateDataType_h

#include "orvaNodePredicateBase.h"

#include <string>

namespace orva
{

/** Nodes whose data is of the named class ("Image", "Surface", "PointSet", ...: the data's
 *  GetNameOfClass, matched exactly). Nodes without data do not match. */
class NodePredicateDataType : public NodePredicateBase
{
public:
  using Self = NodePredicateDataType;
  using Superclass = NodePredicateBase;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(NodePredicateDataType, NodePredicateBase);

  static Pointer New(const std::string & dataTypeName);

  bool CheckNode(const DataNode * node) const override;

protected:
  explicit NodePredicateDataType(const std::string & dataTypeName)
    : m_ValidDataType(dataTypeName)
  {
  }

private:
  std::string m_ValidDataType;
};

} // namespace orva

#endif
