// Saving a workbench page (its perspectives with their layouts and views, and each view's own
// state) and restoring it when the workbench starts again.
#include "sylvWorkbenchPage.h"

#include "sylvViewDock.h"
#include "sylvWorkbench.h"
#include "sylvWorkbenchWindow.h"

#include "lumlog.h"

#include <QHash>
#include <QMainWindow>

namespace sylv
{

// Writes the page to a memento and rebuilds it from one. Perspectives keep their view ids and
// layout bytes, while each view's own state is written once at page level, because perspectives
// share views; editors are not written. RestoreState makes the views as it reads the perspectives,
// then shows one through ShowRecord. It appends to m_Perspectives, so it expects a page with none
// open yet.
void WorkbenchPage::SaveState(const IMemento::Pointer & memento)
{
  // The stored layout dates from the last switch away, so the current one is taken afresh.
  if (PerspectiveRecord * current = Current())
  {
    current->layout = m_MainWindow->saveState();
  }
  memento->PutString(QStringLiteral("perspective"), m_CurrentId);
  for (const PerspectiveRecord & record : m_Perspectives)
  {
    IMemento::Pointer child = memento->CreateChild(QStringLiteral("perspective"), record.descriptor->GetId());
    child->PutByteArray(QStringLiteral("layout"), record.layout);
    for (const QString & id : record.viewIds)
    {
      child->CreateChild(QStringLiteral("view"), id);
    }
  }
  for (const auto & holder : m_Views)
  {
    holder->part->SaveState(memento->CreateChild(QStringLiteral("viewState"), holder->id));
  }
}

bool WorkbenchPage::RestoreState(const IMemento::Pointer & memento)
{
  IPerspectiveRegistry * perspectives = m_Window->GetWorkbench()->GetPerspectiveRegistry();
  QHash<QString, IMemento::Pointer> viewStates;
  for (const IMemento::Pointer & state : memento->GetChildren(QStringLiteral("viewState")))
  {
    viewStates.insert(state->GetID(), state);
  }
  for (const IMemento::Pointer & child : memento->GetChildren(QStringLiteral("perspective")))
  {
    PerspectiveRecord record;
    record.descriptor = perspectives->FindPerspectiveWithId(child->GetID());
    if (!record.descriptor)
    {
      LUM_WARN << "The saved perspective " << child->GetID() << " is not registered any more.";
      continue;
    }
    child->GetByteArray(QStringLiteral("layout"), record.layout);
    for (const IMemento::Pointer & view : child->GetChildren(QStringLiteral("view")))
    {
      // A view listed by two perspectives is made once, with its saved state; the second adds just
      // the id.
      if (!FindHolder(view->GetID()))
      {
        ViewHolder * holder = CreateView(view->GetID(), viewStates.value(view->GetID()));
        if (!holder)
        {
          continue;
        }
        // A starting place; the restoreState in ShowRecord moves the dock when the stored layout
        // knows it.
        m_MainWindow->addDockWidget(Qt::RightDockWidgetArea, holder->dock);
      }
      record.viewIds << view->GetID();
    }
    m_Perspectives << record;
  }
  if (m_Perspectives.isEmpty())
  {
    return false;
  }
  QString current;
  memento->GetString(QStringLiteral("perspective"), current);
  // Falls back to the last restored perspective when the saved current one was not restored.
  m_CurrentId = FindRecord(current) ? current : m_Perspectives.last().descriptor->GetId();
  ShowRecord(*Current());
  ShowPage(true);
  m_Window->PerspectiveActivated.Send(Current()->descriptor);
  return true;
}

} // namespace sylv
