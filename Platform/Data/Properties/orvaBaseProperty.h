#ifndef orvaBaseProperty_h
#define orvaBaseProperty_h

#include <itkObject.h>

#include <string>

namespace orva
{

/** A value kept under a key in a property list. Properties are reference counted ITK objects:
 *  a list stores the very object it is given, so two lists may share one property, and a change
 *  of the value (which calls Modified and so sends itk::ModifiedEvent) reaches every holder. */
class BaseProperty : public itk::Object
{
public:
  using Self = BaseProperty;
  using Superclass = itk::Object;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(BaseProperty, itk::Object);

  /** The value as text, for display. */
  virtual std::string GetValueAsString() const = 0;

  /** Whether `other` is a property of the same class with an equal value. */
  bool operator==(const BaseProperty & other) const;
  bool operator!=(const BaseProperty & other) const { return !(*this == other); }

  /** Takes the value of `other` when it is of the same class; returns whether it did. */
  bool AssignProperty(const BaseProperty & other);

  /** A new property of the same class holding a copy of the value. */
  Pointer Clone() const;

protected:
  BaseProperty() = default;
  ~BaseProperty() override = default;

  /** Compares with a property known to be of the same class. */
  virtual bool IsEqual(const BaseProperty & other) const = 0;
  /** Takes the value of a property known to be of the same class. */
  virtual void Assign(const BaseProperty & other) = 0;

  /** A new object of the same class (CreateAnother) given this value. */
  itk::LightObject::Pointer InternalClone() const override;

  void PrintSelf(std::ostream & os, itk::Indent indent) const override;
};

} // namespace orva

#endif
