#include "sylvWorkbenchPage.h"

#include "sylvEditorArea.h"
#include "sylvIntroManager.h"
#include "sylvPerspectiveDescriptor.h"
#include "sylvViewDock.h"
#include "sylvWorkbench.h"
#include "sylvWorkbenchWindow.h"

#include "lumlog.h"

#include <algorithm>

#include <QApplication>
#include <QHash>
#include <QMainWindow>
#include <QStackedWidget>

namespace sylv
{

namespace
{

/** The handle FindEditors returns: it follows the editor while it is open. */
class EditorReference : public IEditorReference
{
public:
  EditorReference(const QString & id, const IEditorPart::Pointer & part)
    : m_Id(id)
    , m_Part(part)
  {
  }

  QString GetId() const override { return m_Id; }
  QString GetName() const override
  {
    IEditorPart::Pointer part = m_Part.Lock();
    return part ? part->GetPartName() : QString();
  }
  IEditorPart::Pointer GetEditor(bool) const override { return m_Part.Lock(); }
  IEditorInput::Pointer GetEditorInput() const override
  {
    IEditorPart::Pointer part = m_Part.Lock();
    return part ? part->GetEditorInput() : IEditorInput::Pointer();
  }

private:
  QString m_Id;
  WeakPointer<IEditorPart> m_Part;
};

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

QWidget * NewContainer(const QString & name)
{
  auto * container = new QWidget();
  container->setObjectName(name);
  return container;
}

} // namespace

WorkbenchPage::WorkbenchPage(WorkbenchWindow * window, QMainWindow * mainWindow, QStackedWidget * composite,
                             QWidget * emptyContents)
  : m_Window(window)
  , m_MainWindow(mainWindow)
  , m_Composite(composite)
  , m_EditorArea(new EditorArea())
  , m_EmptyContents(emptyContents ? emptyContents : new QWidget())
{
  composite->addWidget(m_EditorArea);
  composite->addWidget(m_EmptyContents);
  ShowPage(false);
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
        CloseEditor(holder->part, false);
        return;
      }
    }
  });
  m_FocusConnection = QObject::connect(qApp, &QApplication::focusChanged, m_EditorArea,
                                       [this](QWidget *, QWidget * now) { FocusChanged(now); });
}

WorkbenchPage::~WorkbenchPage()
{
  QObject::disconnect(m_FocusConnection);
}

IWorkbenchWindow::Pointer WorkbenchPage::GetWorkbenchWindow() const
{
  return IWorkbenchWindow::Pointer(m_Window);
}

// Views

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

ViewDock * WorkbenchPage::GetViewDock(const QString & viewId) const
{
  ViewHolder * holder = FindHolder(viewId);
  return holder ? holder->dock.data() : nullptr;
}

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
    delete dock;
    return nullptr;
  }
  QIcon icon = part->GetTitleImage().isNull() ? descriptor->GetImageDescriptor() : part->GetTitleImage();
  dock->setWindowIcon(icon);
  dock->setToolTip(part->GetTitleToolTip());
  SetDockFeatures(dock, false);
  IWorkbenchPart * raw = part.GetPointer();
  QObject::connect(dock, &ViewDock::CloseRequested, dock, [this, raw]() {
    if (ViewHolder * holder = FindHolder(raw))
    {
      HideView(holder->part);
    }
  });
  m_Views.push_back(std::unique_ptr<ViewHolder>(new ViewHolder{id, part, site, dock}));
  PartOpened.Send(part);
  return m_Views.back().get();
}

void WorkbenchPage::SetDockFeatures(ViewDock * dock, bool fixed)
{
  dock->setFeatures(fixed ? QDockWidget::NoDockWidgetFeatures
                          : QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                              QDockWidget::DockWidgetFloatable);
}

void WorkbenchPage::PlaceByDefault(ViewDock * dock)
{
  // Beside the views already on the right, as a tab, else alone on the right.
  PerspectiveRecord * record = Current();
  for (const auto & holder : m_Views)
  {
    ViewDock * other = holder->dock;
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
  const QString id = holder->id;
  if (PerspectiveRecord * record = Current())
  {
    record->viewIds.removeAll(id);
  }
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
    dock->deleteLater();
  }
}

