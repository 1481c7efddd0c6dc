#ifndef sylvIntroManager_h
#define sylvIntroManager_h

#include "sylvIIntroManager.h"
#include "sylvIntroDescriptor.h"
#include "sylvPartSite.h"

#include <QPointer>

namespace sylv
{

class WorkbenchPage;

/** The workbench's intro manager. An intro of role "editor" is a closable tab of the editor area;
 *  any other is shown inside the intro view (IViewRegistry::INTRO_VIEW_ID), which builds it
 *  through BuildIntroIn and ends it through IntroViewDisposed. Closing the intro destroys the
 *  part while its site, page and window still exist. */
class IntroManager : public IIntroManager
{
public:
  explicit IntroManager(const IntroDescriptor::Pointer & descriptor);
  ~IntroManager() override;

  bool HasIntro() const override { return m_Descriptor.IsNotNull(); }
  IIntroPart::Pointer GetIntro() const override { return m_Intro; }
  IIntroPart::Pointer ShowIntro(const SmartPointer<IWorkbenchWindow> & window, bool standby) override;
  bool CloseIntro(const IIntroPart::Pointer & part) override;
  bool IsIntroStandby(const IIntroPart::Pointer & part) const override;
  void SetIntroStandby(const IIntroPart::Pointer & part, bool standby) override;

  /** Whether `container` is the editor-area tab of the intro. */
  bool IsIntroContainer(const QWidget * container) const;
  /** Closes the intro when it is shown on this page (which closes). */
  void PageDisposing(WorkbenchPage * page);
  /** Makes the intro and builds it on `parent` (for the intro view). */
  void BuildIntroIn(QWidget * parent, const PartSite::Pointer & site);
  /** The intro view closed: its intro ends. */
  void IntroViewDisposed();

private:
  IIntroPart::Pointer MakeIntro(const PartSite::Pointer & site, QWidget * parent);

  IntroDescriptor::Pointer m_Descriptor;
  IIntroPart::Pointer m_Intro;
  WorkbenchPage * m_Page = nullptr;
  QPointer<QWidget> m_Container;
  bool m_Standby = false;
};

} // namespace sylv

#endif
