// Projects, subjects and experiments against the stand-in server: the listings each fetch sends
// (paths, columns, type filters), the children they make, and the guarded folder listings of
// experiments.
#include "XnatSessionFixture.h"
#include "zorbXnatAssessorFolder.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatExperiment.h"
#include "zorbXnatProject.h"
#include "zorbXnatReconstructionFolder.h"
#include "zorbXnatResourceFolder.h"
#include "zorbXnatScanFolder.h"
#include "zorbXnatSubject.h"

#include <QDir>
#include <QTemporaryDir>

using tarvic::testing::XnatLoggedRequest;
using xnattest::Child;
using xnattest::FailureOf;

namespace
{

class XnatProjectObjects : public xnattest::XnatSessionTest
{
protected:
  /** The names of the children, in order. */
  static QStringList Names(const zorbXnatObject * object)
  {
    QStringList names;
    for (const zorbXnatObject * child : object->children())
    {
      names << child->name();
    }
    return names;
  }
};

// One request is enough for the whole listing: the resource folder is added without asking the
// server, and comes last.
TEST_F(XnatProjectObjects, AProjectListsItsSubjectsByLabelThenItsResourceFolder)
{
  Open();
  auto project = Child<zorbXnatProject>(session.dataModel(), QStringLiteral("P1"));
  project->fetch();
  const QList<XnatLoggedRequest> log = scope.RequestLog();
  // Neither Open() nor Child() leaves a request in the log, so the single entry is the listing
  // sent by fetch().
  ASSERT_EQ(log.size(), 1);
  EXPECT_EQ(log.at(0).method + QLatin1Char(' ') + log.at(0).path, "GET " + xnattest::P1 + "/subjects");
  EXPECT_EQ(log.at(0).QueryKeys(), (QStringList{ "columns", "format" }));
  EXPECT_EQ(log.at(0).QueryValue(QStringLiteral("columns")),
            QStringLiteral("ID,label,URI,insert_date,insert_user,dob,project,gender,handedness,weight,height"));

  EXPECT_EQ(Names(project), (QStringList{ "S01", "S02", "S03", "Resources" }));
  // The casts to the concrete classes check that fetch() made the right kind of object, which the
  // names alone would not show.
  auto s01 = dynamic_cast<zorbXnatSubject *>(project->children().first());
  ASSERT_NE(s01, nullptr);
  EXPECT_EQ(s01->id(), QStringLiteral("S01")); // the label, not the accession id XNAT_S00001
  EXPECT_EQ(s01->resourceUri(), xnattest::S01);
  EXPECT_EQ(s01->gender(), QStringLiteral("female"));
  EXPECT_EQ(s01->dateOfBirth(), QStringLiteral("1970-01-01"));
  EXPECT_EQ(s01->projectID(), QStringLiteral("P1"));
  EXPECT_TRUE(s01->description().contains(QStringLiteral("ID\t::\tXNAT_S00001\n")));
  auto resources = dynamic_cast<zorbXnatResourceFolder *>(project->children().last());
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(resources->resourceUri(), xnattest::P1 + QStringLiteral("/resources"));

  // Fetched once; a forced fetch puts fresh objects in the same places.
  project->fetch();
  EXPECT_EQ(scope.RequestLog().size(), 1);
  // Copied before the forced fetch, which drops the old objects from the project without deleting
  // them. While they live, no new object can have the same address, so the pointer comparison
  // below is reliable.
  const QList<zorbXnatObject *> first = project->children();
  project->fetch(true);
  EXPECT_EQ(Names(project), (QStringList{ "S01", "S02", "S03", "Resources" }));
  EXPECT_NE(project->children().first(), first.first());
  qDeleteAll(first); // replaced objects are the caller's

  // A project without subjects still has its resource folder.
  auto empty = Child<zorbXnatProject>(session.dataModel(), QStringLiteral("P2"));
  empty->fetch();
  EXPECT_EQ(Names(empty), QStringList{ "Resources" });
}

// Two listings go to the same path and differ in their type filter and columns. Their order
// decides the order of the children: the sessions S01_MR1 and S01_CT1, then S01_VARS, then the
// resource folder.
TEST_F(XnatProjectObjects, ASubjectListsImageSessionsThenSubjectVariables)
{
  Open();
  auto project = Child<zorbXnatProject>(session.dataModel(), QStringLiteral("P1"));
  auto subject = Child<zorbXnatSubject>(project, QStringLiteral("S01"));
  subject->fetch();
  const QList<XnatLoggedRequest> log = scope.RequestLog();
  ASSERT_EQ(log.size(), 2);
  for (const XnatLoggedRequest & request : log)
  {
    EXPECT_EQ(request.path, xnattest::S01 + QStringLiteral("/experiments"));
  }
  EXPECT_EQ(log.at(0).QueryValue(QStringLiteral("xsiType")), QStringLiteral("xnat:imageSessionData"));
  EXPECT_EQ(log.at(0).QueryValue(QStringLiteral("columns")),
            QStringLiteral("ID,label,xsiType,insert_date,insert_user,URI,date,time,scanner,modality"));
  // Subject variables are asked for without the columns for date, time, scanner and modality,
  // which the image session listing has.
  EXPECT_EQ(log.at(1).QueryValue(QStringLiteral("xsiType")), QStringLiteral("xnat:subjectVariablesData"));
  EXPECT_EQ(log.at(1).QueryValue(QStringLiteral("columns")), QStringLiteral("ID,label,xsiType,insert_date,insert_user,URI"));

  EXPECT_EQ(Names(subject), (QStringList{ "S01_MR1", "S01_CT1", "S01_VARS", "Resources" }));
  auto mr = dynamic_cast<zorbXnatExperiment *>(subject->children().first());
  ASSERT_NE(mr, nullptr); // a session type without a class of its own falls back to the experiment
  EXPECT_EQ(mr->schemaType(), QStringLiteral("xnat:mrSessionData"));
  EXPECT_EQ(mr->id(), QStringLiteral("S01_MR1"));
  EXPECT_EQ(mr->resourceUri(), xnattest::MR1);
  EXPECT_EQ(mr->scannerType(), QStringLiteral("Prisma"));
  EXPECT_EQ(mr->timeOfAcquisition(), QStringLiteral("10:11:12"));
}

struct ExperimentCase
{
  // Subject and experiment label joined by a slash; the loop splits them to build the path through
  // the tree.
  const char * experiment;
  QJsonArray rules;
  QStringList children;
  // Warnings expected besides those about falling back to a general class.
  int warnings;
};

TEST_F(XnatProjectObjects, AnExperimentShowsTheFoldersTheServerHasSomethingFor)
{
  Open();
  auto project = Child<zorbXnatProject>(session.dataModel(), QStringLiteral("P1"));
  // Fails the listing of reconstructions once only. The first fetch then lacks that folder, and
  // the forced fetch after it gets a normal answer.
  const QJsonObject failingReconstructions{ { "path", "/reconstructions$" }, { "status", 500 }, { "times", 1 } };
  const ExperimentCase cases[] = {
    { "S01/S01_MR1", {}, { "Scans", "Reconstructions", "Assessments", "Resources" }, 0 },
    { "S01/S01_CT1", {}, { "Scans", "Resources" }, 0 },
    { "S02/S02_PET1", {}, { "Resources" }, 0 },
    { "S01/S01_MR1", { failingReconstructions }, { "Scans", "Assessments", "Resources" }, 1 },
  };
  for (const ExperimentCase & c : cases)
  {
    SCOPED_TRACE(c.experiment);
    // Replaces the rules of the round before, so that each case meets only its own failures; the
    // log is cleared for the same reason.
    scope.SetRules(c.rules);
    scope.ClearRequestLog();
    const QStringList names = QString::fromLatin1(c.experiment).split(QLatin1Char('/'));
    auto experiment = Child<zorbXnatExperiment>(Child<zorbXnatSubject>(project, names.at(0)), names.at(1));
    xnattest::MessageLog messages;
    experiment->fetch();
    EXPECT_EQ(Names(experiment), c.children);
    // Scan and assessor types without a class of their own add fallback warnings of their own.
    EXPECT_EQ(messages.Warnings().filter(QStringLiteral("Falling back")).size() + c.warnings, messages.Warnings().size());
    const QString path = experiment->resourceUri();
    // Each of the three folders is asked for, whether or not it ends up as a child. In the failing
    // case the request for assessors still follows, so one failed listing does not stop the rest.
    // The resource folder needs no request.
    EXPECT_EQ(Requests(),
              (QStringList{ "GET " + path + "/scans", "GET " + path + "/reconstructions", "GET " + path + "/assessors" }));
    // A forced fetch puts new folders in the places of the old ones: never one twice.
    const QList<zorbXnatObject *> old = experiment->children();
    experiment->fetch(true);
    // In the failing case the first fetch made three children; the rule is used up by now, so the
    // reconstructions folder joins them and makes four. In the other cases the number stays the
    // same.
    EXPECT_EQ(experiment->children().size(), c.children.size() + (c.warnings ? 1 : 0));
    // Safe to delete only after the forced fetch has put new folders in the places of the old
    // ones.
    qDeleteAll(old);
  }
  // Each folder is of its own class.
  scope.SetRules({});
  auto experiment = Child<zorbXnatExperiment>(Child<zorbXnatSubject>(project, QStringLiteral("S01")),
                                              QStringLiteral("S01_MR1"));
  experiment->fetch();
  const QList<zorbXnatObject *> folders = experiment->children();
  // Stops the test here if the number is wrong, as the calls to at() below need valid indexes.
  ASSERT_EQ(folders.size(), 4);
  EXPECT_NE(dynamic_cast<zorbXnatScanFolder *>(folders.at(0)), nullptr);
  EXPECT_NE(dynamic_cast<zorbXnatReconstructionFolder *>(folders.at(1)), nullptr);
  EXPECT_NE(dynamic_cast<zorbXnatAssessorFolder *>(folders.at(2)), nullptr);
}

// Needs no open session, since the paths are put together from the objects and their parents
// alone.
TEST_F(XnatProjectObjects, SubjectsAndExperimentsWithoutIdUseTheirLabel)
{
  zorbXnatProject project;
  project.setId(QStringLiteral("P1"));
  // Owned by the project, which deletes the subject and with it the experiment.
  auto subject = new zorbXnatSubject(&project);
  subject->setLabel(QStringLiteral("S9"));
  auto experiment = new zorbXnatExperiment(subject);
  experiment->setLabel(QStringLiteral("S9_MR"));
  EXPECT_EQ(experiment->resourceUri(), QStringLiteral("/data/archive/projects/P1/subjects/S9/experiments/S9_MR"));
  // Once there is an id it goes into the path in place of the label, although the label is still
  // set.
  subject->setId(QStringLiteral("XNAT_S00009"));
  EXPECT_EQ(subject->resourceUri(), QStringLiteral("/data/archive/projects/P1/subjects/XNAT_S00009"));
}

// Calling download() on these objects is accepted but has no effect: no exception, no file at the
// target and no request.
TEST_F(XnatProjectObjects, WholeProjectsSubjectsAndExperimentsAreNoDownloads)
{
  Open();
  QTemporaryDir folder;
  auto project = Child<zorbXnatProject>(session.dataModel(), QStringLiteral("P1"));
  auto subject = Child<zorbXnatSubject>(project, QStringLiteral("S01"));
  auto experiment = Child<zorbXnatExperiment>(subject, QStringLiteral("S01_MR1"));
  for (zorbXnatObject * object : QList<zorbXnatObject *>{ project, subject, experiment })
  {
    const QString target = folder.filePath(object->id());
    // An empty name means that the call threw nothing.
    EXPECT_TRUE(FailureOf([&] { object->download(target); }).name.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
  }
  EXPECT_TRUE(scope.RequestLog().isEmpty());
}

TEST_F(XnatProjectObjects, ResettingASubjectForgetsItsInsertFieldsAndItsChildren)
{
  Open();
  auto project = Child<zorbXnatProject>(session.dataModel(), QStringLiteral("P1"));
  auto subject = Child<zorbXnatSubject>(project, QStringLiteral("S03"));
  subject->setInsertDate(QStringLiteral("2024-01-02"));
  subject->setInsertUser(QStringLiteral("tarvic"));
  // Insert date and user are kept apart from the property map, so reset() has to clear them on
  // their own account.
  EXPECT_FALSE(subject->properties().contains(zorbXnatSubject::INSERT_DATE));
  subject->fetch();
  // Taken before reset(), which forgets the children without deleting them; afterwards this copy
  // is the only way to reach them.
  const QList<zorbXnatObject *> children = subject->children();
  ASSERT_EQ(children.size(), 1); // S03 has no experiments: its resource folder only
  subject->reset();
  EXPECT_TRUE(subject->insertDate().isEmpty());
  EXPECT_TRUE(subject->insertUser().isEmpty());
  EXPECT_FALSE(subject->isFetched());
  EXPECT_TRUE(subject->children().isEmpty());
  qDeleteAll(children);
}

} // namespace
