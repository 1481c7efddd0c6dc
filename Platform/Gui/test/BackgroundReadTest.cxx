// The wait for a read on a worker thread: events go on meanwhile, user input reaches only the
// progress dialog, Cancel reaches the read, and what the read throws reaches the caller. Also run
// under ThreadSanitizer and AddressSanitizer (scripts/test-loading-sanitized.sh).
#include "QorvaBackgroundRead.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include <unistd.h>

namespace
{

/** Lets a read run a step on the GUI thread and wait for it, as a read waits for what only the GUI
 *  thread does: the read writes a byte to a pipe whose notifier the GUI thread's event loop
 *  watches, and reads the byte the step writes back when done. (The sanitizers see the order
 *  through the pipes.) */
class GuiStep
{
public:
  explicit GuiStep(std::function<void()> step)
    : m_Step(std::move(step))
  {
    EXPECT_EQ(::pipe(m_Asked), 0);
    EXPECT_EQ(::pipe(m_Done), 0);
    m_Notifier.reset(new QSocketNotifier(m_Asked[0], QSocketNotifier::Read));
    QObject::connect(m_Notifier.get(), &QSocketNotifier::activated, [this]() {
      char byte = 0;
      EXPECT_EQ(::read(m_Asked[0], &byte, 1), 1);
      m_Step();
      EXPECT_EQ(::write(m_Done[1], &byte, 1), 1);
    });
  }
  ~GuiStep()
  {
    m_Notifier.reset();
    for (int fd : { m_Asked[0], m_Asked[1], m_Done[0], m_Done[1] })
    {
      ::close(fd);
    }
  }
  GuiStep(const GuiStep &) = delete;
  GuiStep & operator=(const GuiStep &) = delete;

  /** From the read's thread: runs the step on the GUI thread and returns once it has run. */
  void Take()
  {
    char byte = 1;
    EXPECT_EQ(::write(m_Asked[1], &byte, 1), 1);
    EXPECT_EQ(::read(m_Done[0], &byte, 1), 1);
  }

private:
  std::function<void()> m_Step;
  int m_Asked[2] = { -1, -1 };
  int m_Done[2] = { -1, -1 };
  std::unique_ptr<QSocketNotifier> m_Notifier;
};

QWidget * ProgressDialogShown()
{
  for (QWidget * widget : QApplication::topLevelWidgets())
  {
    if (widget->objectName() == QLatin1String("QorvaReadProgressDialog") && widget->isVisible())
    {
      return widget;
    }
  }
  return nullptr;
}

/** Processes events until the progress dialog shows (about a second after the read began). */
QWidget * AwaitProgressDialog()
{
  QWidget * dialog = nullptr;
  while (!(dialog = ProgressDialogShown()))
  {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return dialog;
}

} // namespace

TEST(BackgroundRead, ReadsOffTheGuiThreadWhileTheGuiThreadTurnsAndTakesNoInputElsewhere)
{
  QWidget window;
  auto * button = new QPushButton("Open", &window);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&clicks]() { ++clicks; });
  window.show();
  bool guiTurned = false;
  GuiStep clicked([&]() {
    guiTurned = true;
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(button, Qt::Key_Space);
  });
  bool readOnGuiThread = true;
  QorvaBackgroundRead::Run(
    [&](QorvaBackgroundRead::Progress & progress) {
      readOnGuiThread = QThread::currentThread() == qApp->thread();
      EXPECT_TRUE(progress.Step(1, 2));
      clicked.Take();
    },
    &window);
  EXPECT_FALSE(readOnGuiThread);
  EXPECT_TRUE(guiTurned);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(ProgressDialogShown()); // a short read shows none
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

TEST(BackgroundRead, ALongReadShowsItsProgressAndCancelReachesTheRead)
{
  QWidget window;
  window.show();
  QStringList shown;
  GuiStep cancelled([&]() {
    QWidget * dialog = AwaitProgressDialog();
    shown << dialog->windowTitle() << dialog->findChild<QLabel *>("QorvaReadProgressFile")->text()
          << dialog->findChild<QProgressBar *>("QorvaReadProgressBar")->text();
    EXPECT_EQ(dialog->parentWidget(), &window);
    auto * cancel = dialog->findChild<QPushButton *>("QorvaReadProgressCancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(dialog->isVisible()); // until the read has ended
  });
  bool stepAfterCancel = true;
  bool cancelSeen = false;
  QorvaBackgroundRead::Run(
    [&](QorvaBackgroundRead::Progress & progress) {
      progress.StartFile("head.dcm", 2, 3);
      progress.Step(3, 48);
      cancelled.Take();
      stepAfterCancel = progress.Step(4, 48);
      cancelSeen = progress.IsCancelled();
    },
    &window);
  EXPECT_EQ(shown, (QStringList{ "Reading files", "Reading head.dcm (2 of 3)", "3 of 48 files" }));
  EXPECT_FALSE(stepAfterCancel);
  EXPECT_TRUE(cancelSeen);
  EXPECT_FALSE(ProgressDialogShown());
}

TEST(BackgroundRead, WhatTheReadThrowsReachesTheCaller)
{
  EXPECT_THROW(QorvaBackgroundRead::Run(
                 [](QorvaBackgroundRead::Progress & progress) {
                   for (std::size_t step = 1; step <= 100000; ++step)
                   {
                     progress.Step(step, 100000); // many steps, one update waiting at a time
                   }
                   throw std::runtime_error("the disk went away");
                 },
                 nullptr),
               std::runtime_error);
  EXPECT_FALSE(ProgressDialogShown());
}
