#ifndef sylvActionBarAdvisor_h
#define sylvActionBarAdvisor_h

#include "sylvIActionBarConfigurer.h"
#include "sylvIMemento.h"

#include <QHash>
#include <QPointer>

class QAction;
class QStatusBar;
class QToolBar;

namespace sylv
{

class IWorkbenchWindow;

/** Fills the bars of one window (made by WorkbenchWindowAdvisor::CreateActionBarAdvisor). The
 *  window calls FillActionBars once while it is made: MakeActions, then FillMenuBar with the
 *  window's menu bar, FillToolBar with a main tool bar (added to the window only when it got
 *  actions) and FillStatusLine with the status bar (when the window shows one). */
class ActionBarAdvisor : public Object
{
public:
  sylvObjectMacro(sylv::ActionBarAdvisor)

    enum FillFlags {
      FILL_PROXY = 0x01,
      FILL_MENU_BAR = 0x02,
      FILL_TOOL_BAR = 0x04,
      FILL_STATUS_LINE = 0x08,
      FILL_ALL = FILL_MENU_BAR | FILL_TOOL_BAR | FILL_STATUS_LINE
    };

  explicit ActionBarAdvisor(const IActionBarConfigurer::Pointer & configurer);
  // Register(QAction*) below would hide the count's Register otherwise.
  using Object::Register;
  ~ActionBarAdvisor() override;

  virtual void FillActionBars(int flags);
  virtual bool SaveState(IMemento::Pointer memento);
  virtual bool RestoreState(IMemento::Pointer memento);

protected:
  /** Keeps an action under its object name (GetAction). */
  virtual void Register(QAction * action);
  virtual IActionBarConfigurer::Pointer GetActionBarConfigurer() const;
  /** Makes the window's actions (nothing here). */
  virtual void MakeActions(IWorkbenchWindow * window);
  /** The registered action of that id, or null. */
  virtual QAction * GetAction(const QString & id) const;
  /** Fills the window's menu bar. */
  virtual void FillMenuBar(QMenuBar * menuBar) = 0;
  virtual void FillToolBar(QToolBar * toolBar);
  virtual void FillStatusLine(QStatusBar * statusLine);

private:
  IActionBarConfigurer::Pointer m_Configurer;
  QHash<QString, QPointer<QAction>> m_Actions;
};

} // namespace sylv

#endif