bool WorkbenchPage::IsPartVisible(const IWorkbenchPart::Pointer & part) const
{
  if (ViewHolder * holder = FindHolder(part.GetPointer()))
  {
    return holder->dock && holder->dock->isVisible();
  }
  if (EditorHolder * holder = FindEditorHolder(part.GetPointer()))
  {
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
  SetActive(part);
  part->SetFocus();
}

void WorkbenchPage::SetActive(const IWorkbenchPart::Pointer & part)
{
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

// Perspectives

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

void WorkbenchPage::ShowPage(bool hasPerspective)
{
  if (m_Composite)
  {
    m_Composite->setCurrentWidget(hasPerspective ? static_cast<QWidget *>(m_EditorArea) : m_EmptyContents.data());
  }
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
    descriptor = m_Window->GetWorkbench()->GetPerspectiveRegistry()->FindPerspectiveWithId(perspective->GetId())
                   .Cast<PerspectiveDescriptor>();
  }
  if (!descriptor)
  {
    LUM_WARN << "The perspective " << perspective->GetId() << " is not registered.";
    return;
  }
  if (PerspectiveRecord * current = Current())
  {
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
      continue;
    }
    ViewDock * dock = holder->dock;
    if (m_MainWindow->dockWidgetArea(dock) != Qt::NoDockWidgetArea)
    {
      m_MainWindow->removeDockWidget(dock);
    }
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
  const PerspectiveRecord record = m_Perspectives.takeAt(index);
  const bool wasCurrent = record.descriptor->GetId() == m_CurrentId;
  if (wasCurrent)
  {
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
  m_Window->PerspectiveActivated.Send(IPerspectiveDescriptor::Pointer());
}

// Editors

void WorkbenchPage::OpenDefaultEditor(const IEditorInput::Pointer & input)
{
  IEditorDescriptor::Pointer editor = m_Window->GetWorkbench()->GetEditorRegistry()->GetDefaultEditor();
  if (editor)
  {
    OpenEditor(input, editor->GetId(), false);
  }
}

IEditorPart::Pointer WorkbenchPage::OpenEditor(const IEditorInput::Pointer & input, const QString & editorId, bool activate)
{
  const QList<IEditorReference::Pointer> open = FindEditors(input, editorId, MATCH_INPUT | MATCH_ID);
  if (!open.isEmpty())
  {
    IEditorPart::Pointer editor = open.first()->GetEditor(true);
    if (activate)
    {
      Activate(editor);
    }
    return editor;
  }
  IEditorDescriptor::Pointer descriptor = m_Window->GetWorkbench()->GetEditorRegistry()->FindEditor(editorId);
  if (!descriptor)
  {
    LUM_WARN << "There is no editor with the id " << editorId << ".";
    return IEditorPart::Pointer();
  }
  IEditorPart::Pointer part = descriptor->CreateEditor();
  if (!part)
  {
    LUM_WARN << "The editor " << editorId << " could not be made.";
    return IEditorPart::Pointer();
  }
  PartSite::Pointer site(new PartSite(editorId, QString(), descriptor->GetLabel(), IWorkbenchPage::Pointer(this)));
  site->SetPart(part);
  QWidget * container = NewContainer(editorId + QStringLiteral(".container"));
  try
  {
    part->Init(site, input);
    part->CreatePartControl(container);
  }
  catch (const std::exception & exception)
  {
    LUM_ERROR << "The editor " << editorId << " could not be built: " << exception.what();
    site->Dispose();
    delete container;
    return IEditorPart::Pointer();
  }
  const QString title = part->GetPartName().isEmpty() ? descriptor->GetLabel() : part->GetPartName();
  m_EditorArea->AddPart(container, title, part->GetTitleImage(), false);
  m_Editors.push_back(std::unique_ptr<EditorHolder>(new EditorHolder{editorId, part, site, container}));
  PartOpened.Send(part);
  if (activate)
  {
    Activate(part);
  }
  return part;
}

QList<IEditorReference::Pointer> WorkbenchPage::FindEditors(const IEditorInput::Pointer & input, const QString & editorId,
                                                            int matchFlags) const
{
  QList<IEditorReference::Pointer> found;
  if (matchFlags == MATCH_NONE)
  {
    return found;
  }
  for (const auto & holder : m_Editors)
  {
    bool matches = true;
    if (matchFlags & MATCH_INPUT)
    {
      IEditorInput::Pointer own = holder->part->GetEditorInput();
      matches = input ? (own && *input == own.GetPointer()) : !own;
    }
    if (matchFlags & MATCH_ID)
    {
      matches = matches && holder->id == editorId;
    }
    if (matches)
    {
      found << IEditorReference::Pointer(new EditorReference(holder->id, holder->part));
    }
  }
  return found;
}

QList<IEditorReference::Pointer> WorkbenchPage::GetEditorReferences() const
{
  QList<IEditorReference::Pointer> references;
  for (const auto & holder : m_Editors)
  {
    references << IEditorReference::Pointer(new EditorReference(holder->id, holder->part));
  }
  return references;
}

IEditorPart::Pointer WorkbenchPage::GetActiveEditor() const
{
  for (const auto & holder : m_Editors)
  {
    if (holder->container && holder->container == m_EditorArea->CurrentPart())
    {
      return holder->part;
    }
  }
  return IEditorPart::Pointer();
}

bool WorkbenchPage::CloseEditor(const IEditorPart::Pointer & editor, bool)
{
  auto it = std::find_if(m_Editors.begin(), m_Editors.end(),
                         [&editor](const auto & holder) { return holder->part == editor; });
  if (it == m_Editors.end())
  {
    return false;
  }
  std::unique_ptr<EditorHolder> holder = std::move(*it);
  m_Editors.erase(it);
  PartClosed.Send(holder->part);
  if (m_ActivePart.Lock() == holder->part)
  {
    m_ActivePart = IWorkbenchPart::Pointer();
  }
  holder->site->Dispose();
  QPointer<QWidget> container = holder->container;
  if (container)
  {
    m_EditorArea->RemovePart(container);
  }
  holder.reset();
  if (container)
  {
    container->deleteLater();
  }
  return true;
}

bool WorkbenchPage::IsEditorAreaVisible() const
{
  return m_EditorArea->isVisibleTo(m_MainWindow);
}

// Saving and restoring

void WorkbenchPage::SaveState(const IMemento::Pointer & memento)
{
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
      if (!FindHolder(view->GetID()))
      {
        ViewHolder * holder = CreateView(view->GetID(), viewStates.value(view->GetID()));
        if (!holder)
        {
          continue;
        }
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
  m_CurrentId = FindRecord(current) ? current : m_Perspectives.last().descriptor->GetId();
  ShowRecord(*Current());
  ShowPage(true);
  m_Window->PerspectiveActivated.Send(Current()->descriptor);
  return true;
}

void WorkbenchPage::Dispose()
{
  if (Workbench * workbench = Workbench::GetInstance())
  {
    workbench->GetIntroManagerImpl()->PageDisposing(this);
  }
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
