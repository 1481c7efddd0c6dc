/*
 * Builds the browser's widgets, or a label with a hint, and ties them to the models. The tree
 * shows the filter proxy, which reads the object model; the filter field and the tool-bar toggle
 * act on the proxy, while reset and breakpoint changes go to the object model. Init only stores
 * the memento, and the saved state is applied once the widgets, models and connections exist. The
 * slots check m_Parent before they touch a widget.
 */
#include "sylvObjectBrowserView.h"

#include <QLabel>
#include <QVBoxLayout>

#ifdef SYLVAR_DEBUG_SMARTPOINTER
#include "sylvDebugBreakpointManager.h"
#include "sylvDebugUtil.h"
#include "sylvObjectBrowserFilterModel.h"
#include "sylvObjectItem.h"
#include "sylvQtObjectTableModel.h"
#include "ui_QtObjectBrowserView.h"

#include <QToolBar>
#endif

namespace sylv
{

namespace
{

#ifdef SYLVAR_DEBUG_SMARTPOINTER
constexpr bool BrowserSwitch = true;
#else
constexpr bool BrowserSwitch = false;
#endif

} // namespace

const QString ObjectBrowserView::ViewId = QStringLiteral("objectbrowser");

ObjectBrowserView::ObjectBrowserView()
  : m_BrowserMode(BrowserSwitch)
{
}

ObjectBrowserView::~ObjectBrowserView() = default;

void ObjectBrowserView::Init(const IViewSite::Pointer & site, const IMemento::Pointer & memento)
{
  QtViewPart::Init(site, memento);
  // The widgets to restore do not exist yet, so the memento is kept until CreateViewControls has
  // made them.
  m_StateMemento = memento;
}

void ObjectBrowserView::CreateViewControls(QWidget * parent)
{
#ifdef SYLVAR_DEBUG_SMARTPOINTER
  if (m_BrowserMode)
  {
    CreateBrowserControls(parent);
    return;
  }
#endif
  auto * layout = new QVBoxLayout(parent);
  auto * label = new QLabel(parent);
  label->setText(QStringLiteral("Set the CMake variable SYLVAR_DEBUG_SMARTPOINTER to ON for a useful object browser."));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignTop);
  layout->addWidget(label);
}

#ifndef SYLVAR_DEBUG_SMARTPOINTER

void ObjectBrowserView::SaveState(const IMemento::Pointer &) {}

void ObjectBrowserView::SetFocus() {}

#else

void ObjectBrowserView::CreateBrowserControls(QWidget * parent)
{
  m_Parent = parent;
  m_Controls = std::make_unique<Ui::QtObjectBrowserView>();
  m_Controls->setupUi(parent);
  m_Controls->m_Filter->setPlaceholderText(QStringLiteral("Filter classes"));
  m_Controls->m_Filter->setClearButtonEnabled(true);

  // The tree view owns the proxy, the proxy the object model.
  QTreeView * tree = m_Controls->m_TreeView;
  m_ProxyModel = new ObjectBrowserFilterModel(tree);
  m_ObjectModel = new QtObjectTableModel(m_ProxyModel);
  m_ProxyModel->setSourceModel(m_ObjectModel);
  tree->setModel(m_ProxyModel);
  tree->setSortingEnabled(true);
  tree->sortByColumn(0, Qt::AscendingOrder);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);

  m_ActionToggleBreakpoint.setText(QStringLiteral("Toggle Breakpoint"));
  m_ActionToggleBreakpoint.setCheckable(true);
  // The menu does not own the action, which is a member of this view and serves for each opening
  // of the menu.
  m_ContextMenu.addAction(&m_ActionToggleBreakpoint);

  auto * toolBar = new QToolBar(parent);
  QAction * reset = toolBar->addAction(QStringLiteral("Reset"));
  m_ActionBreakpointsOnly = toolBar->addAction(QStringLiteral("Show Breakpoints Only"));
  m_ActionBreakpointsOnly->setCheckable(true);
  // Needs the layout that parent has by now; the tool bar is placed above the layout's content.
  parent->layout()->setMenuBar(toolBar);

  connect(reset, &QAction::triggered, this, &ObjectBrowserView::ResetAction);
  // Must come after setModel, which gives the tree a new selection model; a connection to the
  // earlier one would never report a selection of these rows.
  connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ObjectBrowserView::SelectionChanged);
  connect(tree, &QTreeView::customContextMenuRequested, this, &ObjectBrowserView::ContextMenuRequested);
  connect(&m_ActionToggleBreakpoint, &QAction::triggered, this, &ObjectBrowserView::ToggleBreakpoint);
  connect(m_Controls->m_Filter, &QLineEdit::textChanged, m_ProxyModel, &ObjectBrowserFilterModel::SetClassFilter);
  connect(m_ActionBreakpointsOnly, &QAction::toggled, m_ProxyModel, &ObjectBrowserFilterModel::SetBreakpointsOnly);

  // Comes last, so that the restored filter text and toggle reach the proxy through the
  // connections made above.
  RestoreState();
}

