/*
 * Shows the welcome page in a web view and keeps the stored intro preference and the active
 * perspective in step with it. The constructor stores the preference as true; the destructor
 * stores it again, depending on whether the workbench is closing, and if it is not, leaves the
 * welcome perspective. The page keeps a pointer back to this part, which the destructor clears
 * before anything else.
 */
#include "QorvaDiffusionImagingAppIntroPart.h"

#include "QorvaDiffusionApplicationPlugin.h"
#include "QorvaDiffusionImagingAppWorkbenchAdvisor.h"
#include "QorvaDiffusionWebEnginePage.h"
#include "QorvaWebEngineSandbox.h"
#include "ui_QorvaWelcomeScreenViewControls.h"

#include "sylvIPreferencesService.h"
#include "sylvIWorkbench.h"
#include "sylvIWorkbenchPage.h"
#include "sylvWorkbenchPreferenceConstants.h"

#include "lumlog.h"

#include <QLayout>
#include <QWebEngineView>

const QString QorvaDiffusionImagingAppIntroPart::WELCOME_PAGE_URL =
  QStringLiteral("qrc:/org.orva.gui.qt.welcomescreen/orvadiffusionimagingappwelcomeview.html");
const QString QorvaDiffusionImagingAppIntroPart::DIFFUSION_PERSPECTIVE_ID =
  QStringLiteral("org.orva.perspectives.diffusiondefault");

namespace
{

/** Stores SHOW_INTRO in the system preferences and writes them out; nothing without a service. */
void StoreShowIntro(bool show)
{
  QorvaDiffusionApplicationPlugin * plugin = QorvaDiffusionApplicationPlugin::Instance();
  sylv::IPreferencesService * service = plugin ? plugin->GetPreferencesService() : nullptr;
  if (!service)
  {
    return;
  }
  sylv::IPreferences::Pointer preferences = service->GetSystemPreferences();
  preferences->PutBool(QString::fromLatin1(sylv::WorkbenchPreferenceConstants::SHOW_INTRO), show);
  preferences->Flush();
}

} // namespace

QorvaDiffusionImagingAppIntroPart::QorvaDiffusionImagingAppIntroPart()
{
  // Stored this early so that a session which ends without running the destructor still brings the
  // intro back.
  StoreShowIntro(true);
}

QorvaDiffusionImagingAppIntroPart::~QorvaDiffusionImagingAppIntroPart()
{
  // The web view may outlive this part for a moment (its parent belongs to the workbench): from
  // here on its links lead nowhere.
  if (m_Page)
  {
    m_Page->ForgetIntroPart();
  }
  // Asked once, so the stored preference and the decision to switch the perspective rest on the
  // same answer.
  const bool closing = IsWorkbenchClosing();
  StoreShowIntro(closing);
  if (!closing)
  {
    LeaveWelcomePerspective();
  }
  // Frees the form object alone; its widgets and the web view belong to the parent widget. Null,
  // when no controls were built, is fine here.
  delete m_Controls;
}

// A missing site, page, window or workbench counts as "not closing", which makes the destructor
// store false.
bool QorvaDiffusionImagingAppIntroPart::IsWorkbenchClosing() const
{
  sylv::IIntroSite::Pointer site = GetIntroSite();
  sylv::IWorkbenchPage::Pointer page = site ? site->GetPage() : sylv::IWorkbenchPage::Pointer();
  sylv::IWorkbenchWindow::Pointer window = page ? page->GetWorkbenchWindow() : sylv::IWorkbenchWindow::Pointer();
  return window && window->GetWorkbench() && window->GetWorkbench()->IsClosing();
}

void QorvaDiffusionImagingAppIntroPart::LeaveWelcomePerspective() const
{
  sylv::IIntroSite::Pointer site = GetIntroSite();
  sylv::IWorkbenchPage::Pointer page = site ? site->GetPage() : sylv::IWorkbenchPage::Pointer();
  sylv::IPerspectiveDescriptor::Pointer shown = page ? page->GetPerspective() : sylv::IPerspectiveDescriptor::Pointer();
  // When another perspective is already active, it is left as it is.
  if (!shown || shown->GetId() != QorvaDiffusionImagingAppWorkbenchAdvisor::WELCOME_PERSPECTIVE_ID)
  {
    return;
  }
  // The site needs no new check: a perspective was found, and that came from the site's page.
  sylv::IWorkbenchWindow::Pointer window = site->GetWorkbenchWindow();
  sylv::IWorkbench * workbench = window ? window->GetWorkbench() : nullptr;
  if (!workbench)
  {
    return;
  }
  // If the diffusion perspective is not registered, the window stays in the welcome perspective.
  if (sylv::IPerspectiveDescriptor::Pointer diffusion =
        workbench->GetPerspectiveRegistry()->FindPerspectiveWithId(DIFFUSION_PERSPECTIVE_ID))
  {
    page->SetPerspective(diffusion);
  }
}

void QorvaDiffusionImagingAppIntroPart::StandbyStateChanged(bool) {}

void QorvaDiffusionImagingAppIntroPart::SetFocus() {}

void QorvaDiffusionImagingAppIntroPart::CreateViewControls(QWidget * parent)
{
  if (m_Controls)
  {
    return;
  }
  m_Controls = new Ui::QorvaWelcomeScreenViewControls();
  m_Controls->setupUi(parent);

  PrepareWebEngineSandbox();
  m_View = new QWebEngineView(parent);
  // The parent owns the page, so it can vanish before this part does; the QPointer then turns null
  // and the destructor skips it.
  m_Page = new QorvaDiffusionWebEnginePage(parent, this);
  m_View->setPage(m_Page);
  // The lambda captures nothing of this part, which may be gone when loading finishes, and the
  // connection ends with the view.
  QObject::connect(m_View, &QWebEngineView::loadFinished, m_View, [](bool loaded) {
    if (loaded)
    {
      LUM_INFO << "The welcome page is shown.";
    }
    else
    {
      LUM_WARN << "The welcome page could not be loaded from " << WELCOME_PAGE_URL << ".";
    }
  });
  m_View->load(QUrl(WELCOME_PAGE_URL));
  // The parent must have a layout by now.
  parent->layout()->addWidget(m_View);

  ConnectWidgets();
}

void QorvaDiffusionImagingAppIntroPart::ConnectWidgets() {}
