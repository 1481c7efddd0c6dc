// The page itself: its parts, which of them is active and has the focus, and its end. Views,
// perspectives, editors and the saved state are in the sylvWorkbenchPage*.cxx beside this file.
#include "sylvWorkbenchPage.h"

#include "sylvEditorArea.h"
#include "sylvIntroManager.h"
#include "sylvViewDock.h"
#include "sylvWorkbench.h"
#include "sylvWorkbenchWindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QStackedWidget>

namespace sylv
{

// Tracks which view or editor is active and keeps that in step with the keyboard focus. Two paths
// lead to SetActive: Activate, which brings a part forward and gives it the focus, and
// FocusChanged, which climbs from the newly focused widget to the part around it. Both rely on
// m_Views and m_Editors, whose holders tie a part to its dock or container. Dispose takes down the
// intro, then the views, then the editors.
WorkbenchPage::WorkbenchPage(WorkbenchWindow * window, QMainWindow * mainWindow, QStackedWidget * composite,
                             QWidget * emptyContents)
  : m_Window(window)
  , m_MainWindow(mainWindow)
  , m_Composite(composite)
  , m_EditorArea(new EditorArea())
  , m_EmptyContents(emptyContents ? emptyContents : new QWidget())
{
  // The stack becomes the parent of both widgets and deletes them, so the destructor deletes
  // neither.
  composite->addWidget(m_EditorArea);
  composite->addWidget(m_EmptyContents);
  ShowPage(false);
  // The tab is known only by its container. The intro has no entry in m_Editors, so it is asked
  // about first.
  QObject::connect(m_EditorArea, &EditorArea::CloseRequested, m_EditorArea, [this](QWidget * container) {
    IntroManager * intro = Workbench::GetInstance() ? Workbench::GetInstance()->GetIntroManagerImpl() : nullptr;
    if (intro && intro->IsIntroContainer(container))
    {
      intro->CloseIntro(intro->GetIntro());
      return;
    }
    for (const auto & holder : m_Editors)
    {
      if (holder->container == container)
      {
        // Erases from m_Editors, so the loop must not go on after it.
        CloseEditor(holder->part, false);
        return;
      }
    }
  });
  // The application object can outlive the page, so the connection is kept to be cut in Dispose or
  // the destructor.
  m_FocusConnection = QObject::connect(qApp, &QApplication::focusChanged, m_EditorArea,
                                       [this](QWidget *, QWidget * now) { FocusChanged(now); });
}

WorkbenchPage::~WorkbenchPage()
{
  QObject::disconnect(m_FocusConnection);
}

QWidget * WorkbenchPage::NewContainer(const QString & name)
{
  auto * container = new QWidget();
  container->setObjectName(name);
  return container;
}

IWorkbenchWindow::Pointer WorkbenchPage::GetWorkbenchWindow() const
{
  return IWorkbenchWindow::Pointer(m_Window);
}

WorkbenchPage::ViewHolder * WorkbenchPage::FindHolder(const QString & id) const
{
  for (const auto & holder : m_Views)
  {
    if (holder->id == id)
    {
      return holder.get();
    }
  }
  return nullptr;
}

WorkbenchPage::ViewHolder * WorkbenchPage::FindHolder(const IWorkbenchPart * part) const
{
  for (const auto & holder : m_Views)
  {
    if (part && holder->part.GetPointer() == part)
    {
      return holder.get();
    }
  }
  return nullptr;
}

WorkbenchPage::EditorHolder * WorkbenchPage::FindEditorHolder(const IWorkbenchPart * part) const
{
  for (const auto & holder : m_Editors)
  {
    if (part && holder->part.GetPointer() == part)
    {
      return holder.get();
    }
  }
  return nullptr;
}

bool WorkbenchPage::IsPartVisible(const IWorkbenchPart::Pointer & part) const
{
  if (ViewHolder * holder = FindHolder(part.GetPointer()))
  {
    return holder->dock && holder->dock->isVisible();
  }
  if (EditorHolder * holder = FindEditorHolder(part.GetPointer()))
  {
    // Only the tab in front counts, and only while the area itself is shown.
    return m_EditorArea->isVisible() && m_EditorArea->CurrentPart() == holder->container;
  }
  return false;
}

void WorkbenchPage::BringToTop(const IWorkbenchPart::Pointer & part)
{
  if (ViewHolder * holder = FindHolder(part.GetPointer()))
  {
    holder->dock->show();
    holder->dock->raise();
  }
  else if (EditorHolder * editor = FindEditorHolder(part.GetPointer()))
  {
    m_EditorArea->ShowPart(editor->container);
  }
}

void WorkbenchPage::Activate(const IWorkbenchPart::Pointer & part)
{
  if (!part || (!FindHolder(part.GetPointer()) && !FindEditorHolder(part.GetPointer())))
  {
    return;
  }
  BringToTop(part);
  // Made active before SetFocus, so the focus change that follows finds the part already active
  // and sends no second PartActivated.
  SetActive(part);
  part->SetFocus();
}

void WorkbenchPage::SetActive(const IWorkbenchPart::Pointer & part)
{
  // Focus moving between two widgets of one part ends here without a signal.
  if (m_ActivePart.Lock() == part)
  {
    return;
  }
  m_ActivePart = part;
  PartActivated.Send(part);
}

QString WorkbenchPage::GetActivePartId() const
{
  IWorkbenchPart::Pointer part = m_ActivePart.Lock();
  return part && part->GetSite() ? part->GetSite()->GetId() : QString();
}

void WorkbenchPage::FocusChanged(QWidget * now)
{
  // With the focus in a text field of a view, the climb goes from the field through its container
  // to the dock, which matches. A null widget or one outside the parts leaves the active part as
  // it was.
  for (QWidget * widget = now; widget; widget = widget->parentWidget())
  {
    for (const auto & holder : m_Views)
    {
      if (holder->dock == widget)
      {
        SetActive(holder->part);
        return;
      }
    }
    for (const auto & holder : m_Editors)
    {
      if (holder->container == widget)
      {
        SetActive(holder->part);
        return;
      }
    }
  }
}

void WorkbenchPage::ShowPage(bool hasPerspective)
{
  if (m_Composite)
  {
    m_Composite->setCurrentWidget(hasPerspective ? static_cast<QWidget *>(m_EditorArea) : m_EmptyContents.data());
  }
}

void WorkbenchPage::Dispose()
{
  if (Workbench * workbench = Workbench::GetInstance())
  {
    workbench->GetIntroManagerImpl()->PageDisposing(this);
  }
  // DisposeView and CloseEditor remove the entry themselves, so the loops take the last one until
  // none is left.
  while (!m_Views.empty())
  {
    DisposeView(m_Views.back()->id);
  }
  while (!m_Editors.empty())
  {
    CloseEditor(m_Editors.back()->part, false);
  }
  m_Perspectives.clear();
  m_CurrentId.clear();
  QObject::disconnect(m_FocusConnection);
}

} // namespace sylv
