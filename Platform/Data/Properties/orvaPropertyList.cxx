/*
 * Maps keys to shared properties and observes each one, so that a property's ModifiedEvent marks
 * the list modified. m_ObserverTags holds one tag per stored key, and the two maps must change
 * together: SetProperty adds to both, while removal goes through Unwatch before the property is
 * dropped.
 */
#include "orvaPropertyList.h"

#include <itkCommand.h>

namespace orva
{

PropertyList::~PropertyList()
{
  // Properties can outlive the list, so its observers must not stay behind on them.
  for (const auto & entry : m_ObserverTags)
  {
    m_Properties[entry.first]->RemoveObserver(entry.second);
  }
}

BaseProperty * PropertyList::GetProperty(const std::string & key) const
{
  const auto it = m_Properties.find(key);
  return it == m_Properties.end() ? nullptr : it->second.GetPointer();
}

void PropertyList::SetProperty(const std::string & key, BaseProperty * property)
{
  if (property == nullptr)
  {
    this->DeleteProperty(key);
    return;
  }
  const auto it = m_Properties.find(key);
  // Setting the same object again changes nothing and sends no event.
  if (it != m_Properties.end() && it->second.GetPointer() == property)
  {
    return;
  }
  // Must run before the slot is overwritten, since Unwatch finds the old property through
  // m_Properties.
  this->Unwatch(key);
  m_Properties[key] = property;
  auto command = itk::SimpleConstMemberCommand<PropertyList>::New();
  command->SetCallbackFunction(this, &PropertyList::Modified);
  m_ObserverTags[key] = property->AddObserver(itk::ModifiedEvent(), command);
  this->Modified();
}

void PropertyList::Unwatch(const std::string & key)
{
  const auto tag = m_ObserverTags.find(key);
  if (tag != m_ObserverTags.end())
  {
    m_Properties[key]->RemoveObserver(tag->second);
    m_ObserverTags.erase(tag);
  }
}

bool PropertyList::DeleteProperty(const std::string & key)
{
  if (m_Properties.count(key) == 0)
  {
    return false;
  }
  this->Unwatch(key);
  m_Properties.erase(key);
  this->Modified();
  return true;
}

void PropertyList::Clear()
{
  if (m_Properties.empty())
  {
    return;
  }
  // Observers go before the properties: on an emptied map, Unwatch would look up a null pointer
  // and dereference it. One Modified then covers the whole removal.
  while (!m_ObserverTags.empty())
  {
    this->Unwatch(m_ObserverTags.begin()->first);
  }
  m_Properties.clear();
  this->Modified();
}

void PropertyList::ConcatenatePropertyList(const PropertyList * other, bool replace)
{
  if (other == nullptr || other == this)
  {
    return;
  }
  for (const auto & entry : other->m_Properties)
  {
    if (replace || m_Properties.count(entry.first) == 0)
    {
      // Each property stored here marks the list modified separately, so three new keys send three
      // events.
      this->SetProperty(entry.first, entry.second);
    }
  }
}

itk::LightObject::Pointer PropertyList::InternalClone() const
{
  Pointer copy = New();
  for (const auto & entry : m_Properties)
  {
    // A property stored under two keys becomes two independent copies in the clone.
    copy->SetProperty(entry.first, entry.second->Clone());
  }
  return copy.GetPointer();
}

void PropertyList::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  for (const auto & entry : m_Properties)
  {
    os << indent << entry.first << ": " << entry.second->GetValueAsString() << std::endl;
  }
}

} // namespace orva
