// A registration context's runs on its worker thread, wired as the view wires them: a new run
// waits for the thread of the previous one to end, also when that thread is slow to leave its
// event loop, and the inputs it is given are all the worker reads.
#include "RegistrationContext.h"
#include "FemurMeshes.h"
#include "UIWorker.h"

#include "orvaRegistrationScenario.h"
#include "tarvicProgramRunner.h"

#include <QEventLoop>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

namespace
{

namespace fs = std::filesystem;

using orva::testing::FemurMeshFolder;

TEST(RegistrationContext, ANewRunWaitsForThePreviousThreadToEnd)
{
  if (!fs::exists(FemurMeshFolder()))
  {
    GTEST_SKIP() << "no shared data at " << FemurMeshFolder();
  }
  orva::testing::RegistrationScenarioSettings settings;
  settings.surfacePath = FemurMeshFolder() / "VSD001_femur.vtk";
  settings.fixedVertices = 400;
  settings.movingVertices = 300;
  const orva::testing::RegistrationScenario scenario = orva::testing::MakeRegistrationScenario(settings);

  RegistrationContext context;
  UIWorker * worker = context.worker.get();
  QObject::connect(context.thread.get(), &QThread::started, worker, &UIWorker::RegistrationThreadFunc);
  worker->moveToThread(context.thread.get());
  context.threshold = 1e-6;
  context.maximumIterations = 100;
  context.searchRadius = 30.0;
  context.movingInput = scenario.movingSurface;
  context.fixedInput = scenario.fixedSurface;

  // After the first run the worker thread is kept busy in its event loop until the end of the run
  // has asked it to quit, and a while longer, as a loaded machine may keep it: it is still running
  // when the next run is started.
  std::atomic<bool> first{ true };
  std::atomic<bool> holdEnded{ false };
  QSemaphore holdStarted;
  QSemaphore quitAsked;
  QSemaphore never;
  QObject::connect(
    worker, &UIWorker::RegistrationFinished, worker,
    [&] {
      if (first.exchange(false))
      {
        QMetaObject::invokeMethod(
          worker,
          [&] {
            holdStarted.release();
            quitAsked.tryAcquire(1, 60000);
            never.tryAcquire(1, 200);
            holdEnded = true;
          },
          Qt::QueuedConnection);
      }
    },
    Qt::DirectConnection);

  // The end of each run, received on this thread as the view receives it.
  QEventLoop loop;
  int finished = 0;
  QObject::connect(worker, &UIWorker::RegistrationFinished, &loop, [&] {
    ++finished;
    loop.quit();
  });
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  const auto waitForRuns = [&](int runs) {
    deadline.start(60000);
    while (finished < runs && deadline.isActive())
    {
      loop.exec();
    }
    return finished == runs;
  };

  context.Start();
  ASSERT_TRUE(waitForRuns(1));
  ASSERT_TRUE(context.TakeOutcome().failure.isEmpty());
  ASSERT_TRUE(holdStarted.tryAcquire(1, 60000));
  context.thread->quit(); // as the end of a run asks, without waiting
  ASSERT_TRUE(context.thread->isRunning());
  quitAsked.release();
  context.Start();
  ASSERT_TRUE(holdEnded);      // the start waited for the busy thread to end
  ASSERT_TRUE(waitForRuns(2)); // and the second run did start
  const RegistrationOutcome outcome = context.TakeOutcome();
  EXPECT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
  EXPECT_LT(orva::testing::RotationErrorDegrees(outcome.rotation, scenario.rotation), 0.5);
}

} // namespace
