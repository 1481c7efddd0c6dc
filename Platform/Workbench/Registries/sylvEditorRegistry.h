/*
 * Declares the descriptor of one contributed editor and the registry that holds such descriptors.
 * The registry fills its list once, on construction, and has no method that changes it. Callers
 * find a descriptor there and ask it for a new editor part.
 */
#ifndef sylvEditorRegistry_h
#define sylvEditorRegistry_h

#include "sylvConfigurationElement.h"
#include "sylvExtensionRegistry.h"
#include "sylvIEditorDescriptor.h"

namespace sylv
{

/** An editor read from an `editor` element. */
class EditorDescriptor : public IEditorDescriptor
{
public:
  sylvObjectMacro(sylv::EditorDescriptor)

    explicit EditorDescriptor(const ConfigurationElement::Pointer & element);

  QString GetId() const override { return m_Id; }
  QString GetLabel() const override { return m_Label; }
  QIcon GetImageDescriptor() const override { return m_Icon; }
  bool IsDefault() const override { return m_Default; }
  IEditorPart::Pointer CreateEditor() const override;

private:
  // Kept after construction because CreateEditor makes each new part from it.
  ConfigurationElement::Pointer m_Element;
  QString m_Id;
  QString m_Label;
  QIcon m_Icon;
  bool m_Default = false;
};

/** The editor registry, read from the extension registry when it is made. */
class EditorRegistry : public IEditorRegistry
{
public:
  explicit EditorRegistry(const ExtensionRegistry * extensions);

  IEditorDescriptor::Pointer FindEditor(const QString & id) const override;
  QList<IEditorDescriptor::Pointer> GetEditors() const override { return m_Editors; }
  IEditorDescriptor::Pointer GetDefaultEditor() const override;

private:
  // In the order of the extension registry, which decides the default editor when several are
  // marked so.
  QList<IEditorDescriptor::Pointer> m_Editors;
};

} // namespace sylv

#endif
