// The object base against the stand-in server: lazy fetching, the server's last-modified time,
// the default save, erasing, and resource folders.
#include "XnatSessionFixture.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatProject.h"
#include "zorbXnatResource.h"
#include "zorbXnatResourceFolder.h"
#include "zorbXnatSubject.h"

using tarvic::testing::XnatLoggedRequest;
using xnattest::FailureOf;

namespace
{

class XnatObjectServer : public xnattest::XnatSessionTest
{
protected:
  /** Project `id` under the data model, as the tree would hold it. */
  zorbXnatProject * Project(const QString & id)
  {
    // Constructing with a parent already enters the object among the parent's children, and
    // nothing is sent for it.
    auto project = new zorbXnatProject(session.dataModel());
    project->setId(id);
    return project;
  }
};

TEST_F(XnatObjectServer, FetchListsOnceUntilForcedOrReset)
{
  Open();
  zorbXnatDataModel * dataModel = session.dataModel();
  dataModel->fetch();
  ASSERT_EQ(dataModel->projects().size(), 2);
  // A copy of the list, so the old pointers are still at hand once the forced fetch has replaced
  // the children.
  const QList<zorbXnatObject *> first = dataModel->children();
  EXPECT_EQ(first.first()->id(), QStringLiteral("P1"));
  EXPECT_TRUE(dataModel->isFetched());
  dataModel->fetch();
  EXPECT_EQ(Requests(), QStringList{ "GET /data/archive/projects" });

  dataModel->fetch(true); // fresh objects take the places of the present ones
  EXPECT_EQ(Requests().size(), 2);
  ASSERT_EQ(dataModel->children().size(), 2);
  EXPECT_NE(dataModel->children().first(), first.first());
  EXPECT_EQ(dataModel->children().first()->id(), QStringLiteral("P1"));
  qDeleteAll(first); // replaced objects stay the caller's

  // reset() empties the child list without deleting the objects, so they are remembered here and
  // deleted after it.
  const QList<zorbXnatObject *> second = dataModel->children();
  dataModel->reset();
  EXPECT_TRUE(dataModel->children().isEmpty());
  EXPECT_FALSE(dataModel->isFetched());
  qDeleteAll(second);
  // The rule answers 503 once only. The failed fetch must leave the object unfetched, or the plain
  // fetch() further down would take the empty list for a finished one and send nothing.
  scope.SetRules({ QJsonObject{ { "path", "^/data/archive/projects$" }, { "status", 503 }, { "times", 1 } } });
  EXPECT_EQ(FailureOf([&] { dataModel->fetch(); }).name, QStringLiteral("zorbRuntimeException"));
  EXPECT_FALSE(dataModel->isFetched());
  dataModel->fetch();
  EXPECT_EQ(dataModel->children().size(), 2);
}

// One Last-Modified header and the time to be read from it; a default QDateTime stands for no
// usable time.
struct HttpDate
{
  const char * header; // null: none sent
  QDateTime expected;
};

TEST_F(XnatObjectServer, TheServersLastModifiedTimeInEachHttpDateForm)
{
  Open();
  zorbXnatProject * project = Project(QStringLiteral("P1"));
  const QDateTime time(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
  // The two-digit years rule out a fixed century: 94 must become 1994 while 26 becomes 2026. 31
  // Feb has the right form but is no calendar day, and must give no time rather than roll over to
  // 3 March.
  const HttpDate cases[] = {
    { "Sun, 06 Nov 1994 08:49:37 GMT", time },  // RFC 1123
    { "Sun Nov  6 08:49:37 1994", time },       // asctime
    { "Sunday, 06-Nov-94 08:49:37 GMT", time }, // RFC 850
    // Two-digit days, and a two-digit year of this century.
    { "Thu Dec 17 19:37:16 2026", QDateTime(QDate(2026, 12, 17), QTime(19, 37, 16), Qt::UTC) },
    { "Thursday, 17-Dec-26 19:37:16 GMT", QDateTime(QDate(2026, 12, 17), QTime(19, 37, 16), Qt::UTC) },
    { "Sun, 31 Feb 1994 08:49:37 GMT", QDateTime() },
    { "yesterday", QDateTime() },
    { nullptr, QDateTime() },
  };
  for (const HttpDate & c : cases)
  {
    SCOPED_TRACE(c.header ? c.header : "none");
    QJsonObject rule{ { "path", "^/data/archive/projects/P1$" }, { "method", "HEAD" }, { "status", 200 }, { "body", "" } };
    // Without the "headers" entry the answer carries no Last-Modified at all, which is the null
    // case.
    if (c.header)
    {
      rule.insert(QStringLiteral("headers"), QJsonObject{ { "Last-Modified", c.header } });
    }
    scope.SetRules({ rule });
    EXPECT_EQ(project->lastModifiedTimeOnServer(), c.expected);
  }
  // With the rules gone the server answers for itself again. Its time is not known in advance, so
  // it only has to lie within 365 days of now, either way.
  scope.SetRules({});
  EXPECT_LE(qAbs(project->lastModifiedTimeOnServer().secsTo(QDateTime::currentDateTimeUtc())), 3600 * 24 * 365);

  // The server writing today's time in each form: the same time, for the object and for the
  // objects of a listing.
  const QDateTime written = project->lastModifiedTimeOnServer();
  for (const char * form : { "rfc1123", "rfc850", "asctime" })
  {
    SCOPED_TRACE(form);
    scope.SetKnobs(QJsonObject{ { "lastModified", form } });
    EXPECT_EQ(project->lastModifiedTimeOnServer(), written);
    const QList<zorbXnatObject *> listed = session.httpResults(session.httpGet(xnattest::P1 + QStringLiteral("/subjects")),
                                                               zorbXnatDefaultSchemaTypes::XSI_SUBJECT);
    // first() on an empty list is undefined, so the test has to stop here if nothing was listed.
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.first()->lastModifiedTime(), written);
    qDeleteAll(listed);
  }
}

TEST_F(XnatObjectServer, TheDefaultSaveSendsThePropertiesTakesTheNewIdThenTheTime)
{
  Open();
  zorbXnatProject * project = Project(QStringLiteral("P2"));
  auto subject = new zorbXnatSubject(project);
  subject->setName(QStringLiteral("NEW1"));
  subject->setProperty(zorbXnatSubject::GENDER, QStringLiteral("male"));
  subject->save();
  EXPECT_EQ(subject->id(), QStringLiteral("XNAT_S00004")); // the accession id the server gave it
  EXPECT_TRUE(subject->lastModifiedTime().isValid());
  const QList<XnatLoggedRequest> log = scope.RequestLog();
  ASSERT_EQ(log.size(), 2);
  EXPECT_EQ(log.at(0).method, QStringLiteral("PUT"));
  // Swaps the last character of the P1 path for "2", giving
  // /data/archive/projects/P2/subjects/NEW1. The subject has no id yet, so its name is the path
  // step; the HEAD after the PUT already goes by the new id.
  EXPECT_EQ(log.at(0).path, xnattest::P1.left(xnattest::P1.size() - 1) + QStringLiteral("2/subjects/NEW1"));
  EXPECT_EQ(log.at(0).QueryKeys(), (QStringList{ "gender", "label", "xsiType" }));
  EXPECT_EQ(log.at(0).QueryValue(QStringLiteral("xsiType")), QStringLiteral("xnat:subjectData"));
  EXPECT_EQ(log.at(1).method, QStringLiteral("HEAD"));
  EXPECT_EQ(log.at(1).path, QStringLiteral("/data/archive/projects/P2/subjects/XNAT_S00004"));

  // An object older than the server's copy is saved all the same, with a warning.
  scope.ClearRequestLog();
  subject->setLastModifiedTime(QDateTime());
  auto stale = new zorbXnatSubject(project);
  stale->setId(QStringLiteral("XNAT_S00004"));
  // Far older than the copy just saved, so the first HEAD finds a newer time on the server and the
  // warning follows. The PUT is sent regardless, and the second HEAD fetches the time of the new
  // copy.
  stale->setLastModifiedTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));
  xnattest::MessageLog messages;
  stale->save(true);
  EXPECT_EQ(messages.Warnings(), QStringList{ "Uploaded object maybe overwritten on server!" });
  EXPECT_EQ(Requests(), (QStringList{ "HEAD /data/archive/projects/P2/subjects/XNAT_S00004",
                                      "PUT /data/archive/projects/P2/subjects/XNAT_S00004",
                                      "HEAD /data/archive/projects/P2/subjects/XNAT_S00004" }));
  // Only the id was set on this object, so no label or gender goes along with the type.
  EXPECT_EQ(scope.RequestLog().at(1).QueryKeys(), QStringList{ "xsiType" });
}

