// One client run of the re-upload benchmark, timed and checked by its driver (xnat-reupload.py):
//   XnatReuploadBench <server url> <project id> <subject label> <resource label> <local file>
// The credentials come from the environment variables XNAT_USER and XNAT_PASSWORD.
// Saves the local file, with overwriting, over the file of the same name in the subject's
// resource (which the server holds large), and prints the seconds and the process's peak
// resident memory.
#include "XnatBenchProfile.h"
#include "zorbException.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatFile.h"
#include "zorbXnatProject.h"
#include "zorbXnatResource.h"
#include "zorbXnatResourceFolder.h"
#include "zorbXnatSession.h"
#include "zorbXnatSubject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>

int main(int argc, char ** argv)
{
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() != 6)
  {
    std::fprintf(stderr, "usage: XnatReuploadBench <url> <project> <subject> <resource> <file>\n");
    return 2;
  }
  try
  {
    zorbXnatSession session(XnatBenchProfile(arguments.at(1)));
    session.open();
    auto project = new zorbXnatProject(session.dataModel());
    project->setId(arguments.at(2));
    auto subject = new zorbXnatSubject(project);
    subject->setId(arguments.at(3));
    auto resource = new zorbXnatResource(new zorbXnatResourceFolder(subject));
    resource->setLabel(arguments.at(4));
    auto file = new zorbXnatFile(resource);
    file->setName(QFileInfo(arguments.at(5)).fileName());
    file->setLocalFilePath(arguments.at(5));
    QElapsedTimer clock;
    clock.start();
    file->save(true);
    const double seconds = clock.nsecsElapsed() / 1e9;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    QTextStream(stdout) << QFileInfo(arguments.at(5)).size() << " bytes in " << seconds << " s, peak "
                        << usage.ru_maxrss / 1024 << " MB\n";
  }
  catch (const zorbException & failure)
  {
    std::fprintf(stderr, "failed: %s\n", failure.what());
    return 1;
  }
  return 0;
}
