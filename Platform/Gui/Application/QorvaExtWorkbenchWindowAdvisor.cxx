/*
 * Dresses the main window of the application: title, menus, toolbars, status bar and dropping of
 * files. PreWindowOpen sets the first title and the drop listener; PostWindowCreate, once the
 * QMainWindow exists, builds the bars and then follows perspective changes so that UpdateTitle
 * keeps the title current. The flags and exclude lists for menus and toolbars are read while these
 * are built, so they have to be set before PostWindowCreate; later changes do not alter the bars.
 * The title settings are read anew at each update.
 */
#include "QorvaExtWorkbenchWindowAdvisor.h"

#include "QorvaDefaultDropTargetListener.h"
#include "QorvaFileExitAction.h"
#include "QorvaFileOpenAction.h"
#include "QorvaMemoryUsageIndicatorView.h"
#include "QorvaPreferencesDialog.h"
#include "QorvaProgressBar.h"
#include "QorvaStatusBar.h"

#include "sylvIWorkbench.h"
#include "sylvIWorkbenchPage.h"
#include "sylvQtOpenPerspectiveAction.h"
#include "sylvQtShowViewAction.h"

#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace
{

/** The bars of the extended window are built by its window advisor. */
class ExtActionBarAdvisor : public sylv::ActionBarAdvisor
{
public:
  using sylv::ActionBarAdvisor::ActionBarAdvisor;

protected:
  // BuildMenus fills the menu bar instead, from PostWindowCreate.
  void FillMenuBar(QMenuBar *) override {}
};

} // namespace

QorvaExtWorkbenchWindowAdvisor::QorvaExtWorkbenchWindowAdvisor(sylv::WorkbenchAdvisor * workbenchAdvisor,
                                                               sylv::IWorkbenchWindowConfigurer::Pointer configurer)
  : sylv::WorkbenchWindowAdvisor(configurer)
  , m_WorkbenchAdvisor(workbenchAdvisor)
  , m_DropListener(new QorvaDefaultDropTargetListener())
{
}

QorvaExtWorkbenchWindowAdvisor::~QorvaExtWorkbenchWindowAdvisor()
{
  // The listener's function uses this object, so it is taken off before the advisor goes. The
  // delegate passed here has an empty function: the match has to rest on the object, as the lambda
  // given to AddListener cannot be compared.
  if (sylv::IWorkbenchWindow::Pointer window = GetWindowConfigurer()->GetWindow())
  {
    window->PerspectiveActivated.RemoveListener(
      sylv::MessageFunctionDelegate<const sylv::IPerspectiveDescriptor::Pointer &>(this, {}));
  }
}

sylv::SmartPointer<sylv::ActionBarAdvisor> QorvaExtWorkbenchWindowAdvisor::CreateActionBarAdvisor(
  sylv::SmartPointer<sylv::IActionBarConfigurer> configurer)
{
  return sylv::SmartPointer<sylv::ActionBarAdvisor>(new ExtActionBarAdvisor(configurer));
}

void QorvaExtWorkbenchWindowAdvisor::PreWindowOpen()
{
  sylv::IWorkbenchWindowConfigurer::Pointer configurer = GetWindowConfigurer();
  configurer->SetTitle(ComposeTitle(QString()));
  // The MIME type of dragged files; QMimeData::urls, which the drop listener reads, is filled from
  // it.
  configurer->AddEditorAreaTransfer(QStringList(QStringLiteral("text/uri-list")));
  // get() hands over a plain pointer, so the listener stays with the advisor and has to outlive
  // the drops.
  configurer->ConfigureEditorAreaDropListener(m_DropListener.get());
}

