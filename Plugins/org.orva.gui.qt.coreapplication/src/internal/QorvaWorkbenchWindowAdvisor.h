#ifndef QorvaWorkbenchWindowAdvisor_h
#define QorvaWorkbenchWindowAdvisor_h

#include "sylvWorkbenchWindowAdvisor.h"

class QorvaDefaultDropTargetListener;

/** The core application's window: files dropped onto it are loaded; it gets the menus "&File" and
 *  "Show &View", a tool bar with one button per view (sorted like the menu) and a status bar with
 *  the progress bar and the memory indicator. */
class QorvaWorkbenchWindowAdvisor : public sylv::WorkbenchWindowAdvisor
{
public:
  /** The id of the workbench's intro view, which gets no menu entry. */
  static const QString INTRO_VIEW_ID;

  explicit QorvaWorkbenchWindowAdvisor(sylv::IWorkbenchWindowConfigurer::Pointer configurer);
  ~QorvaWorkbenchWindowAdvisor() override;

  void PreWindowOpen() override;
  sylv::SmartPointer<sylv::ActionBarAdvisor> CreateActionBarAdvisor(
    sylv::SmartPointer<sylv::IActionBarConfigurer> configurer) override;
  void PostWindowCreate() override;

private:
  QorvaDefaultDropTargetListener * m_DropTargetListener;
};

#endif
