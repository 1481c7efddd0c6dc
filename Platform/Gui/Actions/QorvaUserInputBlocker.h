#ifndef QorvaUserInputBlocker_h
#define QorvaUserInputBlocker_h

#include <QObject>
#include <QPointer>

class QWidget;

/** While it exists, what the user does reaches only the window `allowed` (a progress dialog) and a
 *  modal dialog shown meanwhile: mouse buttons, keys, shortcuts, the wheel, context menus, drops,
 *  touches and the window system's requests to close a window are dropped everywhere else, so
 *  that nothing the user does starts a second action while the application waits for one. What
 *  is not user input (painting, timers, calls posted from other threads) goes on. Installed on the
 *  application; GUI thread only. */
class QorvaUserInputBlocker : public QObject
{
  Q_OBJECT

public:
  explicit QorvaUserInputBlocker(QWidget * allowed);
  ~QorvaUserInputBlocker() override;

protected:
  bool eventFilter(QObject * watched, QEvent * event) override;

private:
  bool IsAllowed(const QObject * receiver, const QEvent & event) const;

  QPointer<QWidget> m_Allowed;
};

#endif
