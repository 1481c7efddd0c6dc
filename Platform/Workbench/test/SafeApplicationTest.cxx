// What an event handler throws is caught by the application object, logged, and the application
// goes on.
#include "orvaQtSafeApplication.h"

#include "lumlogLogger.h"
#include "lumlogRecorder.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(QtSafeApplication, CatchesWhatSlotsAndTimersThrowLogsItAndGoesOn)
{
  ASSERT_TRUE(qobject_cast<orva::QtSafeApplication *>(QCoreApplication::instance()));
  lumlog::Logger::SetStandardErrorEnabled(false);
  lumlog::Recorder log;

  QPushButton button("throw");
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&clicks]() {
    ++clicks;
    throw std::runtime_error("the slot failed");
  });
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks, 2); // the second click still arrives: nothing ended

  bool fired = false;
  QTimer::singleShot(0, [&fired]() {
    fired = true;
    throw 42; // not even a std::exception
  });
  EXPECT_TRUE(QTest::qWaitFor([&fired]() { return fired; }, 5000));

  EXPECT_EQ(log.Find("failed: the slot failed", lumlog::Error).size(), 2u);
  EXPECT_EQ(log.Find("failed: an unknown exception", lumlog::Error).size(), 1u);
  lumlog::Logger::SetStandardErrorEnabled(true);
}
