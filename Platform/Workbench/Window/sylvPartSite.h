#ifndef sylvPartSite_h
#define sylvPartSite_h

#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchPartSite.h"

namespace sylv
{

/** The site of a view, an editor or the intro on one page. It keeps the page and the part weakly
 *  (the part keeps its site) and publishes the part's selection provider through the window's
 *  selection service. */
class PartSite : public IViewSite, public IEditorSite, public IIntroSite
{
public:
  sylvObjectMacro(sylv::PartSite)

    PartSite(const QString & id, const QString & pluginId, const QString & registeredName,
             const IWorkbenchPage::Pointer & page);
  ~PartSite() override;

  void SetPart(const SmartPointer<IWorkbenchPart> & part);

  QString GetId() const override { return m_Id; }
  QString GetPluginId() const override { return m_PluginId; }
  QString GetRegisteredName() const override { return m_RegisteredName; }
  SmartPointer<IWorkbenchPage> GetPage() const override;
  SmartPointer<IWorkbenchWindow> GetWorkbenchWindow() const override;
  SmartPointer<IWorkbenchPart> GetPart() const override;
  ISelectionProvider::Pointer GetSelectionProvider() const override { return m_Provider; }
  void SetSelectionProvider(const ISelectionProvider::Pointer & provider) override;

  /** Stops publishing (the part closes). */
  void Dispose();

private:
  QString m_Id;
  QString m_PluginId;
  QString m_RegisteredName;
  WeakPointer<IWorkbenchPage> m_Page;
  WeakPointer<IWorkbenchPart> m_Part;
  ISelectionProvider::Pointer m_Provider;
};

} // namespace sylv

#endif