QString QorvaExtWorkbenchWindowAdvisor::ComposeTitle(const QString & perspectiveLabel) const
{
  QString title = m_ProductName.isEmpty() ? QCoreApplication::applicationName() : m_ProductName;
  if (m_ShowVersionInfo && !QCoreApplication::applicationVersion().isEmpty())
  {
    title += QLatin1Char(' ') + QCoreApplication::applicationVersion();
  }
  if (m_ShowOrvaVersionInfo)
  {
    // QStringLiteral needs TARVIC_PLATFORM_VERSION to be a string literal at compile time;
    // qVersion gives the Qt in use at run time.
    title +=
      QStringLiteral(" (platform %1, Qt %2)").arg(QStringLiteral(TARVIC_PLATFORM_VERSION), QString::fromLatin1(qVersion()));
  }
  if (!perspectiveLabel.isEmpty())
  {
    title += QStringLiteral(" - ") + perspectiveLabel;
  }
  return title;
}

void QorvaExtWorkbenchWindowAdvisor::UpdateTitle()
{
  // Window, page or perspective may each be missing; the title then ends without a perspective
  // label.
  sylv::IWorkbenchWindow::Pointer window = GetWindowConfigurer()->GetWindow();
  sylv::IWorkbenchPage::Pointer page = window ? window->GetActivePage() : sylv::IWorkbenchPage::Pointer();
  sylv::IPerspectiveDescriptor::Pointer perspective = page ? page->GetPerspective()
                                                           : sylv::IPerspectiveDescriptor::Pointer();
  GetWindowConfigurer()->SetTitle(ComposeTitle(perspective ? perspective->GetLabel() : QString()));
}

