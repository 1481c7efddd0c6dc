// The perspectives of a workbench page: each open one remembers its views and the window's dock
// layout; the page lays a new one out from its factory and switches, resets and closes them.
#include "sylvWorkbenchPage.h"

#include "sylvEditorArea.h"
#include "sylvPerspectiveDescriptor.h"
#include "sylvViewDock.h"
#include "sylvWorkbench.h"
#include "sylvWorkbenchWindow.h"

#include "lumlog.h"

#include <QHash>
#include <QMainWindow>

namespace sylv
{

namespace
{

// Switches the window between perspectives by moving, hiding and creating docks. SetPerspective
// stores the layout of the one being left, then either shows an existing record through ShowRecord
// or builds a new one from the factory layout through ApplyLayout, which ResetPerspective also
// uses. m_CurrentId names the record in m_Perspectives that is on screen, and an empty one means
// none. Views are shared, so closing or resetting a perspective disposes a view only when no other
// perspective lists it.
Qt::DockWidgetArea AreaOf(int relationship)
{
  switch (relationship)
  {
    case IPageLayout::RIGHT:
      return Qt::RightDockWidgetArea;
    case IPageLayout::TOP:
      return Qt::TopDockWidgetArea;
    case IPageLayout::BOTTOM:
      return Qt::BottomDockWidgetArea;
    default:
      return Qt::LeftDockWidgetArea;
  }
}

Qt::Orientation OrientationOf(int relationship)
{
  return relationship == IPageLayout::TOP || relationship == IPageLayout::BOTTOM ? Qt::Vertical : Qt::Horizontal;
}

} // namespace

// The pointer goes into m_Perspectives and is good only until a record is added or removed.
WorkbenchPage::PerspectiveRecord * WorkbenchPage::FindRecord(const QString & id)
{
  for (PerspectiveRecord & record : m_Perspectives)
  {
    if (record.descriptor->GetId() == id)
    {
      return &record;
    }
  }
  return nullptr;
}

WorkbenchPage::PerspectiveRecord * WorkbenchPage::Current()
{
  return m_CurrentId.isEmpty() ? nullptr : FindRecord(m_CurrentId);
}

IPerspectiveDescriptor::Pointer WorkbenchPage::GetPerspective() const
{
  const PerspectiveRecord * record = const_cast<WorkbenchPage *>(this)->Current();
  return record ? record->descriptor : IPerspectiveDescriptor::Pointer();
}

QList<IPerspectiveDescriptor::Pointer> WorkbenchPage::GetOpenPerspectives() const
{
  QList<IPerspectiveDescriptor::Pointer> perspectives;
  for (const PerspectiveRecord & record : m_Perspectives)
  {
    perspectives << record.descriptor;
  }
  return perspectives;
}

void WorkbenchPage::SetPerspective(const IPerspectiveDescriptor::Pointer & perspective)
{
  if (!perspective || perspective->GetId() == m_CurrentId)
  {
    return;
  }
  PerspectiveDescriptor::Pointer descriptor = perspective.Cast<PerspectiveDescriptor>();
  if (!descriptor)
  {
    descriptor = m_Window->GetWorkbench()
                   ->GetPerspectiveRegistry()
                   ->FindPerspectiveWithId(perspective->GetId())
                   .Cast<PerspectiveDescriptor>();
  }
  if (!descriptor)
  {
    LUM_WARN << "The perspective " << perspective->GetId() << " is not registered.";
    return;
  }
  if (PerspectiveRecord * current = Current())
  {
    // Must come before any dock moves, since this is what brings the user back to the same
    // arrangement later.
    current->layout = m_MainWindow->saveState();
  }
  if (PerspectiveRecord * record = FindRecord(descriptor->GetId()))
  {
    m_CurrentId = record->descriptor->GetId();
    ShowRecord(*record);
  }
  else
  {
    PerspectiveRecord fresh;
    fresh.descriptor = descriptor;
    m_Perspectives << fresh;
    // The record is in the list and current before the layout is applied, so PartOpened listeners
    // that ask for the perspective get the new one.
    m_CurrentId = descriptor->GetId();
    ApplyLayout(descriptor->CreateInitialLayout(), m_Perspectives.last());
  }
  ShowPage(true);
  m_Window->PerspectiveActivated.Send(descriptor);
}

void WorkbenchPage::ApplyLayout(const PageLayout::Pointer & layout, PerspectiveRecord & record)
{
  record.viewIds.clear();
  record.editorAreaVisible = layout->IsEditorAreaVisible();
  record.fixed = layout->IsFixed();
  // Views outside the layout are only hidden here, as another perspective may still list them.
  for (const auto & holder : m_Views)
  {
    if (!layout->GetViewIds().contains(holder->id) && holder->dock)
    {
      holder->dock->hide();
    }
  }
  QHash<QString, ViewDock *> placed;
  QHash<QString, ViewDock *> folders;
  QList<QDockWidget *> horizontal;
  QList<int> widths;
  QList<QDockWidget *> vertical;
  QList<int> heights;
  for (const PageLayout::Entry & entry : layout->GetEntries())
  {
    ViewHolder * holder = FindHolder(entry.viewId);
    if (!holder)
    {
      holder = CreateView(entry.viewId, IMemento::Pointer());
    }
    if (!holder)
    {
      // A view that cannot be made is skipped and stays out of viewIds; entries that refer to it
      // then get an outer dock area.
      continue;
    }
    ViewDock * dock = holder->dock;
    if (m_MainWindow->dockWidgetArea(dock) != Qt::NoDockWidgetArea)
    {
      // Cleared from its old place first. removeDockWidget also hides the dock, which is why show
      // follows below.
      m_MainWindow->removeDockWidget(dock);
    }
    // The first view of a folder is placed by its reference or area; later ones become tabs on it.
    if (!entry.folderId.isEmpty() && folders.contains(entry.folderId))
    {
      m_MainWindow->tabifyDockWidget(folders.value(entry.folderId), dock);
    }
    else if (placed.contains(entry.refId))
    {
      m_MainWindow->splitDockWidget(placed.value(entry.refId), dock, OrientationOf(entry.relationship));
    }
    else
    {
      m_MainWindow->addDockWidget(AreaOf(entry.relationship), dock);
      // Ratios are of the whole window: 0.25 on the left of a window 1600 wide asks for 400
      // pixels. Only docks put in an outer area get a size here; split and tabbed ones do not.
      const int size = OrientationOf(entry.relationship) == Qt::Horizontal ? m_MainWindow->width() : m_MainWindow->height();
      (OrientationOf(entry.relationship) == Qt::Horizontal ? horizontal : vertical) << dock;
      (OrientationOf(entry.relationship) == Qt::Horizontal ? widths : heights) << static_cast<int>(entry.ratio * size);
    }
    if (!entry.folderId.isEmpty() && !folders.contains(entry.folderId))
    {
      folders.insert(entry.folderId, dock);
    }
    if (entry.standalone && !entry.showTitle && !dock->titleBarWidget())
    {
      // An empty widget in place of the title bar hides it.
      dock->setTitleBarWidget(new QWidget(dock));
    }
    SetDockFeatures(dock, layout->IsFixed());
    dock->show();
    placed.insert(entry.viewId, dock);
    record.viewIds << entry.viewId;
  }
  m_EditorArea->setVisible(record.editorAreaVisible);
  if (!horizontal.isEmpty())
  {
    m_MainWindow->resizeDocks(horizontal, widths, Qt::Horizontal);
  }
  if (!vertical.isEmpty())
  {
    m_MainWindow->resizeDocks(vertical, heights, Qt::Vertical);
  }
}

void WorkbenchPage::ShowRecord(PerspectiveRecord & record)
{
  for (const QString & id : record.viewIds)
  {
    // restoreState finds docks by object name, so missing views must be made before it runs.
    if (!FindHolder(id))
    {
      if (ViewHolder * holder = CreateView(id, IMemento::Pointer()))
      {
        PlaceByDefault(holder->dock);
      }
    }
  }
  for (const auto & holder : m_Views)
  {
    if (holder->dock)
    {
      SetDockFeatures(holder->dock, record.fixed);
      holder->dock->setVisible(record.viewIds.contains(holder->id));
    }
  }
  if (!record.layout.isEmpty())
  {
    m_MainWindow->restoreState(record.layout);
  }
  m_EditorArea->setVisible(record.editorAreaVisible);
}

void WorkbenchPage::ResetPerspective()
{
  PerspectiveRecord * record = Current();
  if (!record)
  {
    return;
  }
  PageLayout::Pointer layout = record->descriptor.Cast<PerspectiveDescriptor>()->CreateInitialLayout();
  // Views in the factory layout are kept and only moved, so their contents survive. A view outside
  // it is disposed, unless another perspective lists it; ApplyLayout then hides it.
  for (const QString & id : record->viewIds)
  {
    if (!layout->GetViewIds().contains(id) && !IsInOtherPerspective(id))
    {
      DisposeView(id);
    }
  }
  ApplyLayout(layout, *record);
}

void WorkbenchPage::ClosePerspective(const IPerspectiveDescriptor::Pointer & perspective, bool, bool closePage)
{
  int index = -1;
  for (int i = 0; perspective && i < m_Perspectives.size(); ++i)
  {
    index = m_Perspectives[i].descriptor->GetId() == perspective->GetId() ? i : index;
  }
  if (index < 0)
  {
    return;
  }
  // Taken out first, so the search below sees just the other perspectives.
  const PerspectiveRecord record = m_Perspectives.takeAt(index);
  const bool wasCurrent = record.descriptor->GetId() == m_CurrentId;
  if (wasCurrent)
  {
    // Cleared so that SetPerspective below finds no current record and stores no layout for the
    // closed one.
    m_CurrentId.clear();
  }
  for (const QString & viewId : record.viewIds)
  {
    bool elsewhere = false;
    for (const PerspectiveRecord & other : m_Perspectives)
    {
      elsewhere = elsewhere || other.viewIds.contains(viewId);
    }
    if (!elsewhere)
    {
      DisposeView(viewId);
    }
  }
  if (!wasCurrent)
  {
    return;
  }
  if (!m_Perspectives.isEmpty())
  {
    // The last in the list is the one opened latest, not the one used latest.
    SetPerspective(m_Perspectives.last().descriptor);
    return;
  }
  for (const auto & holder : m_Views)
  {
    holder->dock->hide();
  }
  if (closePage)
  {
    ShowPage(false);
  }
  // Null tells listeners that no perspective is active, whether or not the page was closed.
  m_Window->PerspectiveActivated.Send(IPerspectiveDescriptor::Pointer());
}

} // namespace sylv
