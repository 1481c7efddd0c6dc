/*
 * Compares, assigns and clones properties of unknown concrete class: the dynamic types are matched
 * with typeid first, then the virtual IsEqual and Assign handle the value.
 */
#include "orvaBaseProperty.h"

#include <typeinfo>

namespace orva
{

bool BaseProperty::operator==(const BaseProperty & other) const
{
  return typeid(*this) == typeid(other) && this->IsEqual(other);
}

bool BaseProperty::AssignProperty(const BaseProperty & other)
{
  if (typeid(*this) != typeid(other))
  {
    return false;
  }
  // An equal value is skipped, so observers get no event when nothing changes.
  if (this != &other && !this->IsEqual(other))
  {
    this->Assign(other);
    this->Modified();
  }
  return true;
}

BaseProperty::Pointer BaseProperty::Clone() const
{
  Pointer copy = dynamic_cast<BaseProperty *>(this->InternalClone().GetPointer());
  return copy;
}

itk::LightObject::Pointer BaseProperty::InternalClone() const
{
  itk::LightObject::Pointer another = this->CreateAnother();
  if (auto * property = dynamic_cast<BaseProperty *>(another.GetPointer()))
  {
    // Assign is called directly because CreateAnother already guarantees the same class.
    property->Assign(*this);
  }
  return another;
}

void BaseProperty::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Value: " << this->GetValueAsString() << std::endl;
}

} // namespace orva
