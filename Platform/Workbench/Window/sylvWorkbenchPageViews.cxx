// The views of a workbench page: docks of the window, made, placed, shown, hidden and disposed.
#include "sylvWorkbenchPage.h"

#include "sylvViewDock.h"
#include "sylvWorkbench.h"
#include "sylvWorkbenchWindow.h"

#include "lumlog.h"

#include <algorithm>

#include <QMainWindow>

namespace sylv
{

// Makes views on demand and shares each among the perspectives that list it. ShowView finds or
// creates the view, places its dock if needed, adds its id to the current record and activates it.
// HideView undoes this for the current perspective alone, and calls DisposeView only when no other
// lists the view. CreateView and DisposeView change m_Views but not the records' viewIds, which
// are the caller's to keep.
ViewDock * WorkbenchPage::GetViewDock(const QString & viewId) const
{
  ViewHolder * holder = FindHolder(viewId);
  return holder ? holder->dock.data() : nullptr;
}

// The dock comes back without a place in the window, which the caller must give it. Null means an
// unknown id, no part, or a part that threw; the memento is null for a view without saved state.
WorkbenchPage::ViewHolder * WorkbenchPage::CreateView(const QString & id, const IMemento::Pointer & memento)
{
  IViewDescriptor::Pointer descriptor = m_Window->GetWorkbench()->GetViewRegistry()->Find(id);
  if (!descriptor)
  {
    LUM_WARN << "There is no view with the id " << id << ".";
    return nullptr;
  }
  IViewPart::Pointer part = descriptor->CreateView();
  if (!part)
  {
    LUM_WARN << "The view " << id << " could not be made.";
    return nullptr;
  }
  PartSite::Pointer site(new PartSite(id, descriptor->GetPluginId(), descriptor->GetLabel(), IWorkbenchPage::Pointer(this)));
  site->SetPart(part);
  const QString title = part->GetPartName().isEmpty() ? descriptor->GetLabel() : part->GetPartName();
  auto * dock = new ViewDock(id, title, m_MainWindow);
  QWidget * container = NewContainer(id + QStringLiteral(".container"));
  dock->setWidget(container);
  try
  {
    part->Init(site, memento);
    part->CreatePartControl(container);
  }
  catch (const std::exception & exception)
  {
    LUM_ERROR << "The view " << id << " could not be built: " << exception.what();
    site->Dispose();
    // The container was set on the dock and goes with it.
    delete dock;
    return nullptr;
  }
  QIcon icon = part->GetTitleImage().isNull() ? descriptor->GetImageDescriptor() : part->GetTitleImage();
  dock->setWindowIcon(icon);
  dock->setToolTip(part->GetTitleToolTip());
  SetDockFeatures(dock, false);
  // Only compared in FindHolder, never followed. A smart pointer in the lambda would keep the part
  // alive as long as the dock.
  IWorkbenchPart * raw = part.GetPointer();
  QObject::connect(dock, &ViewDock::CloseRequested, dock, [this, raw]() {
    if (ViewHolder * holder = FindHolder(raw))
    {
      HideView(holder->part);
    }
  });
  m_Views.push_back(std::unique_ptr<ViewHolder>(new ViewHolder{ id, part, site, dock }));
  PartOpened.Send(part);
  return m_Views.back().get();
}

void WorkbenchPage::SetDockFeatures(ViewDock * dock, bool fixed)
{
  dock->setFeatures(fixed
                      ? QDockWidget::NoDockWidgetFeatures
                      : QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
}

void WorkbenchPage::PlaceByDefault(ViewDock * dock)
{
  // Beside the views already on the right, as a tab, else alone on the right.
  PerspectiveRecord * record = Current();
  for (const auto & holder : m_Views)
  {
    ViewDock * other = holder->dock;
    // While ShowRecord runs, docks of the perspective being left are still visible; the viewIds
    // test keeps the new dock from joining one that is about to be hidden.
    if (other && other != dock && other->isVisible() && m_MainWindow->dockWidgetArea(other) == Qt::RightDockWidgetArea &&
        (!record || record->viewIds.contains(holder->id)))
    {
      m_MainWindow->tabifyDockWidget(other, dock);
      return;
    }
  }
  m_MainWindow->addDockWidget(Qt::RightDockWidgetArea, dock);
}

IViewPart::Pointer WorkbenchPage::ShowView(const QString & viewId)
{
  ViewHolder * holder = FindHolder(viewId);
  if (!holder)
  {
    holder = CreateView(viewId, IMemento::Pointer());
    if (!holder)
    {
      return IViewPart::Pointer();
    }
    PlaceByDefault(holder->dock);
  }
  else if (m_MainWindow->dockWidgetArea(holder->dock) == Qt::NoDockWidgetArea)
  {
    PlaceByDefault(holder->dock);
  }
  if (PerspectiveRecord * record = Current())
  {
    if (!record->viewIds.contains(viewId))
    {
      record->viewIds << viewId;
    }
  }
  // Held here because Activate sends signals, and a listener that closes the view would free the
  // holder.
  IViewPart::Pointer part = holder->part;
  Activate(part);
  return part;
}

IViewPart::Pointer WorkbenchPage::FindView(const QString & viewId) const
{
  ViewHolder * holder = FindHolder(viewId);
  return holder ? holder->part : IViewPart::Pointer();
}

QList<IViewPart::Pointer> WorkbenchPage::GetViews() const
{
  QList<IViewPart::Pointer> views;
  const PerspectiveRecord * record = const_cast<WorkbenchPage *>(this)->Current();
  for (const auto & holder : m_Views)
  {
    if (!record || record->viewIds.contains(holder->id))
    {
      views << holder->part;
    }
  }
  return views;
}

bool WorkbenchPage::IsInOtherPerspective(const QString & viewId) const
{
  for (const PerspectiveRecord & record : m_Perspectives)
  {
    if (record.descriptor->GetId() != m_CurrentId && record.viewIds.contains(viewId))
    {
      return true;
    }
  }
  return false;
}

void WorkbenchPage::HideView(const IViewPart::Pointer & view)
{
  ViewHolder * holder = FindHolder(view.GetPointer());
  if (!holder)
  {
    return;
  }
  // Copied, since DisposeView destroys the holder that owns it.
  const QString id = holder->id;
  if (PerspectiveRecord * record = Current())
  {
    record->viewIds.removeAll(id);
  }
  // With the view listed in A and B, hiding it in A keeps it alive for B; hiding it in B as well
  // disposes it.
  if (IsInOtherPerspective(id))
  {
    holder->dock->hide();
    return;
  }
  DisposeView(id);
}

void WorkbenchPage::DisposeView(const QString & id)
{
  auto it = std::find_if(m_Views.begin(), m_Views.end(), [&id](const auto & holder) { return holder->id == id; });
  if (it == m_Views.end())
  {
    return;
  }
  // Removed from the list before PartClosed, so listeners cannot find the view and a nested call
  // returns at once; the local pointer keeps the holder until its part is released.
  std::unique_ptr<ViewHolder> holder = std::move(*it);
  m_Views.erase(it);
  PartClosed.Send(holder->part);
  if (m_ActivePart.Lock() == holder->part)
  {
    m_ActivePart = IWorkbenchPart::Pointer();
  }
  holder->site->Dispose();
  QPointer<ViewDock> dock = holder->dock;
  if (dock)
  {
    // The window may already be gone when the page is disposed.
    if (m_MainWindow)
    {
      m_MainWindow->removeDockWidget(dock);
    }
    dock->hide();
    dock->setObjectName(QString()); // a view of the same id may come before the dock is gone
  }
  // The part goes first, so that it never sees its widgets half destroyed; its widgets follow.
  holder.reset();
  if (dock)
  {
    // Deferred, as the dock's own CloseRequested may have led here and still be running.
    dock->deleteLater();
  }
}

} // namespace sylv
