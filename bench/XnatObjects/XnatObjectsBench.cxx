// One client run of the XNAT object tree benchmark, timed by its driver (xnatobjects-vs-curl.py):
//   XnatObjectsBench expand  <server url> <project id>
//   XnatObjectsBench refresh <server url> <project id> <delete every n-th subject> <new subjects>
//   XnatObjectsBench upload  <server url> <project id> <subject label> <local file>
// The credentials come from the environment variables XNAT_USER and XNAT_PASSWORD.
// "expand" shows the project's subjects in the tree model (fetchMore) and prints the seconds it
// took; "refresh" expands the project, then deletes every n-th subject and creates new ones on the
// server, and prints the seconds `refresh` of the project took; "upload" saves the local file as
// a new file of the subject's resource "upload" and prints the seconds and the process's peak
// resident memory.
#include "XnatBenchProfile.h"
#include "zorbRuntimeException.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatFile.h"
#include "zorbXnatProject.h"
#include "zorbXnatResource.h"
#include "zorbXnatResourceFolder.h"
#include "zorbXnatSession.h"
#include "zorbXnatSubject.h"
#include "zorbXnatTreeModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>

namespace
{
/** The row of the project below the (expanded) data model row. */
QModelIndex ProjectRow(zorbXnatTreeModel & model, const QString & projectId)
{
  const QModelIndex server = model.index(0, 0);
  model.fetchMore(server);
  for (int row = 0; row < model.rowCount(server); ++row)
  {
    const QModelIndex index = model.index(row, 0, server);
    if (model.xnatObject(index)->id() == projectId)
    {
      return index;
    }
  }
  throw zorbRuntimeException(QStringLiteral("No project %1 on the server.").arg(projectId));
}

double Seconds(const QElapsedTimer & clock)
{
  return clock.nsecsElapsed() / 1e9;
}

void Expand(zorbXnatSession & session, const QString & projectId)
{
  zorbXnatTreeModel model;
  model.addDataModel(session.dataModel());
  const QModelIndex project = ProjectRow(model, projectId);
  QElapsedTimer clock;
  clock.start();
  model.fetchMore(project);
  QTextStream(stdout) << model.rowCount(project) << " rows in " << Seconds(clock) << " s\n";
  model.removeDataModel(session.dataModel());
}

void Refresh(zorbXnatSession & session, const QString & projectId, int deleteEvery, int created)
{
  zorbXnatTreeModel model;
  model.addDataModel(session.dataModel());
  const QModelIndex project = ProjectRow(model, projectId);
  model.fetchMore(project);
  const int before = model.rowCount(project);
  {
    // Changes by someone else: objects of their own, outside the model's tree.
    zorbXnatProject elsewhere;
    elsewhere.setId(projectId);
    const QList<zorbXnatObject *> subjects = model.xnatObject(project)->children();
    for (int i = 0; i < subjects.size(); i += deleteEvery)
    {
      if (dynamic_cast<zorbXnatSubject *>(subjects.at(i)))
      {
        auto subject = new zorbXnatSubject(&elsewhere);
        subject->setId(subjects.at(i)->id());
        session.remove(subject);
      }
    }
    for (int i = 0; i < created; ++i)
    {
      session.httpSync(session.httpPut(elsewhere.resourceUri() + QStringLiteral("/subjects/NEW%1").arg(i),
                                       { { QStringLiteral("xsiType"), QStringLiteral("xnat:subjectData") } }));
    }
  }
  QElapsedTimer clock;
  clock.start();
  model.refresh(project);
  QTextStream(stdout) << before << " rows, " << model.rowCount(project) << " after refresh in " << Seconds(clock) << " s\n";
  model.removeDataModel(session.dataModel());
}

void Upload(zorbXnatSession & session, const QString & projectId, const QString & subjectLabel, const QString & path)
{
  auto project = new zorbXnatProject(session.dataModel());
  project->setId(projectId);
  auto subject = new zorbXnatSubject(project);
  subject->setId(subjectLabel);
  auto resource = new zorbXnatResource(new zorbXnatResourceFolder(subject));
  resource->setLabel(QStringLiteral("upload"));
  auto file = new zorbXnatFile(resource);
  file->setName(QFileInfo(path).fileName());
  file->setLocalFilePath(path);
  QElapsedTimer clock;
  clock.start();
  file->save(true);
  const double seconds = Seconds(clock);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  QTextStream(stdout) << QFileInfo(path).size() << " bytes in " << seconds << " s, peak " << usage.ru_maxrss / 1024
                      << " MB\n";
}
} // namespace

int main(int argc, char ** argv)
{
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  const QString mode = arguments.value(1);
  const bool valid = (mode == QLatin1String("expand") && arguments.size() == 4) ||
                     (mode == QLatin1String("refresh") && arguments.size() == 6 && arguments.at(4).toInt() > 0) ||
                     (mode == QLatin1String("upload") && arguments.size() == 6);
  if (!valid)
  {
    std::fprintf(stderr, "usage: XnatObjectsBench expand <url> <project> | refresh <url> <project> <every> <new> | "
                         "upload <url> <project> <subject> <file>\n");
    return 2;
  }
  try
  {
    zorbXnatSession session(XnatBenchProfile(arguments.at(2)));
    session.open();
    if (mode == QLatin1String("expand"))
    {
      Expand(session, arguments.at(3));
    }
    else if (mode == QLatin1String("refresh"))
    {
      Refresh(session, arguments.at(3), arguments.at(4).toInt(), arguments.at(5).toInt());
    }
    else
    {
      Upload(session, arguments.at(3), arguments.at(4), arguments.at(5));
    }
  }
  catch (const zorbException & failure)
  {
    std::fprintf(stderr, "failed: %s\n", failure.what());
    return 1;
  }
  return 0;
}
