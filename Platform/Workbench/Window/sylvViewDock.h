#ifndef sylvViewDock_h
#define sylvViewDock_h

#include <QDockWidget>

namespace sylv
{

/** The dock of one view: its object name is the view id (so that the window's layout can be saved
 *  and restored); closing it asks the page to hide the view. */
class ViewDock : public QDockWidget
{
  Q_OBJECT

public:
  ViewDock(const QString & viewId, const QString & title, QWidget * parent);

signals:
  void CloseRequested();

protected:
  void closeEvent(QCloseEvent * event) override;
};

} // namespace sylv

#endif
