#ifndef sylvQtMainWindow_h
#define sylvQtMainWindow_h

#include <QMainWindow>

namespace sylv
{

class WorkbenchWindow;

/** The QMainWindow of a workbench window: hands its close request and the drags that carry one of
 *  the window's transfer types to the workbench window. */
class QtMainWindow : public QMainWindow
{
  Q_OBJECT

public:
  explicit QtMainWindow(WorkbenchWindow * window);

  /** Forgets the workbench window (which is gone): the shell then closes without asking. */
  void Detach() { m_Window = nullptr; }

protected:
  void closeEvent(QCloseEvent * event) override;
  void changeEvent(QEvent * event) override;
  void dragEnterEvent(QDragEnterEvent * event) override;
  void dragMoveEvent(QDragMoveEvent * event) override;
  void dragLeaveEvent(QDragLeaveEvent * event) override;
  void dropEvent(QDropEvent * event) override;

private:
  WorkbenchWindow * m_Window;
};

} // namespace sylv

#endif