TEST_F(XnatObjectServer, EraseDeletesOnTheServerThenLeavesTheParent)
{
  Open();
  zorbXnatProject * project = Project(QStringLiteral("P1"));
  auto subject = new zorbXnatSubject(project);
  subject->setId(QStringLiteral("S03"));
  EXPECT_TRUE(subject->exists());
  subject->erase();
  EXPECT_TRUE(project->children().isEmpty());
  // The parent pointer outlives the removal from the child list, so the erased object can still
  // form its path and ask the server whether it exists.
  EXPECT_EQ(subject->parent(), project);
  EXPECT_FALSE(subject->exists());
  EXPECT_EQ(Requests(),
            (QStringList{ "GET /data/archive/projects/P1/subjects/S03", "DELETE /data/archive/projects/P1/subjects/S03",
                          "GET /data/archive/projects/P1/subjects/S03" }));
  // Erasing what the server does not have fails, and the tree keeps the object.
  auto again = new zorbXnatSubject(project);
  again->setId(QStringLiteral("S03"));
  // S03 is already gone from the server, so the DELETE fails. The child may leave the list only
  // after a successful answer, which is why it is still there below.
  EXPECT_EQ(FailureOf([&] { again->erase(); }).name, QStringLiteral("zorbRuntimeException"));
  EXPECT_EQ(project->children(), QList<zorbXnatObject *>{ again });
  // No longer among the project's children, so it is deleted here.
  delete subject;
}

