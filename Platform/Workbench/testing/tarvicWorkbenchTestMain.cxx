// The main function of the workbench's tests: the workbench's own QApplication (exceptions of
// event handlers are caught and logged), without message boxes, in folders of its own.
#include "orvaQtSafeApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

/** Gives the test process settings, caches and temporary files of its own, in a folder removed at
 *  the end: test processes that run side by side share no file of Qt's (the file dialogs' settings
 *  above all) and no temporary folder. */
void UsePrivateFolders(const QTemporaryDir & home)
{
  for (const char * variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
  {
    const QString folder = home.filePath(QString::fromLatin1(variable).toLower());
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv(variable, QFile::encodeName(folder));
  }
}

} // namespace

int main(int argc, char ** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  const QTemporaryDir home(QDir::tempPath() + "/tarvic-test-XXXXXX");
  if (!home.isValid())
  {
    return 1;
  }
  UsePrivateFolders(home);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // for plug-ins that show web views
  orva::QtSafeApplication application(argc, argv);
  orva::QtSafeApplication::SetMessageBoxesEnabled(false);
  return RUN_ALL_TESTS();
}
