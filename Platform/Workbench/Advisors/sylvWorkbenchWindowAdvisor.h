#ifndef sylvWorkbenchWindowAdvisor_h
#define sylvWorkbenchWindowAdvisor_h

#include "sylvActionBarAdvisor.h"
#include "sylvIMemento.h"
#include "sylvIWorkbenchWindowConfigurer.h"

class QWidget;

namespace sylv
{

/** How an application shapes one workbench window. The window calls, in this order:
 *  PreWindowOpen, CreateWindowContents, CreateActionBarAdvisor (whose bars are filled at once),
 *  RestoreState and PostWindowRestore (when the window comes from the previous session),
 *  PostWindowCreate, OpenIntro, then shows the window and calls PostWindowOpen. When the user
 *  closes it: PreWindowShellClose (which may refuse), then PostWindowClose. */
class WorkbenchWindowAdvisor
{
public:
  explicit WorkbenchWindowAdvisor(const IWorkbenchWindowConfigurer::Pointer & configurer);
  virtual ~WorkbenchWindowAdvisor();

  virtual void PreWindowOpen();
  /** An action-bar advisor that fills nothing. */
  virtual SmartPointer<ActionBarAdvisor> CreateActionBarAdvisor(SmartPointer<IActionBarConfigurer> configurer);
  virtual void PostWindowRestore();
  /** Shows the product's intro when it has one and the preference "showIntro" is not false. */
  virtual void OpenIntro();
  virtual void PostWindowCreate();
  virtual void PostWindowOpen();
  /** Whether the window may close (true). */
  virtual bool PreWindowShellClose();
  virtual void PostWindowClose();
  /** Builds the window's contents (the configurer's default contents). */
  virtual void CreateWindowContents(Shell::Pointer shell);
  /** What the window shows while its page has no perspective (null: an empty area). */
  virtual QWidget * CreateEmptyWindowContents(QWidget * parent);
  virtual bool SaveState(IMemento::Pointer memento);
  virtual bool RestoreState(IMemento::Pointer memento);

protected:
  IWorkbenchWindowConfigurer::Pointer GetWindowConfigurer() const { return m_Configurer; }

private:
  IWorkbenchWindowConfigurer::Pointer m_Configurer;
};

} // namespace sylv

#endif