TEST_F(XnatObjectServer, AddResourceFolderCreatesOnlyWhatTheServerLacks)
{
  Open();
  zorbXnatProject * project = Project(QStringLiteral("P1"));
  xnattest::MessageLog messages;
  zorbXnatResource * present = project->addResourceFolder(QStringLiteral("protocol"));
  ASSERT_EQ(project->children().size(), 1);
  auto folder = dynamic_cast<zorbXnatResourceFolder *>(project->children().first());
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->resourceUri(), QStringLiteral("/data/archive/projects/P1/resources"));
  // The resource is hung into the tree even though the server had it already; only the PUT is left
  // out.
  EXPECT_EQ(folder->children(), QList<zorbXnatObject *>{ present });
  EXPECT_EQ(Requests(), QStringList{ "GET /data/archive/projects/P1/resources/protocol" });
  EXPECT_TRUE(messages.All().contains(QStringLiteral("Not adding resource folder. Folder already exists!")));

  scope.ClearRequestLog();
  zorbXnatResource * fresh = project->addResourceFolder(QStringLiteral("masks"), QStringLiteral("NIFTI"));
  EXPECT_EQ(project->children().size(), 1); // the same folder
  EXPECT_EQ(folder->children(), (QList<zorbXnatObject *>{ present, fresh }));
  EXPECT_EQ(fresh->property(zorbXnatResource::FORMAT), QStringLiteral("NIFTI"));
  // Tags not passed leave the property unset instead of storing an empty one.
  EXPECT_FALSE(fresh->properties().contains(zorbXnatResource::TAGS));
  const QStringList requests = Requests();
  // Guards the at(1) below. Only the PUT's place as second request is fixed; what follows it is
  // left open.
  ASSERT_GE(requests.size(), 2);
  EXPECT_EQ(requests.at(1), QStringLiteral("PUT /data/archive/projects/P1/resources/masks"));
  EXPECT_TRUE(fresh->exists());
}

} // namespace