QWidget * QorvaExtWorkbenchWindowAdvisor::CreateEmptyWindowContents(QWidget * parent)
{
  auto * label = new QLabel(QStringLiteral("No perspective is open. Open one from the menu Window > Open Perspective."),
                            parent);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

void QorvaExtWorkbenchWindowAdvisor::PostWindowCreate()
{
  sylv::IWorkbenchWindow::Pointer window = GetWindowConfigurer()->GetWindow();
  // The menus, bars and icon below need a QMainWindow, so the shell's control has to be one.
  auto * mainWindow = qobject_cast<QMainWindow *>(window->GetShell()->GetControl());
  if (!m_WindowIcon.isEmpty())
  {
    mainWindow->setWindowIcon(QIcon(m_WindowIcon));
  }
  BuildMenus(mainWindow);
  BuildStatusBar(mainWindow);
  window->PerspectiveActivated.AddListener(sylv::MessageFunctionDelegate<const sylv::IPerspectiveDescriptor::Pointer &>(
    this, [this](const sylv::IPerspectiveDescriptor::Pointer &) { UpdateTitle(); }));
  // A perspective activated before the listener was added is caught by this call.
  UpdateTitle();
}

// Makes the perspective and view actions before the menus and toolbars, because both show the same
// QAction objects: enabling, checking or renaming one changes it in menu and toolbar alike.
// Perspectives keep the order of their registry, while views are sorted by label.
void QorvaExtWorkbenchWindowAdvisor::BuildMenus(QMainWindow * mainWindow)
{
  sylv::IWorkbenchWindow::Pointer window = GetWindowConfigurer()->GetWindow();
  // The menu entries hold the window weakly: the window owns them through its shell.
  sylv::WeakPointer<sylv::IWorkbenchWindow> weakWindow(window);
  sylv::IWorkbench * workbench = window->GetWorkbench();
  QStyle * style = QApplication::style();
  QMenuBar * menuBar = mainWindow->menuBar();

  QMenu * fileMenu = menuBar->addMenu(QStringLiteral("&File"));
  auto * open = new QorvaFileOpenAction(style->standardIcon(QStyle::SP_DialogOpenButton), window);
  fileMenu->addAction(open);
  fileMenu->addSeparator();
  fileMenu->addAction(new QorvaFileExitAction(window));

  QList<QAction *> perspectiveActions;
  // A QActionGroup is exclusive by default: of its checkable actions at most one is checked.
  auto * perspectiveGroup = new QActionGroup(mainWindow);
  for (const sylv::IPerspectiveDescriptor::Pointer & perspective : workbench->GetPerspectiveRegistry()->GetPerspectives())
  {
    if (!m_PerspectiveExcludeList.contains(perspective->GetId()))
    {
      auto * action = new sylv::QtOpenPerspectiveAction(window, perspective);
      perspectiveGroup->addAction(action);
      perspectiveActions << action;
    }
  }
  QList<sylv::IViewDescriptor::Pointer> views;
  for (const sylv::IViewDescriptor::Pointer & view : workbench->GetViewRegistry()->GetViews())
  {
    if (!m_ViewExcludeList.contains(view->GetId()))
    {
      views << view;
    }
  }
  // Case is ignored, so "axial" comes before "Volume"; labels equal but for case keep their
  // registry order, as the sort is stable.
  std::stable_sort(views.begin(), views.end(), [](const auto & a, const auto & b) {
    return QString::compare(a->GetLabel(), b->GetLabel(), Qt::CaseInsensitive) < 0;
  });
  QList<QAction *> viewActions;
  for (const sylv::IViewDescriptor::Pointer & view : views)
  {
    viewActions << new sylv::QtShowViewAction(window, view);
  }

  QMenu * windowMenu = menuBar->addMenu(QStringLiteral("&Window"));
  if (m_ShowNewWindowMenuItem)
  {
    QAction * newWindow = windowMenu->addAction(QStringLiteral("&New Window"));
    // With newWindow as the context the connection ends with the action. The new window opens on
    // the perspective of this window's active page.
    QObject::connect(newWindow, &QAction::triggered, newWindow, [workbench, weakWindow]() {
      sylv::IWorkbenchWindow::Pointer window = weakWindow.Lock();
      sylv::IWorkbenchPage::Pointer page = window ? window->GetActivePage() : sylv::IWorkbenchPage::Pointer();
      workbench->OpenWorkbenchWindow(page && page->GetPerspective() ? page->GetPerspective()->GetId() : QString());
    });
    windowMenu->addSeparator();
  }
  QMenu * perspectiveMenu = windowMenu->addMenu(QStringLiteral("&Open Perspective"));
  perspectiveMenu->addActions(perspectiveActions);
  if (m_ShowViewMenuItem)
  {
    QMenu * viewMenu = windowMenu->addMenu(QStringLiteral("Show &View"));
    viewMenu->setToolTipsVisible(true); // each view's description
    viewMenu->addActions(viewActions);
  }
  windowMenu->addSeparator();
  QAction * reset = windowMenu->addAction(QStringLiteral("&Reset Perspective"));
  // The window is locked anew at each trigger; if it has gone or has no active page, nothing
  // happens.
  QObject::connect(reset, &QAction::triggered, reset, [weakWindow]() {
    sylv::IWorkbenchWindow::Pointer window = weakWindow.Lock();
    if (sylv::IWorkbenchPage::Pointer page = window ? window->GetActivePage() : sylv::IWorkbenchPage::Pointer())
    {
      page->ResetPerspective();
    }
  });
  if (m_ShowClosePerspectiveMenuItem)
  {
    QAction * close = windowMenu->addAction(QStringLiteral("&Close Perspective"));
    QObject::connect(close, &QAction::triggered, close, [weakWindow]() {
      sylv::IWorkbenchWindow::Pointer window = weakWindow.Lock();
      if (sylv::IWorkbenchPage::Pointer page = window ? window->GetActivePage() : sylv::IWorkbenchPage::Pointer())
      {
        page->ClosePerspective(page->GetPerspective(), true, true);
      }
    });
  }
  windowMenu->addSeparator();
  QAction * preferences = windowMenu->addAction(QStringLiteral("&Preferences..."));
  preferences->setShortcut(QKeySequence::Preferences);
  // This entry and About call the advisor itself, so it has to live as long as they can be
  // triggered.
  QObject::connect(preferences, &QAction::triggered, preferences, [this]() { OpenPreferences(); });

  QMenu * helpMenu = menuBar->addMenu(QStringLiteral("&Help"));
  // Decided once, while the menu is built: an intro that appears later gets no entry.
  if (workbench->GetIntroManager()->HasIntro())
  {
    QAction * welcome = helpMenu->addAction(QStringLiteral("&Welcome"));
    QObject::connect(welcome, &QAction::triggered, welcome,
                     [workbench, weakWindow]() { workbench->GetIntroManager()->ShowIntro(weakWindow.Lock(), false); });
  }
  QAction * about = helpMenu->addAction(QStringLiteral("&About"));
  QObject::connect(about, &QAction::triggered, about, [this]() { ShowAbout(); });

  auto * mainToolBar = new QToolBar(QStringLiteral("Main"), mainWindow);
  // QMainWindow::saveState and restoreState know toolbars by object name; a renamed toolbar no
  // longer matches a stored layout.
  mainToolBar->setObjectName(QStringLiteral("QorvaMainToolBar"));
  mainToolBar->addAction(open);
  mainWindow->addToolBar(mainToolBar);
  if (m_ShowPerspectiveToolbar)
  {
    auto * toolBar = new QToolBar(QStringLiteral("Perspectives"), mainWindow);
    toolBar->setObjectName(QStringLiteral("QorvaPerspectiveToolBar"));
    toolBar->addActions(perspectiveActions);
    mainWindow->addToolBar(toolBar);
  }
  if (m_ShowViewToolbar)
  {
    auto * toolBar = new QToolBar(QStringLiteral("Views"), mainWindow);
    toolBar->setObjectName(QStringLiteral("QorvaViewToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addActions(viewActions);
    mainWindow->addToolBar(toolBar);
  }
}

void QorvaExtWorkbenchWindowAdvisor::BuildStatusBar(QMainWindow * mainWindow)
{
  // Built without a parent: setStatusBar below hands it to the main window, which then owns it.
  auto * statusBar = new QStatusBar(nullptr);
  auto * status = new QorvaStatusBar(statusBar);
  status->SetSizeGripEnabled(false);
  auto * progress = new QorvaProgressBar(nullptr, nullptr);
  // Adding the progress bar makes the status bar its parent; it then stays hidden until something
  // shows it.
  statusBar->addPermanentWidget(progress, 0);
  progress->hide();
  mainWindow->setStatusBar(statusBar);
  if (m_ShowMemoryIndicator)
  {
    statusBar->addPermanentWidget(new QorvaMemoryUsageIndicatorView(nullptr, Qt::WindowFlags()), 0);
  }
}

void QorvaExtWorkbenchWindowAdvisor::OpenPreferences()
{
  sylv::IWorkbenchWindow::Pointer window = GetWindowConfigurer()->GetWindow();
  QorvaPreferencesDialog dialog(window && window->GetShell() ? window->GetShell()->GetControl() : nullptr);
  // The page is selected before exec, which returns only when the dialog is closed.
  if (m_WorkbenchAdvisor && !m_WorkbenchAdvisor->GetMainPreferencePageId().isEmpty())
  {
    dialog.SetSelectedPage(m_WorkbenchAdvisor->GetMainPreferencePageId());
  }
  dialog.exec();
}

void QorvaExtWorkbenchWindowAdvisor::ShowAbout()
{
  sylv::IWorkbenchWindow::Pointer window = GetWindowConfigurer()->GetWindow();
  const QString product = m_ProductName.isEmpty() ? QCoreApplication::applicationName() : m_ProductName;
  // The arg call with several strings fills all places in one pass, so a "%1" inside a product
  // name is not taken for a place.
  QMessageBox::about(window && window->GetShell() ? window->GetShell()->GetControl() : nullptr,
                     QStringLiteral("About %1").arg(product),
                     QStringLiteral("<b>%1</b><br>%2<br>Platform %3, Qt %4")
                       .arg(product, QCoreApplication::organizationName(), QStringLiteral(TARVIC_PLATFORM_VERSION),
                            QString::fromLatin1(qVersion())));
}
