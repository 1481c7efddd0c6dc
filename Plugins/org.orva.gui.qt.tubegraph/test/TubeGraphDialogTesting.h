#ifndef TubeGraphDialogTesting_h
#define TubeGraphDialogTesting_h

// Small helpers of the tube graph plug-in's widget tests.

#include <QDir>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace tubegraphtest
{

/** The child of that object name and type; a test failure when there is none. */
template <typename T>
T * Child(QWidget * parent, const char * name)
{
  T * child = parent->findChild<T *>(QString::fromLatin1(name));
  EXPECT_TRUE(child) << name;
  return child;
}

/** Saves a picture of the widget as tubegraph-dialogs/<name>.png in the test's folder. */
inline void Snapshot(QWidget * widget, const QString & name)
{
  QDir().mkpath(QStringLiteral("tubegraph-dialogs"));
  widget->grab().save(QStringLiteral("tubegraph-dialogs/%1.png").arg(name));
}

} // namespace tubegraphtest

#endif
