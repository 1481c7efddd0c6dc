/*
 * Declares an exit action that keeps only a weak reference to its window, so it does not prolong
 * the window's life and Run must lock it first.
 */
#ifndef QorvaFileExitAction_h
#define QorvaFileExitAction_h

#include "sylvIWorkbenchWindow.h"

#include <QAction>

/** "&Exit": closes the workbench (sylv::IWorkbench::Close). */
class QorvaFileExitAction : public QAction
{
  Q_OBJECT

public:
  explicit QorvaFileExitAction(const sylv::IWorkbenchWindow::Pointer & window);
  QorvaFileExitAction(const QIcon & icon, const sylv::IWorkbenchWindow::Pointer & window);

  void Run();

private:
  void Init();

  sylv::WeakPointer<sylv::IWorkbenchWindow> m_Window;
};

#endif
