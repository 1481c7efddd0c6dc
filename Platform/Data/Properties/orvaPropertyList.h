#ifndef orvaPropertyList_h
#define orvaPropertyList_h

#include "orvaBaseProperty.h"

#include <itkObjectFactory.h>

#include <map>
#include <string>

namespace orva
{

/** Properties by key, in key order. The list stores the very property objects it is given (no
 *  copies) and marks itself modified when a property is set, replaced or removed, and whenever one
 *  of its properties is modified. */
class PropertyList : public itk::Object
{
public:
  using Self = PropertyList;
  using Superclass = itk::Object;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using PropertyMap = std::map<std::string, BaseProperty::Pointer>;

  itkNewMacro(Self);
  itkTypeMacro(PropertyList, itk::Object);

  /** The property under `key`, or null. */
  BaseProperty * GetProperty(const std::string & key) const;

  /** Stores `property` under `key`, replacing what was there; a null property removes the key. */
  void SetProperty(const std::string & key, BaseProperty * property);

  /** Removes the key; returns whether it was there. */
  bool DeleteProperty(const std::string & key);

  /** Removes every property. */
  void Clear();

  const PropertyMap * GetMap() const { return &m_Properties; }
  bool IsEmpty() const { return m_Properties.empty(); }
  std::size_t GetSize() const { return m_Properties.size(); }

  /** Adds the properties of `other` (the same objects); keys present here are replaced only when
   *  `replace` is true. */
  void ConcatenatePropertyList(const PropertyList * other, bool replace = false);

  /** The value of a GenericProperty of type TProperty under `key`: true and `value` set when the
   *  key holds such a property; false and `value` untouched otherwise. */
  template <typename TProperty>
  bool GetPropertyValue(const std::string & key, typename TProperty::ValueType & value) const
  {
    if (const auto * property = dynamic_cast<const TProperty *>(this->GetProperty(key)))
    {
      value = property->GetValue();
      return true;
    }
    return false;
  }

protected:
  PropertyList() = default;
  ~PropertyList() override;
  /** A list with copies of every property. */
  itk::LightObject::Pointer InternalClone() const override;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

private:
  void Unwatch(const std::string & key);

  PropertyMap m_Properties;
  std::map<std::string, unsigned long> m_ObserverTags;
};

} // namespace orva

#endif
