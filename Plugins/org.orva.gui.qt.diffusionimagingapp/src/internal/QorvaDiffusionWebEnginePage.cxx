/*
 * Decides what following a link in the welcome page does. Links with the "orva" scheme are
 * commands that switch the perspective and, if that worked, bring an open render window editor to
 * the front; web links go to the desktop's browser; "qrc" and "file" pages load in the view, and
 * other schemes are refused. The workbench is reached through the intro part, which this page does
 * not own.
 */
#include "QorvaDiffusionWebEnginePage.h"

#include "QorvaDiffusionApplicationPlugin.h"
#include "QorvaDiffusionImagingAppIntroPart.h"

#include "orvaDataStorageEditorInput.h"
#include "orvaIDataStorageService.h"
#include "sylvIWorkbench.h"
#include "sylvIWorkbenchPage.h"
#include "zorbPluginContext.h"

#include <QDesktopServices>

const QString QorvaDiffusionWebEnginePage::RENDER_WINDOW_EDITOR_ID = QStringLiteral("org.orva.editors.stdmultiwidget");

QorvaDiffusionWebEnginePage::QorvaDiffusionWebEnginePage(QObject * parent, QorvaDiffusionImagingAppIntroPart * introPart)
  : QWebEnginePage(parent)
  , m_IntroPart(introPart)
{
}

QorvaDiffusionWebEnginePage::~QorvaDiffusionWebEnginePage() = default;

// Called from the intro part's destructor. After it, "orva" links are still intercepted but switch
// nothing.
void QorvaDiffusionWebEnginePage::ForgetIntroPart()
{
  m_IntroPart = nullptr;
}

bool QorvaDiffusionWebEnginePage::acceptNavigationRequest(const QUrl & url, NavigationType, bool)
{
  // QUrl keeps schemes in lower case, so "ORVA:" is "orva" here and "myorva" stays itself.
  const QString scheme = url.scheme();
  if (scheme == QLatin1String("orva"))
  {
    if (ShowPerspective(url))
    {
      ActivateRenderWindowEditor();
    }
    // Refused whether or not the switch worked, because such a link names an action and no page to
    // load.
    return false;
  }
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
  {
    QDesktopServices::openUrl(url);
    return false;
  }
  return scheme == QLatin1String("qrc") || scheme == QLatin1String("file");
}

bool QorvaDiffusionWebEnginePage::ShowPerspective(const QUrl & url) const
{
  const QString path = url.path(QUrl::FullyDecoded);
  if (path.isEmpty() || !url.host(QUrl::FullyDecoded).contains(QLatin1String("perspectives")) || !m_IntroPart)
  {
    return false;
  }
  // The path "/org.orva.perspectives.diffusiondefault" becomes the id
  // "org.orva.perspectives.diffusiondefault"; slashes are removed wherever they stand, not just at
  // the front.
  const QString perspectiveId = path.simplified().remove(QLatin1Char('/'));
  sylv::IIntroSite::Pointer site = m_IntroPart->GetIntroSite();
  sylv::IWorkbenchWindow::Pointer window = site ? site->GetWorkbenchWindow() : sylv::IWorkbenchWindow::Pointer();
  if (!window || !window->GetWorkbench())
  {
    return false;
  }
  window->GetWorkbench()->ShowPerspective(perspectiveId, window);
  return true;
}

void QorvaDiffusionWebEnginePage::ActivateRenderWindowEditor() const
{
  QorvaDiffusionApplicationPlugin * plugin = QorvaDiffusionApplicationPlugin::Instance();
  zorbPluginContext * context = plugin ? plugin->Context() : nullptr;
  const zorbServiceReference reference = context
                                           ? context->getServiceReference(QString::fromLatin1(orva::IDataStorageService::ID))
                                           : zorbServiceReference();
  // Without a plug-in or a context the reference is empty too, so this one test covers these cases
  // and a missing service.
  if (!reference)
  {
    return;
  }
  auto * service = qobject_cast<orva::IDataStorageService *>(context->getService(reference));
  // The intro part is tested anew, since the perspective switch just before may have closed it and
  // so cleared the pointer.
  sylv::IWorkbenchPage::Pointer page = m_IntroPart ? m_IntroPart->GetIntroSite()->GetPage()
                                                   : sylv::IWorkbenchPage::Pointer();
  if (service && page)
  {
    sylv::IEditorInput::Pointer input(new orva::DataStorageEditorInput(service->GetDataStorage()));
    const QList<sylv::IEditorReference::Pointer> editors = page->FindEditors(input, RENDER_WINDOW_EDITOR_ID,
                                                                             sylv::IWorkbenchPage::MATCH_INPUT);
    // The input serves the search alone: when no editor shows this data storage, none is opened.
    if (!editors.isEmpty())
    {
      page->Activate(editors.first()->GetEditor(true));
    }
  }
  // Also reached when the cast failed or there is no page, so the reference obtained above is
  // given back in those cases too.
  context->ungetService(reference);
}
