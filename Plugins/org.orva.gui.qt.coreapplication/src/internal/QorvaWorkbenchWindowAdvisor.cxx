/*
 * Prepares a workbench window in two steps. PreWindowOpen registers the file type and the listener
 * for drops on the editor area; PostWindowCreate fills the main window with menus, tool bar and
 * status bar, and so needs the window's control to exist already. The view menu and the tool bar
 * are both filled from one sorted map of the view registry. The drop listener lives as long as the
 * advisor, which owns it.
 */
#include "QorvaWorkbenchWindowAdvisor.h"

#include "QorvaActionBarAdvisor.h"
#include "QorvaDefaultDropTargetListener.h"
#include "QorvaFileExitAction.h"
#include "QorvaFileOpenAction.h"
#include "QorvaMemoryUsageIndicatorView.h"
#include "QorvaProgressBar.h"
#include "QorvaStatusBar.h"

#include "sylvIWorkbench.h"
#include "sylvPlatformUI.h"
#include "sylvQtShowViewAction.h"

#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

const QString QorvaWorkbenchWindowAdvisor::INTRO_VIEW_ID = QStringLiteral("org.sylvar.ui.internal.introview");

QorvaWorkbenchWindowAdvisor::QorvaWorkbenchWindowAdvisor(sylv::IWorkbenchWindowConfigurer::Pointer configurer)
  : sylv::WorkbenchWindowAdvisor(configurer)
  , m_DropTargetListener(new QorvaDefaultDropTargetListener())
{
}

QorvaWorkbenchWindowAdvisor::~QorvaWorkbenchWindowAdvisor()
{
  // The configurer was only handed the raw pointer in PreWindowOpen; the listener is freed here.
  delete m_DropTargetListener;
}

void QorvaWorkbenchWindowAdvisor::PreWindowOpen()
{
  sylv::IWorkbenchWindowConfigurer::Pointer configurer = GetWindowConfigurer();
  configurer->AddEditorAreaTransfer(QStringList(QStringLiteral("text/uri-list")));
  configurer->ConfigureEditorAreaDropListener(m_DropTargetListener);
}

sylv::SmartPointer<sylv::ActionBarAdvisor> QorvaWorkbenchWindowAdvisor::CreateActionBarAdvisor(
  sylv::SmartPointer<sylv::IActionBarConfigurer> configurer)
{
  return sylv::SmartPointer<sylv::ActionBarAdvisor>(new QorvaActionBarAdvisor(configurer));
}

void QorvaWorkbenchWindowAdvisor::PostWindowCreate()
{
  sylv::IWorkbenchWindow::Pointer window = GetWindowConfigurer()->GetWindow();
  // The shell's control has to be a QMainWindow, since all the bars below are attached to it.
  auto * mainWindow = qobject_cast<QMainWindow *>(window->GetShell()->GetControl());

  QMenu * fileMenu = mainWindow->menuBar()->addMenu(QStringLiteral("&File"));
  fileMenu->addAction(new QorvaFileOpenAction(window));
  fileMenu->addSeparator();
  fileMenu->addAction(new QorvaFileExitAction(window));

  const QList<sylv::IViewDescriptor::Pointer> views = sylv::PlatformUI::GetWorkbench()->GetViewRegistry()->GetViews();
  QMenu * viewMenu = mainWindow->menuBar()->addMenu(QStringLiteral("Show &View"));
  viewMenu->setToolTipsVisible(true); // each view's description

  // Sorted by label (QString's order: UTF-16 code units); of equal labels the first one stays.
  QMap<QString, sylv::IViewDescriptor::Pointer> sorted;
  for (const sylv::IViewDescriptor::Pointer & view : views)
  {
    // Without the contains() test QMap::insert would replace the earlier entry, and the last view
    // of a label would win instead of the first.
    if (view->GetId() != INTRO_VIEW_ID && !sorted.contains(view->GetLabel()))
    {
      sorted.insert(view->GetLabel(), view);
    }
  }

  auto * toolBar = new QToolBar();
  for (const sylv::IViewDescriptor::Pointer & view : sorted)
  {
    // Menu and tool bar share one action object per view, so a change to its text or state shows
    // in both.
    auto * action = new sylv::QtShowViewAction(window, view);
    viewMenu->addAction(action);
    toolBar->addAction(action);
  }
  mainWindow->addToolBar(toolBar);

  auto * statusBar = new QStatusBar();
  auto * statusBarWidget = new QorvaStatusBar(statusBar);
  statusBarWidget->SetSizeGripEnabled(false);
  auto * progressBar = new QorvaProgressBar(nullptr, nullptr);
  statusBar->addPermanentWidget(progressBar, 0);
  // Adding a widget to a status bar can show it, so it is hidden afterwards; the explicit hide
  // also keeps it hidden when the window opens.
  progressBar->hide();
  mainWindow->setStatusBar(statusBar);
  auto * memoryIndicator = new QorvaMemoryUsageIndicatorView(nullptr, Qt::WindowFlags());
  // Permanent widgets line up in the order they are added, which puts the indicator after the
  // progress bar.
  statusBar->addPermanentWidget(memoryIndicator, 0);
}
