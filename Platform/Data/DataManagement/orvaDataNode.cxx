/*
 * Ties a data object to named properties and reports a change in either as a modification of the
 * node. Each property list the node makes is observed through Watch, so editing a list directly
 * also marks the node modified. Setters go through GetPropertyList, which creates a renderer's
 * list on first use. Getters go through GetProperty, which searches from the renderer's list
 * outwards and creates nothing. The typed getters and setters are thin layers over these two
 * paths.
 */
#include "orvaDataNode.h"

#include "orvaBoolProperty.h"
#include "orvaColorProperty.h"
#include "orvaDefaultProperties.h"
#include "orvaDoubleProperty.h"
#include "orvaFloatProperty.h"
#include "orvaIntProperty.h"
#include "orvaStringProperty.h"

#include <itkCommand.h>

namespace orva
{

DataNode::DataNode()
  : m_PropertyList(PropertyList::New())
{
  this->Watch(m_PropertyList);
}

DataNode::~DataNode()
{
  // A list may outlive the node if someone else holds a pointer to it, and its observer would then
  // call into a destroyed node. The raw keys are still valid here because the list members are
  // released only after this body.
  for (const auto & entry : m_ListObserverTags)
  {
    const_cast<PropertyList *>(entry.first)->RemoveObserver(entry.second);
  }
}

void DataNode::Watch(PropertyList * list) const
{
  auto command = itk::SimpleConstMemberCommand<DataNode>::New();
  // The command keeps a plain pointer to the node, not a reference, so observing adds no ownership
  // cycle; the stored tag is what lets the destructor detach it.
  command->SetCallbackFunction(this, &DataNode::Modified);
  m_ListObserverTags[list] = list->AddObserver(itk::ModifiedEvent(), command);
}

void DataNode::SetData(BaseData * data)
{
  if (m_Data.GetPointer() != data)
  {
    m_Data = data;
    // The data must be assigned first, since ApplyTo receives only the node and the defaults
    // depend on the type of data it holds.
    DefaultProperties::ApplyTo(this);
    this->Modified();
  }
}

PropertyList * DataNode::GetPropertyList(const BaseRenderer * renderer) const
{
  if (renderer == nullptr)
  {
    return m_PropertyList;
  }
  // Indexing inserts a null entry for a new renderer, and the reference lets the code below fill
  // that entry in place. The renderer serves only as a key and is not dereferenced.
  PropertyList::Pointer & list = m_RendererLists[renderer];
  if (!list)
  {
    list = PropertyList::New();
    this->Watch(list);
  }
  return list;
}

BaseProperty * DataNode::GetProperty(const std::string & key, const BaseRenderer * renderer,
                                     bool fallBackOnDataProperties) const
{
  if (renderer != nullptr)
  {
    // Uses find rather than indexing, so that a mere lookup does not add a list for the renderer.
    const auto it = m_RendererLists.find(renderer);
    if (it != m_RendererLists.end())
    {
      // The first match ends the search whatever its type. An int stored for this renderer
      // therefore hides a float of the same key in the shared list, and GetFloatProperty returns
      // false.
      if (BaseProperty * property = it->second->GetProperty(key))
      {
        return property;
      }
    }
  }
  if (BaseProperty * property = m_PropertyList->GetProperty(key))
  {
    return property;
  }
  if (fallBackOnDataProperties && m_Data)
  {
    return m_Data->GetProperty(key);
  }
  return nullptr;
}

void DataNode::SetProperty(const std::string & key, BaseProperty * property, const BaseRenderer * renderer)
{
  this->GetPropertyList(renderer)->SetProperty(key, property);
}

void DataNode::AddProperty(const std::string & key, BaseProperty * property, const BaseRenderer * renderer, bool overwrite)
{
  PropertyList * list = this->GetPropertyList(renderer);
  // Only the target list is checked, without fallback: adding "color" for a renderer succeeds even
  // when the shared list already has a "color", and then overrides it there.
  if (overwrite || list->GetProperty(key) == nullptr)
  {
    list->SetProperty(key, property);
  }
}

bool DataNode::GetBoolProperty(const std::string & key, bool & value, const BaseRenderer * renderer) const
{
  return this->GetPropertyValue<BoolProperty>(key, value, renderer);
}

bool DataNode::GetIntProperty(const std::string & key, int & value, const BaseRenderer * renderer) const
{
  return this->GetPropertyValue<IntProperty>(key, value, renderer);
}

bool DataNode::GetFloatProperty(const std::string & key, float & value, const BaseRenderer * renderer) const
{
  return this->GetPropertyValue<FloatProperty>(key, value, renderer);
}

bool DataNode::GetDoubleProperty(const std::string & key, double & value, const BaseRenderer * renderer) const
{
  return this->GetPropertyValue<DoubleProperty>(key, value, renderer);
}

bool DataNode::GetStringProperty(const std::string & key, std::string & value, const BaseRenderer * renderer) const
{
  return this->GetPropertyValue<StringProperty>(key, value, renderer);
}

bool DataNode::GetColor(float rgb[3], const BaseRenderer * renderer, const std::string & key) const
{
  // Read into a local first, so that rgb stays untouched when no colour is found.
  Color color;
  if (!this->GetPropertyValue<ColorProperty>(key, color, renderer))
  {
    return false;
  }
  for (unsigned int i = 0; i < 3; ++i)
  {
    rgb[i] = color[i];
  }
  return true;
}

bool DataNode::GetOpacity(float & opacity, const BaseRenderer * renderer, const std::string & key) const
{
  return this->GetFloatProperty(key, opacity, renderer);
}

bool DataNode::GetVisibility(bool & visible, const BaseRenderer * renderer, const std::string & key) const
{
  return this->GetBoolProperty(key, visible, renderer);
}

bool DataNode::IsOn(const std::string & key, const BaseRenderer * renderer, bool defaultIsOn) const
{
  // The by-value parameter doubles as the output: it keeps the caller's default unless a bool
  // property is found, so the returned flag can be ignored.
  this->GetBoolProperty(key, defaultIsOn, renderer);
  return defaultIsOn;
}

std::string DataNode::GetName() const
{
  std::string name;
  this->GetName(name);
  return name;
}

void DataNode::SetBoolProperty(const std::string & key, bool value, const BaseRenderer * renderer)
{
  // As in the other typed setters, a new object replaces the old one instead of changing it in
  // place, so another node sharing the old property keeps its value.
  this->SetProperty(key, BoolProperty::New(value), renderer);
}

void DataNode::SetIntProperty(const std::string & key, int value, const BaseRenderer * renderer)
{
  this->SetProperty(key, IntProperty::New(value), renderer);
}

void DataNode::SetFloatProperty(const std::string & key, float value, const BaseRenderer * renderer)
{
  this->SetProperty(key, FloatProperty::New(value), renderer);
}

void DataNode::SetDoubleProperty(const std::string & key, double value, const BaseRenderer * renderer)
{
  this->SetProperty(key, DoubleProperty::New(value), renderer);
}

void DataNode::SetStringProperty(const std::string & key, const std::string & value, const BaseRenderer * renderer)
{
  this->SetProperty(key, StringProperty::New(value), renderer);
}

void DataNode::SetColor(float red, float green, float blue, const BaseRenderer * renderer, const std::string & key)
{
  this->SetProperty(key, ColorProperty::New(red, green, blue), renderer);
}

void DataNode::SetColor(const Color & color, const BaseRenderer * renderer, const std::string & key)
{
  this->SetProperty(key, ColorProperty::New(color), renderer);
}

void DataNode::SetOpacity(float opacity, const BaseRenderer * renderer, const std::string & key)
{
  this->SetFloatProperty(key, opacity, renderer);
}

void DataNode::SetVisibility(bool visible, const BaseRenderer * renderer, const std::string & key)
{
  this->SetBoolProperty(key, visible, renderer);
}

void DataNode::UpdateOutputInformation()
{
  // The request is forwarded to the data instead of the base class; a node without data does
  // nothing.
  if (m_Data)
  {
    m_Data->UpdateOutputInformation();
  }
}

void DataNode::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Data: " << (m_Data ? m_Data->GetNameOfClass() : "none") << std::endl;
  m_PropertyList->Print(os, indent.GetNextIndent());
}

} // namespace orva
