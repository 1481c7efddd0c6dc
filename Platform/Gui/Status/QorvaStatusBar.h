#ifndef QorvaStatusBar_h
#define QorvaStatusBar_h

#include "orvaStatusBar.h"

#include <QObject>
#include <QPointer>

#include <QStatusBar>

/** Shows orva::StatusBar's messages on a QStatusBar: made on a status bar (whose child it becomes,
 *  so it goes with it), it makes itself the status bar's implementation. It adds no widget of its
 *  own: grey values are shown as messages. */
class QorvaStatusBar : public QObject, public orva::StatusBarImplementation
{
  Q_OBJECT

public:
  explicit QorvaStatusBar(QStatusBar * instance);
  ~QorvaStatusBar() override;

  void DisplayText(const char * text, int timeoutMs) override;
  void DisplayErrorText(const char * text) override;
  void DisplayWarningText(const char * text, int timeoutMs) override;
  void DisplayGreyValueText(const char * text) override;
  void Clear() override;
  void SetSizeGripEnabled(bool enable) override;

  QStatusBar * GetStatusBar() const { return m_StatusBar; }

private:
  QPointer<QStatusBar> m_StatusBar;
};

#endif
