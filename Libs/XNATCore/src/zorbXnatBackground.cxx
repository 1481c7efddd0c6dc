#include "zorbXnatBackground.h"

#include <QEventLoop>
#include <QScopedPointer>
#include <QThread>

void zorbXnatBackground::run(const QString & name, const std::function<void()> & work)
{
  const QScopedPointer<QThread> worker(QThread::create(work));
  worker->setObjectName(name);
  QEventLoop done;
  QObject::connect(worker.data(), &QThread::finished, &done, &QEventLoop::quit);
  worker->start();
  done.exec();
  // The loop also ends when the application quits: the work is still waited for.
  worker->wait();
}
