/*
 * Builds, saves and tears down one workbench window. Opening lets the window advisor fill the
 * configurer first, makes the shell, the action bars and the page from it, then restores a memento
 * or falls back to the initial size and a perspective. A close from the shell can be refused by
 * the window advisor, while a close from code goes past it. The teardown itself is guarded by
 * m_Closing and runs once.
 */
#include "sylvWorkbenchWindow.h"

#include "sylvQtMainWindow.h"
#include "sylvWorkbench.h"
#include "sylvWorkbenchAdvisor.h"
#include "sylvWorkbenchPage.h"
#include "sylvWorkbenchWindowAdvisor.h"
#include "sylvWorkbenchWindowConfigurer.h"

#include "lumlog.h"

#include <QApplication>
#include <QMimeData>
#include <QStackedWidget>

namespace sylv
{

// The lambda looks at m_Page on each call, so the selection service follows the page that Open
// makes and gets an empty id before Open and after DoClose.
WorkbenchWindow::WorkbenchWindow(Workbench * workbench)
  : m_Workbench(workbench)
  , m_SelectionService(new SelectionService([this]() { return m_Page ? m_Page->GetActivePartId() : QString(); }))
{
}

WorkbenchWindow::~WorkbenchWindow()
{
  // The shell may be going at this very moment (its actions may hold the last count of the
  // window): it is only detached here, and deleted by the event loop.
  if (m_MainWindow)
  {
    m_MainWindow->Detach();
    m_MainWindow->deleteLater();
  }
}

IWorkbench * WorkbenchWindow::GetWorkbench() const
{
  return m_Workbench;
}

SmartPointer<IWorkbenchPage> WorkbenchWindow::GetActivePage() const
{
  return m_Page;
}

void WorkbenchWindow::Open(const QString & perspectiveId, const IMemento::Pointer & memento)
{
  m_Configurer = new WorkbenchWindowConfigurer(this);
  m_Advisor.reset(m_Workbench->GetAdvisor()->CreateWindowAdvisor(m_Configurer));
  // Must come before the main window is built: the title, size, transfer types and drop listener
  // that the advisor sets here are read from the configurer further down.
  m_Advisor->PreWindowOpen();

  m_MainWindow = new QtMainWindow(this);
  m_MainWindow->setObjectName(QStringLiteral("sylvWorkbenchWindow"));
  m_Shell = new Shell(m_MainWindow);
  auto * composite = new QStackedWidget(m_MainWindow);
  composite->setObjectName(QStringLiteral("sylvPageComposite"));
  m_MainWindow->setCentralWidget(composite);
  m_Advisor->CreateWindowContents(m_Shell);
  m_Shell->SetText(m_Configurer->GetTitle());

  m_ActionBarAdvisor = m_Advisor->CreateActionBarAdvisor(m_Configurer->GetActionBarConfigurer());
  if (m_ActionBarAdvisor)
  {
    m_ActionBarAdvisor->FillActionBars(ActionBarAdvisor::FILL_ALL);
  }
  // Drops need both a transfer type and a listener; with just one of them the window takes none.
  m_MainWindow->setAcceptDrops(!m_Configurer->GetEditorAreaTransfers().isEmpty() && m_Configurer->GetDropTargetListener());

  m_Page = new WorkbenchPage(this, m_MainWindow, composite, m_Advisor->CreateEmptyWindowContents(composite));
  m_Page->OpenDefaultEditor(m_Workbench->GetAdvisor()->GetDefaultPageInput());
  bool restored = false;
  if (memento)
  {
    IMemento::Pointer page = memento->GetChild(QStringLiteral("page"));
    // A memento without a "page" child, or one whose page cannot be restored, leaves this false,
    // and the window then opens like a new one.
    restored = page && m_Page->RestoreState(page);
  }
  if (restored)
  {
    QByteArray geometry;
    if (memento->GetByteArray(QStringLiteral("geometry"), geometry))
    {
      m_MainWindow->restoreGeometry(geometry);
    }
    if (IMemento::Pointer advisorState = memento->GetChild(QStringLiteral("advisor")))
    {
      m_Advisor->RestoreState(advisorState);
    }
    m_Advisor->PostWindowRestore();
  }
  else
  {
    const QPoint size = m_Configurer->GetInitialSize();
    m_MainWindow->resize(size.x(), size.y());
    if (IPerspectiveDescriptor::Pointer perspective = m_Workbench->GetPerspectiveRegistry()->FindPerspectiveWithId(
          perspectiveId))
    {
      m_Page->SetPerspective(perspective);
    }
    else if (!perspectiveId.isEmpty())
    {
      LUM_WARN << "The perspective " << perspectiveId << " is not registered; the window opens without one.";
    }
  }

  m_Advisor->PostWindowCreate();
  m_Advisor->OpenIntro();
  m_MainWindow->show();
  m_Advisor->PostWindowOpen();
}

void WorkbenchWindow::SaveState(const IMemento::Pointer & memento)
{
  // Before Open and after DoClose there is no page, so nothing is written to the memento.
  if (!m_MainWindow || !m_Page)
  {
    return;
  }
  memento->PutByteArray(QStringLiteral("geometry"), m_MainWindow->saveGeometry());
  m_Page->SaveState(memento->CreateChild(QStringLiteral("page")));
  m_Advisor->SaveState(memento->CreateChild(QStringLiteral("advisor")));
}

bool WorkbenchWindow::Close()
{
  if (m_Closing)
  {
    return true;
  }
  // The last window closes the whole workbench, which may refuse; false then comes back and the
  // window stays open. With two windows open the size is 2 and this one goes alone.
  if (m_Workbench->GetWorkbenchWindows().size() <= 1 && m_Workbench->GetExitOnLastWindowClose())
  {
    return m_Workbench->Close();
  }
  DoClose();
  return true;
}

bool WorkbenchWindow::HandleShellClose()
{
  if (m_Closing)
  {
    return true;
  }
  // Asked only when the close comes from the shell; Close and CloseForShutdown skip this question.
  if (!m_Advisor->PreWindowShellClose())
  {
    return false;
  }
  return Close();
}

void WorkbenchWindow::CloseForShutdown()
{
  DoClose();
}

void WorkbenchWindow::DoClose()
{
  if (m_Closing)
  {
    return;
  }
  // Set before listeners and the advisor are told, so that a Close they call returns true at once
  // instead of entering the teardown again.
  m_Closing = true;
  WorkbenchWindow::Pointer self(this); // the workbench lets go of the window below
  m_Workbench->WindowClosing.Send(self);
  if (m_Page)
  {
    m_Page->Dispose();
  }
  if (m_Advisor)
  {
    // The advisor hears of the close after the page is disposed but while the page object still
    // exists; m_Page is dropped once the advisor is gone.
    m_Advisor->PostWindowClose();
  }
  m_ActionBarAdvisor = nullptr;
  m_Advisor.reset();
  m_Page = nullptr;
  if (m_MainWindow)
  {
    m_MainWindow->Detach();
    m_MainWindow->hide();
    m_MainWindow->deleteLater();
  }
  m_Workbench->RemoveWindow(this);
}

void WorkbenchWindow::Activated()
{
  m_Workbench->WindowActivated(this);
}

IDropTargetListener * WorkbenchWindow::DropListenerFor(const QMimeData * mime) const
{
  if (!m_Configurer)
  {
    return nullptr;
  }
  IDropTargetListener * listener = m_Configurer->GetDropTargetListener();
  if (!listener || !mime)
  {
    return listener;
  }
  // One matching format is enough. With "text/uri-list" registered, dragged files match, while
  // plain text alone falls through to null.
  for (const QString & type : m_Configurer->GetEditorAreaTransfers())
  {
    if (mime->hasFormat(type))
    {
      return listener;
    }
  }
  return nullptr;
}

} // namespace sylv
