#ifndef QorvaFileOpenAction_h
#define QorvaFileOpenAction_h

#include "sylvIWorkbenchWindow.h"

#include <QAction>

/** "&Open File...": asks for files (a file dialog titled "Open", run through orva::ModalDialogs)
 *  and loads them into the active data storage (QorvaIOUtil), then re-initialises the render
 *  windows to the loaded data. The folder of the last files opened is remembered in the
 *  preferences. */
class QorvaFileOpenAction : public QAction
{
  Q_OBJECT

public:
  explicit QorvaFileOpenAction(const sylv::IWorkbenchWindow::Pointer & window);
  QorvaFileOpenAction(const QIcon & icon, const sylv::IWorkbenchWindow::Pointer & window);

  /** Loads the files as the action does after its dialog; returns the number of new nodes. */
  int OpenFiles(const QStringList & files);

  /** Preferences node and key of the remembered folder. */
  static const QString PREFERENCES_NODE;
  static const QString LAST_FOLDER;

private:
  void Run();
  void Init();

  sylv::WeakPointer<sylv::IWorkbenchWindow> m_Window;
};

#endif
