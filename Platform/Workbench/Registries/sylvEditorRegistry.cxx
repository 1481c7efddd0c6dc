/*
 * Builds the list of editors from the extension registry and answers lookups by scanning it. The
 * constructor does all the reading, so editors contributed later do not appear. Making a
 * descriptor only reads attributes and the icon; the editor's class is instantiated in
 * CreateEditor.
 */
#include "sylvEditorRegistry.h"

#include "sylvExtensionObjects.h"
#include "sylvExtensionPointIds.h"
#include "sylvPluginResources.h"

namespace sylv
{

// The element must not be null, since it is dereferenced at once.
EditorDescriptor::EditorDescriptor(const ConfigurationElement::Pointer & element)
  : m_Element(element)
  , m_Id(element->GetAttribute(QStringLiteral("id")))
  , m_Label(element->GetAttribute(QStringLiteral("name")))
  , m_Default(element->GetAttribute(QStringLiteral("default")) == QLatin1String("true"))
{
  m_Icon = PluginResources::Icon(element->GetContributor(), element->GetAttribute(QStringLiteral("icon")));
}

IEditorPart::Pointer EditorDescriptor::CreateEditor() const
{
  return ExtensionObjects::Create<IEditorPart>(m_Element, "editor");
}

EditorRegistry::EditorRegistry(const ExtensionRegistry * extensions)
{
  if (!extensions)
  {
    return;
  }
  for (const ConfigurationElement::Pointer & element : extensions->GetConfigurationElementsFor(ExtensionPointIds::EDITORS))
  {
    const QString id = element->GetAttribute(QStringLiteral("id"));
    // FindEditor searches the editors accepted so far, so the first element with a given id wins
    // and later duplicates are dropped.
    if (element->GetName() == QLatin1String("editor") && !id.isEmpty() && !FindEditor(id))
    {
      m_Editors << IEditorDescriptor::Pointer(new EditorDescriptor(element));
    }
  }
}

IEditorDescriptor::Pointer EditorRegistry::FindEditor(const QString & id) const
{
  for (const IEditorDescriptor::Pointer & editor : m_Editors)
  {
    if (editor->GetId() == id)
    {
      return editor;
    }
  }
  return IEditorDescriptor::Pointer();
}

IEditorDescriptor::Pointer EditorRegistry::GetDefaultEditor() const
{
  for (const IEditorDescriptor::Pointer & editor : m_Editors)
  {
    if (editor->IsDefault())
    {
      return editor;
    }
  }
  return IEditorDescriptor::Pointer();
}

} // namespace sylv
