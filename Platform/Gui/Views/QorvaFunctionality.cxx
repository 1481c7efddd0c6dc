/*
 * Turns the page's part events and the parent widget's show and hide events into hooks that a view
 * can override. Init registers the three part listeners, CreatePartControl installs the event
 * filter and reports the first state of the render windows, and the destructor undoes both. The
 * flags m_Activated and m_Visible hold the last state reported, so those hooks run only when it
 * changes.
 */
#include "QorvaFunctionality.h"

#include "sylvIWorkbenchPage.h"

#include <QEvent>
#include <QWidget>

namespace
{

using PartDelegate = sylv::MessageFunctionDelegate<const sylv::IWorkbenchPart::Pointer &>;

// A cast across to another interface of the same object; it gives null for parts that show no
// render windows.
orva::IRenderWindowPart * RenderWindowPartOf(const sylv::IWorkbenchPart::Pointer & part)
{
  return dynamic_cast<orva::IRenderWindowPart *>(part.GetPointer());
}

} // namespace

QorvaFunctionality::QorvaFunctionality() = default;

QorvaFunctionality::~QorvaFunctionality()
{
  if (m_Page)
  {
    // Listeners are matched by this key, so an empty function is enough to remove them; it must be
    // the pointer Init used.
    const void * key = this;
    m_Page->PartOpened.RemoveListener(PartDelegate(key, {}));
    m_Page->PartClosed.RemoveListener(PartDelegate(key, {}));
    m_Page->PartActivated.RemoveListener(PartDelegate(key, {}));
  }
  if (m_Parent != nullptr)
  {
    m_Parent->removeEventFilter(this);
  }
}

void QorvaFunctionality::Init(const sylv::IViewSite::Pointer & site, const sylv::IMemento::Pointer & memento)
{
  QorvaAbstractView::Init(site, memento);
  m_Page = site ? site->GetPage() : sylv::IWorkbenchPage::Pointer();
  if (!m_Page)
  {
    return;
  }
  const void * key = this;
  m_Page->PartOpened.AddListener(
    PartDelegate(key, [this](const sylv::IWorkbenchPart::Pointer & part) { PartOpened(part); }));
  m_Page->PartClosed.AddListener(
    PartDelegate(key, [this](const sylv::IWorkbenchPart::Pointer & part) { PartClosed(part); }));
  m_Page->PartActivated.AddListener(
    PartDelegate(key, [this](const sylv::IWorkbenchPart::Pointer & part) { PartActivated(part); }));
}

void QorvaFunctionality::CreatePartControl(QWidget * parent)
{
  QorvaAbstractView::CreatePartControl(parent);
  m_Parent = parent;
  m_Parent->installEventFilter(this);
  // Starts from the present state. If the parent is already showing, the flag is true and
  // Visible() is not called for it.
  m_Visible = m_Parent->isVisible();
  // Asked after the base class has built the controls, so the hooks can use the view's widgets.
  if (orva::IRenderWindowPart * part = GetRenderWindowPart())
  {
    StdMultiWidgetAvailable(*part);
  }
  else
  {
    StdMultiWidgetNotAvailable();
  }
}

void QorvaFunctionality::SetFocus()
{
  if (m_Parent == nullptr)
  {
    return;
  }
  for (QWidget * child : m_Parent->findChildren<QWidget *>())
  {
    // Visibility is judged relative to the parent, so a child qualifies even while the view itself
    // is not on screen.
    if (child->isEnabled() && child->isVisibleTo(m_Parent) && child->focusPolicy() != Qt::NoFocus)
    {
      child->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  // Without a child that takes the focus, the parent gets it.
  m_Parent->setFocus(Qt::OtherFocusReason);
}

bool QorvaFunctionality::eventFilter(QObject * watched, QEvent * event)
{
  if (watched == m_Parent)
  {
    if (event->type() == QEvent::Show && !m_Visible)
    {
      m_Visible = true;
      Visible();
    }
    else if (event->type() == QEvent::Hide && m_Visible)
    {
      m_Visible = false;
      Hidden();
    }
  }
  // Events are only observed here; the base class decides whether they go further.
  return QorvaAbstractView::eventFilter(watched, event);
}

void QorvaFunctionality::OnSelectionChanged(sylv::IWorkbenchPart::Pointer, const QList<orva::DataNode::Pointer> & nodes)
{
  OnSelectionChanged(nodes);
}

void QorvaFunctionality::PartOpened(const sylv::IWorkbenchPart::Pointer & part)
{
  if (orva::IRenderWindowPart * renderWindows = RenderWindowPartOf(part))
  {
    StdMultiWidgetAvailable(*renderWindows);
  }
}

void QorvaFunctionality::PartClosed(const sylv::IWorkbenchPart::Pointer & part)
{
  // The view's own closing calls ClosePart and nothing else.
  if (part.GetPointer() == static_cast<sylv::IWorkbenchPart *>(this))
  {
    ClosePart();
    return;
  }
  if (orva::IRenderWindowPart * renderWindows = RenderWindowPartOf(part))
  {
    StdMultiWidgetClosed(*renderWindows);
    // Another render window part left? (The page may or may not still list the closing one.)
    bool another = false;
    for (const sylv::IEditorReference::Pointer & reference : m_Page->GetEditorReferences())
    {
      sylv::IEditorPart::Pointer editor = reference->GetEditor(false);
      // The closing part is skipped by its pointer, so the answer is the same whether or not the
      // page still lists it.
      another = another || (editor && editor.GetPointer() != part.GetPointer() && RenderWindowPartOf(editor));
    }
    if (!another)
    {
      StdMultiWidgetNotAvailable();
    }
  }
}

void QorvaFunctionality::PartActivated(const sylv::IWorkbenchPart::Pointer & part)
{
  const bool mine = part.GetPointer() == static_cast<sylv::IWorkbenchPart *>(this);
  // Activating the view again while it is active changes nothing; only a switch to or from another
  // part calls a hook.
  if (mine && !m_Activated)
  {
    m_Activated = true;
    Activated();
  }
  else if (!mine && m_Activated)
  {
    m_Activated = false;
    Deactivated();
  }
}

bool QorvaFunctionality::IsExclusiveFunctionality() const
{
  return true;
}

void QorvaFunctionality::ClosePart() {}

void QorvaFunctionality::OnSelectionChanged(const QList<orva::DataNode::Pointer> &) {}

void QorvaFunctionality::StdMultiWidgetAvailable(orva::IRenderWindowPart &) {}

void QorvaFunctionality::StdMultiWidgetClosed(orva::IRenderWindowPart &) {}

void QorvaFunctionality::StdMultiWidgetNotAvailable() {}

void QorvaFunctionality::Activated() {}

void QorvaFunctionality::Deactivated() {}

void QorvaFunctionality::Visible() {}

void QorvaFunctionality::Hidden() {}
