/*
 * Stores one value of type T and supplies comparison, copying, text and change notification for
 * it. BaseProperty first checks that two properties have the same class and then calls IsEqual and
 * Assign here, which cast without checking again. The macro at the end generates a concrete class
 * for a value type; its New drops the reference a raw ITK object starts with, so the smart pointer
 * is left as sole owner, and its default argument lets CreateAnother call New() with none.
 */
#ifndef orvaGenericProperty_h
#define orvaGenericProperty_h

#include "orvaBaseProperty.h"

#include <sstream>

namespace orva
{

/** A property holding one value of a copyable type that can be compared and streamed.
 *  Concrete properties are declared with orvaDeclareGenericProperty so that each has its own
 *  class name (GetNameOfClass) and its own `New(value)`. */
template <typename T>
class GenericProperty : public BaseProperty
{
public:
  using ValueType = T;

  // Returns a reference to the member, so it shows later changes and must not be used after the
  // property is gone.
  const T & GetValue() const { return m_Value; }

  /** Sets the value; a different value marks the property modified. */
  void SetValue(const T & value)
  {
    // Written with == so that T needs no other comparison operator. Setting 0.5 over 0.5 sends no
    // event, whereas a floating-point NaN differs even from itself, so setting it again counts as
    // a change.
    if (!(m_Value == value))
    {
      m_Value = value;
      this->Modified();
    }
  }

  std::string GetValueAsString() const override
  {
    std::ostringstream text;
    // Booleans print as "true" or "false". Floating-point values use the stream's default six
    // significant digits, so 0.123456789 becomes "0.123457"; the text is not an exact copy of the
    // value.
    text << std::boolalpha << m_Value;
    return text.str();
  }

protected:
  explicit GenericProperty(const T & value = T())
    : m_Value(value)
  {
  }

  bool IsEqual(const BaseProperty & other) const override
  {
    // The cast relies on the typeid check in operator== or AssignProperty having passed.
    return m_Value == static_cast<const GenericProperty &>(other).m_Value;
  }

  // Sends no event itself: AssignProperty calls Modified afterwards, and a clone being filled has
  // no observers yet.
  void Assign(const BaseProperty & other) override { m_Value = static_cast<const GenericProperty &>(other).m_Value; }

private:
  T m_Value;
};

} // namespace orva

/** Declares `orva::<Name>`, a GenericProperty<Type> whose default value is `DefaultValue`. */
#define orvaDeclareGenericProperty(Name, Type, DefaultValue)                                                                \
  class Name : public ::orva::GenericProperty<Type>                                                                         \
  {                                                                                                                         \
  public:                                                                                                                   \
    using Self = Name;                                                                                                      \
    using Superclass = ::orva::GenericProperty<Type>;                                                                       \
    using Pointer = itk::SmartPointer<Self>;                                                                                \
    using ConstPointer = itk::SmartPointer<const Self>;                                                                     \
    itkTypeMacro(Name, GenericProperty);                                                                                    \
    itkCreateAnotherMacro(Name);                                                                                            \
    static Pointer New(const Type & value = DefaultValue)                                                                   \
    {                                                                                                                       \
      Pointer property = new Self(value);                                                                                   \
      property->UnRegister();                                                                                               \
      return property;                                                                                                      \
    }                                                                                                                       \
                                                                                                                            \
  protected:                                                                                                                \
    explicit Name(const Type & value)                                                                                       \
      : Superclass(value)                                                                                                   \
    {                                                                                                                       \
    }                                                                                                                       \
  }

#endif
