/*
 * Keeps at most one intro part and moves it between shown, standby and closed. ShowIntro finds the
 * page, closes an intro that sits on another page, then either adds an editor-area tab itself or
 * shows the intro view, which comes back through BuildIntroIn. m_Container tells the two cases
 * apart, as it is set only for the tab. m_Page is a plain pointer, so a page has to report through
 * PageDisposing before it goes.
 */
#include "sylvIntroManager.h"

#include "sylvEditorArea.h"
#include "sylvIViewRegistry.h"
#include "sylvIWorkbench.h"
#include "sylvWorkbench.h"
#include "sylvWorkbenchPage.h"

#include "lumlog.h"

#include <QWidget>

namespace sylv
{

IntroManager::IntroManager(const IntroDescriptor::Pointer & descriptor)
  : m_Descriptor(descriptor)
{
}

IntroManager::~IntroManager() = default;

// Needs a descriptor, which ShowIntro and BuildIntroIn check first. Init precedes
// CreatePartControl so that the part has its site while it builds its widgets. An exception from
// either is logged and turned into null, and the half-built part is released.
IIntroPart::Pointer IntroManager::MakeIntro(const PartSite::Pointer & site, QWidget * parent)
{
  IIntroPart::Pointer intro = m_Descriptor->CreateIntro();
  if (!intro)
  {
    LUM_WARN << "The intro " << m_Descriptor->GetId() << " could not be made.";
    return IIntroPart::Pointer();
  }
  try
  {
    intro->Init(site, IMemento::Pointer());
    intro->CreatePartControl(parent);
  }
  catch (const std::exception & exception)
  {
    LUM_ERROR << "The intro " << m_Descriptor->GetId() << " could not be built: " << exception.what();
    return IIntroPart::Pointer();
  }
  return intro;
}

IIntroPart::Pointer IntroManager::ShowIntro(const SmartPointer<IWorkbenchWindow> & window, bool standby)
{
  if (!m_Descriptor)
  {
    return IIntroPart::Pointer();
  }
  IWorkbenchWindow::Pointer target = window;
  if (!target && Workbench::GetInstance())
  {
    target = Workbench::GetInstance()->GetActiveWorkbenchWindow();
  }
  WorkbenchPage::Pointer page = target ? target->GetActivePage().Cast<WorkbenchPage>() : WorkbenchPage::Pointer();
  if (!page)
  {
    return IIntroPart::Pointer();
  }
  // An intro open in window A and asked for in window B is closed in A and made anew in B.
  if (m_Intro && m_Page != page.GetPointer())
  {
    CloseIntro(m_Intro);
  }
  if (!m_Intro)
  {
    if (m_Descriptor->IsEditorRole())
    {
      PartSite::Pointer site(new PartSite(m_Descriptor->GetId(), QString(), QString(), IWorkbenchPage::Pointer(page)));
      QWidget * container = new QWidget();
      container->setObjectName(QStringLiteral("sylvIntroContainer"));
      IIntroPart::Pointer intro = MakeIntro(site, container);
      if (!intro)
      {
        // The container has no parent yet, so it must be deleted by hand.
        delete container;
        return IIntroPart::Pointer();
      }
      m_Intro = intro;
      m_Page = page.GetPointer();
      m_Container = container;
      page->GetEditorArea()->AddPart(container, intro->GetPartName(), intro->GetTitleImage(), true);
    }
    else
    {
      // m_Intro is not set here: the view sets it through BuildIntroIn, and it stays null when the
      // intro could not be made.
      page->ShowView(QString::fromLatin1(IViewRegistry::INTRO_VIEW_ID));
    }
  }
  if (m_Container)
  {
    page->GetEditorArea()->ShowPart(m_Container);
  }
  else if (IViewPart::Pointer view = page->FindView(QString::fromLatin1(IViewRegistry::INTRO_VIEW_ID)))
  {
    page->BringToTop(view);
  }
  if (m_Intro)
  {
    SetIntroStandby(m_Intro, standby);
  }
  return m_Intro;
}

bool IntroManager::CloseIntro(const IIntroPart::Pointer & part)
{
  if (!part || part != m_Intro)
  {
    return false;
  }
  if (m_Container)
  {
    // A guarded copy, since the widget may be gone before deleteLater is reached.
    QPointer<QWidget> container = m_Container;
    m_Page->GetEditorArea()->RemovePart(container);
    m_Container = nullptr;
    m_Page = nullptr;
    m_Intro = nullptr; // the intro's destructor runs here, its site and page still alive
    if (container)
    {
      container->deleteLater();
    }
    return true;
  }
  if (m_Page)
  {
    // Destroying the intro view runs IntroViewDisposed, which clears m_Page, hence the local copy.
    // The argument may refer to m_Intro itself, so it is not read after this point.
    WorkbenchPage * page = m_Page;
    if (IViewPart::Pointer view = page->FindView(QString::fromLatin1(IViewRegistry::INTRO_VIEW_ID)))
    {
      page->HideView(view);
    }
  }
  m_Intro = nullptr;
  m_Page = nullptr;
  return true;
}

bool IntroManager::IsIntroStandby(const IIntroPart::Pointer & part) const
{
  return part && part == m_Intro && m_Standby;
}

void IntroManager::SetIntroStandby(const IIntroPart::Pointer & part, bool standby)
{
  if (!part || part != m_Intro || m_Standby == standby)
  {
    return;
  }
  m_Standby = standby;
  part->StandbyStateChanged(standby);
}

bool IntroManager::IsIntroContainer(const QWidget * container) const
{
  // Without the null test, a null argument would match whenever there is no tab.
  return container && container == m_Container;
}

void IntroManager::PageDisposing(WorkbenchPage * page)
{
  if (m_Intro && m_Page == page)
  {
    CloseIntro(m_Intro);
  }
}

void IntroManager::BuildIntroIn(QWidget * parent, const PartSite::Pointer & site)
{
  if (m_Intro || !m_Descriptor)
  {
    return;
  }
  m_Intro = MakeIntro(site, parent);
  m_Page = m_Intro ? site->GetPage().Cast<WorkbenchPage>().GetPointer() : nullptr;
  // A new part starts out of standby, so a later SetIntroStandby(true) counts as a change and
  // reaches it.
  m_Standby = false;
}

void IntroManager::IntroViewDisposed()
{
  // An intro shown as a tab does not belong to the view and outlives it.
  if (!m_Container)
  {
    m_Intro = nullptr;
    m_Page = nullptr;
  }
}

} // namespace sylv