void ObjectBrowserView::RestoreState()
{
  const IMemento::Pointer memento = m_StateMemento;
  // The state is applied once. The local pointer keeps the memento alive to the end of this method
  // while the view lets go of it.
  m_StateMemento = nullptr;
  if (!memento)
  {
    return;
  }
  if (IMemento::Pointer widths = memento->GetChild(QStringLiteral("columnWidths")))
  {
    int width = 0;
    if (widths->GetInteger(QStringLiteral("column0"), width))
    {
      m_Controls->m_TreeView->setColumnWidth(0, width);
    }
    if (widths->GetInteger(QStringLiteral("column1"), width))
    {
      m_Controls->m_TreeView->setColumnWidth(1, width);
    }
  }
  if (IMemento::Pointer splitter = memento->GetChild(QStringLiteral("splitter")))
  {
    int first = 200;
    splitter->GetInteger(QStringLiteral("first"), first);
    // The second pane starts from the first one's size. If only "first" is stored, as 300, both
    // get 300 and so equal shares; if neither is, both get 200. This counts on GetInteger leaving
    // its argument alone when the key is absent.
    int second = first;
    splitter->GetInteger(QStringLiteral("second"), second);
    m_Controls->m_Splitter->setSizes({ first, second });
  }
  if (IMemento::Pointer filter = memento->GetChild(QStringLiteral("filter")))
  {
    QString text;
    if (filter->GetString(QStringLiteral("text"), text))
    {
      m_Controls->m_Filter->setText(text);
    }
    bool breakpointsOnly = false;
    if (filter->GetBoolean(QStringLiteral("breakpointsOnly"), breakpointsOnly))
    {
      m_ActionBreakpointsOnly->setChecked(breakpointsOnly);
    }
  }
}

void ObjectBrowserView::SaveState(const IMemento::Pointer & memento)
{
  // m_Parent is null before the controls are made and again once the widget has been destroyed,
  // because it is a QPointer. The widgets that m_Controls points to are gone with it, so they must
  // not be read then.
  if (!m_BrowserMode || !m_Parent || !memento)
  {
    return;
  }
  // The tree stays: a workbench may save its state and go on.
  IMemento::Pointer widths = memento->CreateChild(QStringLiteral("columnWidths"));
  widths->PutInteger(QStringLiteral("column0"), m_Controls->m_TreeView->columnWidth(0));
  widths->PutInteger(QStringLiteral("column1"), m_Controls->m_TreeView->columnWidth(1));
  const QList<int> sizes = m_Controls->m_Splitter->sizes();
  IMemento::Pointer splitter = memento->CreateChild(QStringLiteral("splitter"));
  // value() gives 0 for a pane the list does not have, where plain indexing would go out of range.
  splitter->PutInteger(QStringLiteral("first"), sizes.value(0));
  splitter->PutInteger(QStringLiteral("second"), sizes.value(1));
  IMemento::Pointer filter = memento->CreateChild(QStringLiteral("filter"));
  filter->PutString(QStringLiteral("text"), m_Controls->m_Filter->text());
  filter->PutBoolean(QStringLiteral("breakpointsOnly"), m_ActionBreakpointsOnly->isChecked());
}

