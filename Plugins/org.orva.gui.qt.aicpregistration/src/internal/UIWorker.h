#ifndef UIWorker_h
#define UIWorker_h

#include <QObject>

struct RegistrationContext;

/** Runs one registration of a view's context on the view's worker thread: cleaned copies of both
 *  inputs, their covariances, the configured registration, then RegistrationFinished. A failure
 *  on the way ends the run as well, with its reason in the published outcome. */
class UIWorker : public QObject
{
  Q_OBJECT

public:
  UIWorker() = default;

  /** The context of the next run (not owned); set before the thread starts. */
  void SetContext(RegistrationContext * context) { m_Context = context; }

signals:
  void RegistrationFinished();

public slots:
  void RegistrationThreadFunc();

private:
  RegistrationContext * m_Context = nullptr;
};

#endif
