/*
 * Turns a property's ITK events into the virtual calls PropertyChanged and PropertyRemoved. The
 * property is held by a plain pointer, so the DeleteEvent observer is what clears it before it can
 * dangle.
 */
#include "orvaPropertyObserver.h"

#include <itkCommand.h>

namespace orva
{

PropertyObserver::PropertyObserver(const BaseProperty * property)
  : m_Property(property)
{
  if (m_Property == nullptr)
  {
    return;
  }
  auto modified = itk::SimpleMemberCommand<PropertyObserver>::New();
  modified->SetCallbackFunction(this, &PropertyObserver::OnModified);
  m_ModifiedTag = m_Property->AddObserver(itk::ModifiedEvent(), modified);
  auto deleted = itk::SimpleMemberCommand<PropertyObserver>::New();
  deleted->SetCallbackFunction(this, &PropertyObserver::OnDeleted);
  m_DeleteTag = m_Property->AddObserver(itk::DeleteEvent(), deleted);
}

PropertyObserver::~PropertyObserver()
{
  // The commands hold a raw pointer to this object, so they must be removed while it still exists.
  this->ForgetProperty();
}

void PropertyObserver::ForgetProperty()
{
  if (m_Property != nullptr)
  {
    auto * property = const_cast<BaseProperty *>(m_Property);
    property->RemoveObserver(m_ModifiedTag);
    property->RemoveObserver(m_DeleteTag);
    m_Property = nullptr;
  }
}

void PropertyObserver::OnModified()
{
  // Changes made between BeginModifyProperty and EndModifyProperty are dropped, not reported
  // later.
  if (!m_SelfCall)
  {
    this->PropertyChanged();
  }
}

void PropertyObserver::OnDeleted()
{
  // The property is being destroyed with its observers: nothing to remove.
  m_Property = nullptr;
  this->PropertyRemoved();
}

} // namespace orva
