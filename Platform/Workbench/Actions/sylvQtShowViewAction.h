#ifndef sylvQtShowViewAction_h
#define sylvQtShowViewAction_h

#include "sylvIViewDescriptor.h"
#include "sylvIWorkbenchWindow.h"

#include <QAction>

namespace sylv
{

/** Shows one view in a window: text and icon from the view descriptor; triggering it shows the
 *  view (ShowView on the window's page). */
class QtShowViewAction : public QAction
{
  Q_OBJECT

public:
  QtShowViewAction(const IWorkbenchWindow::Pointer & window, const IViewDescriptor::Pointer & descriptor);

  IViewDescriptor::Pointer GetViewDescriptor() const { return m_Descriptor; }

  /** Shows the view (what triggering does). */
  void Run();

private:
  WeakPointer<IWorkbenchWindow> m_Window;
  IViewDescriptor::Pointer m_Descriptor;
};

} // namespace sylv

#endif
