#ifndef sylvIWorkbenchPartSite_h
#define sylvIWorkbenchPartSite_h

#include "sylvISelectionProvider.h"

namespace sylv
{

class IWorkbenchPage;
class IWorkbenchPart;
class IWorkbenchWindow;

/** Where a part lives: its page and window, the id it was contributed under and the plug-in that
 *  contributed it, and the part's selection provider. */
class IWorkbenchPartSite : public virtual Object
{
public:
  sylvObjectMacro(sylv::IWorkbenchPartSite)

    /** The view, editor or intro id of the part. */
    virtual QString GetId() const = 0;
  /** The symbolic name of the plug-in that contributed it (empty for the workbench's own parts). */
  virtual QString GetPluginId() const = 0;
  /** The name under which the part was contributed (the `name` of its plugin.xml element). */
  virtual QString GetRegisteredName() const = 0;

  virtual SmartPointer<IWorkbenchPage> GetPage() const = 0;
  virtual SmartPointer<IWorkbenchWindow> GetWorkbenchWindow() const = 0;
  /** The view or editor of this site; null for an intro site. */
  virtual SmartPointer<IWorkbenchPart> GetPart() const = 0;

  virtual ISelectionProvider::Pointer GetSelectionProvider() const = 0;
  /** Publishes the part's selections through `provider` (null stops publishing). */
  virtual void SetSelectionProvider(const ISelectionProvider::Pointer & provider) = 0;
};

/** The site of a view. */
class IViewSite : public virtual IWorkbenchPartSite
{
public:
  sylvObjectMacro(sylv::IViewSite)
};

/** The site of an editor. */
class IEditorSite : public virtual IWorkbenchPartSite
{
public:
  sylvObjectMacro(sylv::IEditorSite)
};

/** The site of the intro part. */
class IIntroSite : public virtual IWorkbenchPartSite
{
public:
  sylvObjectMacro(sylv::IIntroSite)
};

} // namespace sylv

#endif
