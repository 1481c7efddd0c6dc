#ifndef sylvQtOpenPerspectiveAction_h
#define sylvQtOpenPerspectiveAction_h

#include "sylvIPerspectiveDescriptor.h"
#include "sylvIWorkbenchWindow.h"

#include <QAction>

namespace sylv
{

/** Shows one perspective in a window; checkable, checked while the window shows it. */
class QtOpenPerspectiveAction : public QAction
{
  Q_OBJECT

public:
  QtOpenPerspectiveAction(const IWorkbenchWindow::Pointer & window, const IPerspectiveDescriptor::Pointer & descriptor);
  ~QtOpenPerspectiveAction() override;

  IPerspectiveDescriptor::Pointer GetPerspectiveDescriptor() const { return m_Descriptor; }
  void Run();

private:
  void PerspectiveActivated(const IPerspectiveDescriptor::Pointer & perspective);

  WeakPointer<IWorkbenchWindow> m_Window;
  IPerspectiveDescriptor::Pointer m_Descriptor;
};

} // namespace sylv

#endif
