// One client run of the large-listing benchmark, driven by xnat-large-listing.py:
//   XnatListingBench <server url> <project id> [--keep]
// The credentials come from the environment variables XNAT_USER and XNAT_PASSWORD.
// The program shows the server in the workbench's tree model (QorvaXnatTreeModel) and a tree view
// set up as the tree browser's, expands the project row the way a user does (the view asks the
// model to fetch) and waits until its rows are shown. Meanwhile a timer on the GUI thread ticks
// every 5 ms; the longest time between two ticks is the longest time the event loop did not run.
// It prints the rows, the seconds the load took, the resident memory before, after and at its
// peak, the heap in use before and after, and the longest event-loop gap. With --keep it ends
// without freeing anything, so that a heap profiler's leak report (heaptrack) lists what the rows
// hold, by place.
#include "QorvaXnatTreeModel.h"
#include "XnatBenchProfile.h"
#include "zorbException.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

namespace
{
/** A field of /proc/self/status in kB ("VmRSS", "VmHWM"). */
qint64 StatusKb(const QByteArray & field)
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
  {
    return -1;
  }
  for (const QByteArray & line : status.readAll().split('\n'))
  {
    if (line.startsWith(field + ':'))
    {
      return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
  }
  return -1;
}

/** Bytes the allocator has handed out and not had back. */
qint64 HeapInUse()
{
  const struct mallinfo2 info = mallinfo2();
  return qint64(info.uordblks + info.hblkhd);
}

/** The longest time between two ticks of a fast timer on the GUI thread. */
class GapMeter : public QObject
{
public:
  GapMeter()
  {
    m_Timer.setTimerType(Qt::PreciseTimer);
    m_Timer.setInterval(5);
    connect(&m_Timer, &QTimer::timeout, this, [this] {
      const qint64 now = m_Clock.nsecsElapsed();
      m_Longest = qMax(m_Longest, now - m_Last);
      if (now - m_Last > 250000000)
      {
        ++m_OverLimit;
      }
      m_Last = now;
    });
  }
  void Start()
  {
    m_Clock.start();
    m_Last = 0;
    m_Timer.start();
  }
  void Stop() { m_Timer.stop(); }
  double LongestMs() const { return m_Longest / 1e6; }
  int OverLimit() const { return m_OverLimit; }

private:
  QTimer m_Timer;
  QElapsedTimer m_Clock;
  qint64 m_Last = 0;
  qint64 m_Longest = 0;
  int m_OverLimit = 0;
};

QModelIndex ProjectRow(QorvaXnatTreeModel & model, const QModelIndex & server, const QString & projectId)
{
  for (int row = 0; row < model.rowCount(server); ++row)
  {
    const QModelIndex index = model.index(row, 0, server);
    if (model.xnatObject(index)->id() == projectId)
    {
      return index;
    }
  }
  throw zorbException(QStringLiteral("No project %1 on the server.").arg(projectId));
}
} // namespace

int main(int argc, char ** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  const bool keep = arguments.size() == 4 && arguments.at(3) == QLatin1String("--keep");
  if (arguments.size() != 3 && !keep)
  {
    std::fprintf(stderr, "usage: XnatListingBench <server url> <project id> [--keep]\n");
    return 2;
  }
  try
  {
    zorbXnatSession session(XnatBenchProfile(arguments.at(1)));
    session.open();
    QorvaXnatTreeModel model;
    QTreeView view;
    view.setUniformRowHeights(false);
    view.setAnimated(false);
    view.header()->hide();
    view.setModel(&model);
    view.resize(455, 600);
    view.show();
    model.addDataModel(session.dataModel());
    view.reset();
    const QModelIndex server = model.index(0, 0);
    view.expand(server);
    QCoreApplication::processEvents();
    const QModelIndex project = ProjectRow(model, server, arguments.at(2));

    malloc_trim(0);
    const qint64 rssBefore = StatusKb("VmRSS");
    const qint64 heapBefore = HeapInUse();
    GapMeter gaps;
    QElapsedTimer clock;
    double seconds = 0;
    QEventLoop shown;
    gaps.Start();
    QTimer::singleShot(0, &view, [&] {
      clock.start();
      view.expand(project);
      // What the view does with the new rows runs in the event loop: wait for it too.
      QTimer::singleShot(0, &shown, [&] {
        seconds = clock.nsecsElapsed() / 1e9;
        shown.quit();
      });
    });
    shown.exec();
    QCoreApplication::processEvents();
    gaps.Stop();
    const int rows = model.rowCount(project);
    const qint64 rssAfter = StatusKb("VmRSS");
    const qint64 heapAfter = HeapInUse();
    malloc_trim(0);
    const qint64 rssTrimmed = StatusKb("VmRSS");
    const double perRow = rows ? 1024.0 * (rssAfter - rssBefore) / rows : 0;
    QTextStream(stdout) << rows << " rows in " << seconds << " s; resident " << rssBefore / 1024 << " MB before, "
                        << rssAfter / 1024 << " MB after (" << rssTrimmed / 1024 << " MB trimmed), peak "
                        << StatusKb("VmHWM") / 1024 << " MB; " << perRow << " B/row resident, "
                        << (rows ? double(heapAfter - heapBefore) / rows : 0) << " B/row heap; longest event-loop gap "
                        << gaps.LongestMs() << " ms, " << gaps.OverLimit() << " over 250 ms\n";
    if (keep)
    {
      std::fflush(stdout);
      std::_Exit(0);
    }
    model.removeDataModel(session.dataModel());
  }
  catch (const zorbException & failure)
  {
    std::fprintf(stderr, "failed: %s\n", failure.what());
    return 1;
  }
  return 0;
}