void ObjectBrowserView::SetFocus()
{
  if (m_BrowserMode && m_Parent)
  {
    m_Controls->m_TreeView->setFocus(Qt::OtherFocusReason);
  }
}

void ObjectBrowserView::ResetAction(bool)
{
  if (m_Parent)
  {
    m_ObjectModel->ResetData();
    // A model reset drops the selection without emitting selectionChanged, so the details of the
    // old selection have to be cleared here.
    m_Controls->m_DetailsView->clear();
  }
}

void ObjectBrowserView::SelectionChanged(const QItemSelection & selected, const QItemSelection &)
{
  if (!m_Parent)
  {
    return;
  }
  QPlainTextEdit * details = m_Controls->m_DetailsView;
  const QModelIndexList indexes = selected.indexes();
  // The signal also comes when rows are only deselected; nothing is newly selected then and the
  // pane is emptied.
  if (indexes.isEmpty())
  {
    details->clear();
    return;
  }
  const QModelIndex index = indexes.first();
  if (!index.parent().isValid())
  {
    details->clear();
  }
  const ObjectItem * item = QtObjectTableModel::ItemOf(index);
  const Object * object = nullptr;
  if (item && item->type == ObjectItem::INSTANCE)
  {
    object = item->object;
  }
  else if (item && item->type == ObjectItem::SMARTPOINTER)
  {
    // A smart-pointer item holds only its id, so the object it refers to is taken from the
    // instance one level up.
    const ObjectItem * instance = QtObjectTableModel::ItemOf(index.parent());
    object = instance ? instance->object : nullptr;
  }
  QString text;
  bool printed = false;
  if (object)
  {
    QDebug dbg(&text);
    printed = DebugUtil::PrintObject(object, dbg.nospace());
  }
  // A class row has no object, so printed stays false and the pane reads 0; the same happens when
  // PrintObject returns false.
  details->setPlainText(printed ? text : QStringLiteral("0"));
}

void ObjectBrowserView::ContextMenuRequested(const QPoint & pos)
{
  if (!m_Parent)
  {
    return;
  }
  QTreeView * tree = m_Controls->m_TreeView;
  // Takes the current row, not the one at pos, because ToggleBreakpoint later acts on the current
  // row too.
  const ObjectItem * item = QtObjectTableModel::ItemOf(tree->currentIndex());
  if (!item || item->type == ObjectItem::CLASS)
  {
    return;
  }
  // The action tells the pointer's breakpoint; instances have none to toggle.
  const bool pointer = item->type == ObjectItem::SMARTPOINTER;
  m_ActionToggleBreakpoint.setEnabled(pointer);
  // setChecked emits toggled but not triggered. As ToggleBreakpoint is connected to triggered,
  // showing the present state here changes no breakpoint.
  m_ActionToggleBreakpoint.setChecked(pointer && DebugUtil::GetBreakpointManager()->BreakAtSmartpointer(item->id));
  m_ContextMenu.popup(tree->viewport()->mapToGlobal(pos));
}

void ObjectBrowserView::ToggleBreakpoint(bool checked)
{
  if (!m_Parent)
  {
    return;
  }
  const QModelIndex index = m_Controls->m_TreeView->currentIndex();
  const ObjectItem * item = QtObjectTableModel::ItemOf(index);
  if (item && item->type == ObjectItem::SMARTPOINTER)
  {
    m_ObjectModel->SetBreakpoint(m_ProxyModel->mapToSource(index), checked);
    // The model reports a change of the pointer's row alone. With only breakpoints shown, its
    // instance and class may have to appear or go as well, which takes a new filtering after the
    // breakpoint has been set.
    m_ProxyModel->BreakpointsChanged();
  }
}

#endif

} // namespace sylv
