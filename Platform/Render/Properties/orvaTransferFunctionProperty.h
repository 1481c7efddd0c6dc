#ifndef orvaTransferFunctionProperty_h
#define orvaTransferFunctionProperty_h

#include "orvaBaseProperty.h"
#include "orvaTransferFunction.h"

namespace orva
{

/** A property holding a transfer function, kept on nodes under the key "TransferFunction" (the
 *  unstructured-grid mappers read it). A change of the function marks the property modified. Two
 *  properties are equal when their functions are; a copy (Clone) holds a copy of the function. */
class TransferFunctionProperty : public BaseProperty
{
public:
  using Self = TransferFunctionProperty;
  using Superclass = BaseProperty;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(TransferFunctionProperty, BaseProperty);
  itkCreateAnotherMacro(TransferFunctionProperty);

  /** A property holding `function` (a new default function when null). */
  static Pointer New(TransferFunction * function = nullptr);

  TransferFunction * GetValue() const { return m_Function; }
  void SetValue(TransferFunction * function);

  std::string GetValueAsString() const override;

protected:
  explicit TransferFunctionProperty(TransferFunction * function);
  ~TransferFunctionProperty() override;

  bool IsEqual(const BaseProperty & other) const override;
  void Assign(const BaseProperty & other) override;

private:
  void Hold(TransferFunction * function);

  TransferFunction::Pointer m_Function;
  unsigned long m_ObserverTag = 0;
};

} // namespace orva

#endif
