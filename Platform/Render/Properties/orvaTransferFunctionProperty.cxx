/*
 * Ties a property to one transfer function at a time, so that modifying the function modifies the
 * property. Hold is the single place where the function is exchanged, and it moves the observer
 * along with it; construction, SetValue, Assign and destruction all go through it.
 */
#include "orvaTransferFunctionProperty.h"

#include <itkCommand.h>

#include <sstream>

namespace orva
{

TransferFunctionProperty::Pointer TransferFunctionProperty::New(TransferFunction * function)
{
  Pointer property = new Self(function);
  // `new` starts with a reference count of one and the smart pointer adds another; dropping the
  // first leaves the caller's pointer as sole owner.
  property->UnRegister();
  return property;
}

TransferFunctionProperty::TransferFunctionProperty(TransferFunction * function)
{
  // A newly made default function lives until this statement ends, by which time Hold has taken
  // its own reference.
  this->Hold(function != nullptr ? function : TransferFunction::New().GetPointer());
}

TransferFunctionProperty::~TransferFunctionProperty()
{
  // The function may be shared and live on, and its command points back to this property.
  this->Hold(nullptr);
}

void TransferFunctionProperty::Hold(TransferFunction * function)
{
  // The tag belongs to the old function, so the observer is removed before m_Function changes.
  if (m_Function)
  {
    m_Function->RemoveObserver(m_ObserverTag);
  }
  m_Function = function;
  if (m_Function)
  {
    auto command = itk::SimpleConstMemberCommand<TransferFunctionProperty>::New();
    command->SetCallbackFunction(this, &TransferFunctionProperty::Modified);
    m_ObserverTag = m_Function->AddObserver(itk::ModifiedEvent(), command);
  }
}

void TransferFunctionProperty::SetValue(TransferFunction * function)
{
  // Null is ignored, so the other methods can use m_Function without checking it.
  if (function != nullptr && function != m_Function.GetPointer())
  {
    this->Hold(function);
    this->Modified();
  }
}

std::string TransferFunctionProperty::GetValueAsString() const
{
  const std::array<double, 2> range = m_Function->GetRange();
  std::ostringstream text;
  text << "Transfer function over " << range[0] << " to " << range[1];
  return text.str();
}

bool TransferFunctionProperty::IsEqual(const BaseProperty & other) const
{
  // The cast is unchecked: callers must pass another TransferFunctionProperty, here and in Assign.
  const TransferFunction * theirs = static_cast<const TransferFunctionProperty &>(other).m_Function;
  return m_Function.GetPointer() == theirs || m_Function->HasSameFunctions(*theirs);
}

void TransferFunctionProperty::Assign(const BaseProperty & other)
{
  TransferFunction::Pointer copy = TransferFunction::New();
  // The copy is filled before it is held, so its modification events do not reach this property.
  copy->CopyFrom(*static_cast<const TransferFunctionProperty &>(other).m_Function);
  this->Hold(copy);
}

} // namespace orva
