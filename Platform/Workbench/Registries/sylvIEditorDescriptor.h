#ifndef sylvIEditorDescriptor_h
#define sylvIEditorDescriptor_h

#include "sylvIEditorPart.h"

namespace sylv
{

/** One editor the workbench can open in its editor area (an `editor` element of plugin.xml). */
class IEditorDescriptor : public virtual Object
{
public:
  sylvObjectMacro(sylv::IEditorDescriptor)

    virtual QString GetId() const = 0;
  virtual QString GetLabel() const = 0;
  virtual QIcon GetImageDescriptor() const = 0;
  /** Whether the page opens this editor when it is made (attribute default="true"). */
  virtual bool IsDefault() const = 0;
  /** A new instance of the editor (null when its class cannot be created). */
  virtual IEditorPart::Pointer CreateEditor() const = 0;
};

/** The editors of the started plug-ins (point "org.sylvar.ui.editors"). */
class IEditorRegistry
{
public:
  virtual ~IEditorRegistry() = default;

  virtual IEditorDescriptor::Pointer FindEditor(const QString & id) const = 0;
  virtual QList<IEditorDescriptor::Pointer> GetEditors() const = 0;
  /** The first editor marked default, or null. */
  virtual IEditorDescriptor::Pointer GetDefaultEditor() const = 0;
};

} // namespace sylv

#endif
