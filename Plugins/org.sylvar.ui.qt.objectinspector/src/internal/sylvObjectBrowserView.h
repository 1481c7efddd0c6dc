#ifndef sylvObjectBrowserView_h
#define sylvObjectBrowserView_h

#include "sylvQtViewPart.h"

#ifdef SYLVAR_DEBUG_SMARTPOINTER
#include <QAction>
#include <QItemSelection>
#include <QMenu>
#include <QPointer>

#include <memory>

class QTreeView;

namespace Ui
{
class QtObjectBrowserView;
}
#endif

namespace sylv
{

#ifdef SYLVAR_DEBUG_SMARTPOINTER
class ObjectBrowserFilterModel;
class QtObjectTableModel;
#endif

/** The view "Object Browser". In a framework built with the tracing of objects and smart pointers
 *  (SYLVAR_DEBUG_SMARTPOINTER) it browses the live objects: a tree of classes, their instances with
 *  reference counts and the smart pointers that refer to them (QtObjectTableModel), a filter of
 *  class names, the marking of classes and instances for tracing, breakpoints on smart pointers
 *  (context menu "Toggle Breakpoint"; the tool bar shows them alone), and the details of the
 *  selected instance below. It keeps its column widths, splitter, filter and tool-bar toggle in
 *  its memento. In any other build it shows a hint saying how to get it, and nothing else: it
 *  keeps the memento it is initialised with, saves nothing, and takes no focus. */
class ObjectBrowserView : public QtViewPart
{
  Q_OBJECT

public:
  sylvObjectMacro(sylv::ObjectBrowserView)

    /** Not the id plugin.xml gives the view ("org.sylvar.ui.views.objectbrowser"); nothing reads it. */
    static const QString ViewId;

  ObjectBrowserView();
  ~ObjectBrowserView() override;

  void Init(const IViewSite::Pointer & site, const IMemento::Pointer & memento = IMemento::Pointer()) override;
  void SaveState(const IMemento::Pointer & memento) override;
  void SetFocus() override;

protected:
  void CreateViewControls(QWidget * parent) override;

#ifdef SYLVAR_DEBUG_SMARTPOINTER
protected slots:
  void ResetAction(bool checked);
  void SelectionChanged(const QItemSelection & selected, const QItemSelection & deselected);
  void ContextMenuRequested(const QPoint & pos);
  void ToggleBreakpoint(bool checked);
#endif

private:
  /** The browser switch: on in a build with object tracing, off in any other. */
  const bool m_BrowserMode;
  IMemento::Pointer m_StateMemento;

#ifdef SYLVAR_DEBUG_SMARTPOINTER
  void CreateBrowserControls(QWidget * parent);
  void RestoreState();

  QMenu m_ContextMenu;
  QAction m_ActionToggleBreakpoint;
  std::unique_ptr<Ui::QtObjectBrowserView> m_Controls;
  QPointer<QWidget> m_Parent;
  QPointer<QAction> m_ActionBreakpointsOnly;
  ObjectBrowserFilterModel * m_ProxyModel = nullptr;
  QtObjectTableModel * m_ObjectModel = nullptr;
#endif
};

} // namespace sylv

#endif
