// The session's HTTP operations against the stand-in server: failures as exceptions with their
// messages, listing rows as objects, uploads checked by digest, downloads, existence and removal.
#include "XnatSessionFixture.h"
#include "tarvicXnatHeldRequestWatch.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatExperiment.h"
#include "zorbXnatFile.h"
#include "zorbXnatProject.h"
#include "zorbXnatResource.h"
#include "zorbXnatResourceFolder.h"
#include "zorbXnatSubject.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

using tarvic::testing::XnatLoggedRequest;
using xnattest::Failure;
using xnattest::FailureOf;

namespace
{

// Google Test builds a fresh fixture object for each test, so the session, the server scope and
// the folder of one test are not seen by the next.
class XnatSessionRequests : public xnattest::XnatSessionTest
{
protected:
  // Removed with its contents when the fixture goes. Some tests list the whole folder, so a stray
  // file left there by a download makes them fail.
  QTemporaryDir folder;
};

// One row of the failure table: the rule is given to the server, the call is run on an open
// session, and the remaining fields are compared with what was thrown.
struct Translation
{
  const char * operation;
  // An empty object stands for no rule at all; the call must then fail without help from the
  // server.
  QJsonObject rule;
  // Takes the session as an argument because each case opens one of its own.
  std::function<void(zorbXnatSession &)> call;
  QString name;
  QString message; // the start of it
  qFolioAPI::ErrorType kind;
  // It stays 0 when no HTTP reply is behind the failure, as with an unknown uuid, and is 200 when
  // the reply arrived but could not be parsed.
  int status; // the HTTP status the failure carries
};

TEST_F(XnatSessionRequests, EachFailureIsThrownWithTheMessageOfItsOperation)
{
  const QString projects = QStringLiteral("/data/archive/projects");
  // Anchored at both ends, so the listing fails while paths below it, such as
  // /data/archive/projects/P1, do not match.
  const QJsonObject projectsFail{ { "path", "^/data/archive/projects$" }, { "status", 500 } };
  const QString target = folder.filePath(QStringLiteral("file.bin"));
  // The lambdas capture the path and the target by reference; both are locals declared before the
  // table and outlive it.
  const Translation cases[] = {
    { "renew",
      { { "path", "^/data/auth$" }, { "status", 500 } },
      [](zorbXnatSession & s) { s.renew(); },
      "zorbRuntimeException",
      "Session renewal failed. {",
      qFolioAPI::ErrorNetwork,
      500 },
    { "httpResults", projectsFail,
      [&](zorbXnatSession & s) { s.httpResults(s.httpGet(projects), zorbXnatDefaultSchemaTypes::XSI_PROJECT); },
      "zorbRuntimeException", "Http request failed. {", qFolioAPI::ErrorNetwork, 500 },
    { "httpSync", projectsFail, [&](zorbXnatSession & s) { s.httpSync(s.httpGet(projects)); }, "zorbRuntimeException",
      "Syncing with http request failed. {", qFolioAPI::ErrorNetwork, 500 },
    { "httpHeadSync",
      { { "path", "^/data/archive/projects/P1$" }, { "method", "HEAD" }, { "status", 500 } },
      [](zorbXnatSession & s) { s.httpHeadSync(s.httpHead(xnattest::P1)); },
      "zorbRuntimeException",
      "Sending HEAD request failed. {",
      qFolioAPI::ErrorNetwork,
      500 },
    { "remove",
      { { "path", "^/data/archive/projects/P1$" }, { "method", "DELETE" }, { "status", 404 } },
      [](zorbXnatSession & s) { s.remove(s.dataModel()->children().first()); },
      "zorbRuntimeException",
      "Error occurred while removing the data. {",
      qFolioAPI::ErrorNetwork,
      404 },
    { "download",
      { { "path", "1-001.dcm$" }, { "status", 404 } },
      [&](zorbXnatSession & s) { s.download(target, xnattest::DICOM + QStringLiteral("/files/1-001.dcm")); },
      "zorbRuntimeException",
      "Downloading failed. {",
      qFolioAPI::ErrorNetwork,
      404 },
    { "unreadable reply",
      { { "path", "^/data/archive/projects$" }, { "status", 200 }, { "body", "<html>oops" } },
      [&](zorbXnatSession & s) { s.httpSync(s.httpGet(projects)); },
      "zorbXnatProtocolFailureException",
      "Syncing with http request failed. Bad data: <html>oops",
      qFolioAPI::ErrorResponseParse,
      200 },
    { "unknown query",
      {},
      [](zorbXnatSession & s) { s.httpSync(QUuid::createUuid()); },
      "zorbInvalidArgumentException",
      "Syncing with http request failed. Unknown uuid {",
      qFolioAPI::ErrorUnknownQuery,
      0 },
  };
  for (const Translation & c : cases)
  {
    SCOPED_TRACE(c.operation);
    // The session is opened before the case's rule is set, so the rule can hit only the call under
    // test and not the login.
    zorbXnatSession failing(xnattest::ProfileFor(scope));
    failing.open();
    // Fills the data model's children, since the remove case takes the first of them and first()
    // must not be called on an empty list.
    failing.dataModel()->fetch();
    // An empty rule has to become an empty array; wrapped as it is, it would reach the server as a
    // rule without any fields.
    scope.SetRules(c.rule.isEmpty() ? QJsonArray() : QJsonArray{ c.rule });
    // Runs the call and turns a thrown exception into plain data: its class name, its message and
    // the request details. The name is empty when nothing was thrown.
    const Failure failure = FailureOf([&] { c.call(failing); });
    EXPECT_EQ(failure.name, c.name);
    // Only the start is compared: what follows the opening brace is not spelled out in the table.
    EXPECT_TRUE(failure.message.startsWith(c.message)) << failure.message.toStdString();
    // What happened goes with the exception as data, whatever its wording.
    EXPECT_EQ(failure.request.kind, c.kind);
    EXPECT_EQ(failure.request.httpStatus, c.status);
    // Neither an HTTP error, a bad body nor an unknown uuid ends the session, unlike the rejected
    // cookie tested further down.
    EXPECT_TRUE(failing.isOpen());
    // Cleared while this case's session still exists, so that neither its destruction nor the next
    // case's login meets the rule.
    scope.SetRules({});
  }
  EXPECT_FALSE(QFile::exists(target)); // a failed download leaves no file
}

// One row of the stall table. A failing row must end in a time-out; the other must deliver the
// whole file.
struct StallCase
{
  const char * what;
  QJsonObject rule;
  bool download; // else a listing
  bool fails;
};

// One session runs through all the cases, so each later case also shows that the time-out before
// it left the session usable.
TEST_F(XnatSessionRequests, AStalledRequestFailsWithATimeOutAndLeavesNothingAtTheTarget)
{
  zorbXnatLoginProfile profile = xnattest::ProfileFor(scope);
  EXPECT_EQ(profile.timeOutSeconds(), 120);
  profile.setTimeOutSeconds(std::numeric_limits<int>::max());                  // a stored setting too long for a timer
  // The limit is 2147483647 / 1000 = 2147483 s. That is 2147483000 ms, which fits an int; one
  // second more would give 2147484000 ms and overflow.
  EXPECT_EQ(profile.timeOutSeconds(), std::numeric_limits<int>::max() / 1000); // its milliseconds fit
  // Short enough to keep the test quick, and it is the "1 s" that the expected message names.
  profile.setTimeOutSeconds(1);
  zorbXnatSession impatient(profile);
  impatient.open();
  const QString file = xnattest::DICOM + QStringLiteral("/files/1-001.dcm");
  const QString target = folder.filePath(QStringLiteral("1-001.dcm"));
  // The order matters: the download that succeeds comes last because it leaves a file at the
  // target, and the failing cases require that none is there.
  const StallCase cases[] = {
    { "a listing held", { { "path", "^/data/archive/projects$" }, { "hang", true } }, false, true },
    { "a download that stops after its first piece", { { "path", "1-001.dcm$" }, { "holdAfterBytes", 1024 } }, true, true },
    // (A transfer that keeps moving for longer than the time-out is never cut: the REST client's
    // own test shows it with a time-out below a second.)
    { "a download of the same file that is not held", {}, true, false },
  };
  for (const StallCase & c : cases)
  {
    SCOPED_TRACE(c.what);
    scope.SetRules(c.rule.isEmpty() ? QJsonArray() : QJsonArray{ c.rule });
    // Once part of the stalled download has arrived: nothing may stand at the target's name yet
    // (a process ended there would leave it, and it would pass for a whole copy).
    std::optional<bool> partialAtTarget;
    // Serves as the context of the connection below. The session outlives the loop body, so
    // without it old connections would pile up and write to a variable that is gone. Declared
    // after that variable, it is destroyed first.
    QObject arrivals; // goes with this case
    QObject::connect(&impatient, &zorbXnatSession::progress, &arrivals, [&](QUuid, double done) {
      // The first signal gives the optional a value, and once true it stays true. With done = 0 it
      // becomes false; a later signal with done > 0 turns it true only if the target exists by
      // then.
      partialAtTarget = partialAtTarget.value_or(false) || (done > 0 && QFile::exists(target));
    });
    // Both calls block until the request ends, so the progress handler above runs while this line
    // is being executed.
    const Failure failure = FailureOf([&] {
      if (c.download)
      {
        impatient.download(target, file);
      }
      else
      {
        impatient.httpSync(impatient.httpGet(QStringLiteral("/data/archive/projects")));
      }
    });
    if (c.fails)
    {
      EXPECT_EQ(failure.name, QStringLiteral("zorbXnatTimeoutException"));
      EXPECT_TRUE(failure.message.contains(QStringLiteral("The server did not answer: nothing arrived or left for 1 s.")))
        << failure.message.toStdString();
      // The flag lets a caller recognise a time-out without reading the message.
      EXPECT_TRUE(failure.request.timedOut);
      EXPECT_FALSE(QFile::exists(target)); // nothing partial stands at the target's name
      if (c.download)
      {
        // Guards the dereference below and makes sure progress was reported at all; with no
        // signal, the check for a partial file would have checked nothing.
        ASSERT_TRUE(partialAtTarget.has_value());
        EXPECT_FALSE(*partialAtTarget);
      }
    }
    else
    {
      EXPECT_TRUE(failure.name.isEmpty()) << failure.message.toStdString();
      // The whole file is 2048 bytes. The rule of the case before held it back after 1024, so a
      // half copy would show here.
      EXPECT_EQ(QFileInfo(target).size(), 2048);
    }
    EXPECT_TRUE(impatient.isOpen()); // a time-out does not end the session
  }
  scope.SetRules({});
  // Hidden files are listed too, so a temporary file whose name starts with a dot would be found
  // as well. The one file left is from the last case.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "1-001.dcm" });
}

TEST_F(XnatSessionRequests, ACancelledDownloadFailsAsCancelledAndLeavesTheTargetAsItWas)
{
  Open();
  const QString file = xnattest::DICOM + QStringLiteral("/files/1-001.dcm");
  const QString target = folder.filePath(QStringLiteral("1-001.dcm"));
  QFile earlier(target);
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier");
  // Closing flushes the seven bytes to disk, so the download finds a complete earlier file at its
  // target.
  earlier.close();
  session.cancelDownloads(); // nothing under way: nothing happens
  // Cancelled once part of the file has arrived.
  scope.SetRules({ QJsonObject{ { "path", "1-001.dcm$" }, { "holdAfterBytes", 1024 } } });
  // Signals when the server is holding a request back, which gives a fixed moment for the cancel
  // instead of a guessed delay.
  tarvic::testing::XnatHeldRequestWatch held(scope);
  QObject::connect(&held, &tarvic::testing::XnatHeldRequestWatch::Held, [&](const XnatLoggedRequest & request) {
    // The cancel comes before the release. Released first, the rest of the file could arrive and
    // the download could finish.
    session.cancelDownloads();
    scope.Release(request);
  });
  // Blocks here; the handler above runs from inside this call.
  const Failure failure = FailureOf([&] { session.download(target, file); });
  EXPECT_EQ(failure.name, QStringLiteral("zorbRuntimeException"));
  // Class and kind are the same as for other network failures of a download, so this flag is what
  // tells a cancel apart.
  EXPECT_TRUE(failure.request.cancelled);
  EXPECT_EQ(failure.request.kind, qFolioAPI::ErrorNetwork);
  EXPECT_TRUE(failure.message.startsWith(QStringLiteral("Downloading failed."))) << failure.message.toStdString();
  // Only the earlier file is there, so the piece that had arrived was not left under another name
  // either.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "1-001.dcm" });
  QFile kept(target);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
  EXPECT_TRUE(session.isOpen());
  // The next download is not touched by the cancel before.
  scope.SetRules({});
  // Writes to the same target, which now is replaced: 2048 bytes instead of the seven of
  // "earlier".
  session.download(target, file);
  EXPECT_EQ(QFileInfo(target).size(), 2048);
}

TEST_F(XnatSessionRequests, ARejectedCookieClosesTheSessionBeforeTheExceptionLeaves)
{
  Open();
  QSignalSpy closing(&session, &zorbXnatSession::sessionAboutToBeClosed);
  bool modelDuringClose = false;
  QObject listener; // goes with this test's locals
  // The model is looked at from inside the signal, because a check after the call would show only
  // the state once the session has closed. Listeners may thus still use the data model while they
  // handle it.
  QObject::connect(&session, &zorbXnatSession::sessionAboutToBeClosed, &listener,
                   [&] { modelDuringClose = session.dataModel() != nullptr; });
  // Done after the login, so the session still believes its cookie is good and learns otherwise
  // from the 401 to its next request.
  scope.ExpireSessions();
  const Failure failure = FailureOf([&] { session.httpSync(session.httpGet(xnattest::P1)); });
  EXPECT_EQ(failure.name, QStringLiteral("zorbXnatAuthenticationException"));
  EXPECT_TRUE(failure.message.startsWith(QStringLiteral("Syncing with http request failed. {")));
  EXPECT_EQ(failure.request.kind, qFolioAPI::ErrorAuthentication);
  EXPECT_EQ(failure.request.httpStatus, 401);
  // Exactly one signal: closing on the error path must not announce itself twice.
  EXPECT_EQ(closing.count(), 1);
  EXPECT_TRUE(modelDuringClose);
  EXPECT_FALSE(session.isOpen());
  EXPECT_EQ(Requests(), QStringList{ "GET /data/archive/projects/P1" }); // no DELETE of a session the server ended
}

TEST_F(XnatSessionRequests, ListingRowsBecomeObjectsOfTheirRegisteredClass)
{
  Open();
  // Collects warnings for the rest of the test, so the later checks see those of all listings up
  // to that point.
  xnattest::MessageLog messages;
  const QList<zorbXnatObject *> projects = session.httpResults(session.httpGet(QStringLiteral("/data/archive/projects")),
                                                               zorbXnatDefaultSchemaTypes::XSI_PROJECT);
  ASSERT_EQ(projects.size(), 2);
  EXPECT_NE(dynamic_cast<zorbXnatProject *>(projects.first()), nullptr);
  EXPECT_EQ(projects.first()->schemaType(), QStringLiteral("xnat:projectData"));
  EXPECT_EQ(projects.first()->id(), QStringLiteral("P1"));
  // Without a parent no tree owns the objects, so the caller must delete them, as qDeleteAll does
  // below.
  EXPECT_EQ(projects.first()->parent(), nullptr);
  QString description;
  // Rebuilds the expected text from the properties. A QMap iterates in key order, so the lines
  // come sorted by column name and not in the order of the server's row.
  for (auto column = projects.first()->properties().cbegin(); column != projects.first()->properties().cend(); ++column)
  {
    // The type column is kept as a property but is not part of the description.
    if (column.key() != QLatin1String("xsiType"))
    {
      description += column.key() + QStringLiteral("\t::\t") + column.value() + QLatin1Char('\n');
    }
  }
  EXPECT_EQ(projects.first()->description(), description);
  // Pins the separator and the order with literal text, since the loop above would follow any
  // change in the property map.
  EXPECT_TRUE(description.startsWith(QStringLiteral("ID\t::\tP1\nURI\t::\t/data/projects/P1\n")));
  EXPECT_TRUE(messages.Warnings().isEmpty());
  qDeleteAll(projects);

  // A session type with no class of its own falls back to the listing's class and keeps its type.
  const QList<zorbXnatObject *> experiments =
    session.httpResults(session.httpGet(xnattest::S01 + QStringLiteral("/experiments"),
                                        { { QStringLiteral("xsiType"), QStringLiteral("xnat:mrSessionData") } }),
                        zorbXnatDefaultSchemaTypes::XSI_EXPERIMENT);
  ASSERT_EQ(experiments.size(), 1);
  EXPECT_NE(dynamic_cast<zorbXnatExperiment *>(experiments.first()), nullptr);
  EXPECT_EQ(experiments.first()->schemaType(), QStringLiteral("xnat:mrSessionData"));
  // The whole list is compared: one row of an unregistered type gives one warning, and the project
  // listing before it gave none.
  EXPECT_EQ(messages.Warnings(),
            QStringList{ "No zorbXnatObject sub-class registered for the schema xnat:mrSessionData. Falling back to "
                         "the default class xnat:experimentData." });
  qDeleteAll(experiments);

  // A row that names a type of another kind (Qt's own) is no object of that type; an unknown
  // default type skips the rows.
  scope.SetRules(
    { QJsonObject{ { "path", "^/data/archive/projects$" },
                   { "status", 200 },
                   { "body", R"({"ResultSet": {"Result": [{"ID": "Q", "xsiType": "QString"}, {"ID": "R"}]}})" } } });
  const QList<zorbXnatObject *> odd = session.httpResults(session.httpGet(QStringLiteral("/data/archive/projects")),
                                                          zorbXnatDefaultSchemaTypes::XSI_PROJECT);
  // Both rows become objects: "Q" although its type is not an object class, and "R" although it
  // names no type.
  ASSERT_EQ(odd.size(), 2);
  EXPECT_NE(dynamic_cast<zorbXnatProject *>(odd.first()), nullptr);
  // The text from the row is kept as the schema type even though the class comes from the
  // listing's default.
  EXPECT_EQ(odd.first()->schemaType(), QStringLiteral("QString"));
  qDeleteAll(odd);
  // The rule above still answers, so these are the same two rows. Neither names a usable class and
  // the default is unknown, so the list comes back empty.
  EXPECT_TRUE(
    session.httpResults(session.httpGet(QStringLiteral("/data/archive/projects")), QStringLiteral("xnat:unknownData"))
      .isEmpty());
  // Looks for this one message among the others, because the earlier listings of this test have
  // added warnings of their own.
  EXPECT_TRUE(messages.Warnings().contains(QStringLiteral(
    "No zorbXnatObject sub-class registered as a meta-type for the schema xnat:unknownData. Skipping result.")));
}

TEST_F(XnatSessionRequests, AListedObjectHoldsItsRowAndWhatIsSetOverIt)
{
  Open();
  const QList<zorbXnatObject *> projects = session.httpResults(session.httpGet(QStringLiteral("/data/archive/projects")),
                                                               zorbXnatDefaultSchemaTypes::XSI_PROJECT);
  ASSERT_EQ(projects.size(), 2);
  zorbXnatObject * project = projects.first();
  // Kept as a copy taken before the edits, to compare with after them.
  const QString listed = project->description();
  const QString name = project->name();
  ASSERT_FALSE(name.isEmpty());

  project->setName(name); // the value it has: nothing changes
  project->setName(QStringLiteral("Renamed"));
  project->setId(QStringLiteral("P1-renamed"));
  EXPECT_EQ(project->name(), QStringLiteral("Renamed"));
  EXPECT_EQ(project->id(), QStringLiteral("P1-renamed"));
  EXPECT_EQ(project->property(QStringLiteral("URI")), QStringLiteral("/data/projects/P1"));
  // Renaming changes the properties but not the description, which still shows the row as the
  // server sent it.
  EXPECT_EQ(project->description(), listed) << "the description is the listing's";

  // All properties at once: the row's, then what was set over it; the map stays the object's.
  const QMap<QString, QString> & all = project->properties();
  EXPECT_EQ(all.value(QStringLiteral("ID")), QStringLiteral("P1-renamed"));
  EXPECT_EQ(all.value(QStringLiteral("URI")), QStringLiteral("/data/projects/P1"));
  EXPECT_EQ(all.value(QStringLiteral("xsiType")), QStringLiteral("xnat:projectData"));
  // Set after the reference to the map was taken and then read through that same reference, so the
  // map has to be updated in place.
  project->setProperty(QStringLiteral("secondary_ID"), QStringLiteral("second"));
  EXPECT_EQ(all.value(QStringLiteral("secondary_ID")), QStringLiteral("second"));
  // setName() and the "name" property are two ways to the same value.
  EXPECT_EQ(project->property(QStringLiteral("name")), QStringLiteral("Renamed"));

  // An explicit description takes the place of the text made from the row.
  project->setDescription(QStringLiteral("mine"));
  EXPECT_EQ(project->description(), QStringLiteral("mine"));
  qDeleteAll(projects);
}

/** An object at a given path of the server, under a session's data model. */
class FixedPath : public zorbXnatObject
{
public:
  FixedPath(zorbXnatObject * parent, const QString & path)
    : zorbXnatObject(parent)
    , m_Path(path)
  {
    setId(path);
  }
  // Returned as given instead of being put together from the parents, so a file can be hung under
  // a deep server path without building the project, subject and experiment above it.
  QString resourceUri() const override { return m_Path; }

private:
  // Fetching and downloading do nothing: the object serves only as a parent with an address.
  void fetchImpl() override {}
  void downloadImpl(const QString &) override {}
  QString m_Path;
};

/** A file object under a new resource of project P1, with a local file of its own. */
struct UploadTree
{
  // Each object is created under its parent, up to the session's data model, so the struct holds
  // plain pointers and deletes nothing. Building the tree sends no request; it only fixes the
  // address, /resources/upload/files/ and the name below P1.
  UploadTree(zorbXnatSession & session, const QString & folder, const QString & name, const QByteArray & content)
  {
    auto project = new zorbXnatProject(session.dataModel());
    project->setId(QStringLiteral("P1"));
    auto resources = new zorbXnatResourceFolder(project);
    resource = new zorbXnatResource(resources);
    resource->setLabel(QStringLiteral("upload"));
    file = new zorbXnatFile(resource);
    file->setName(name);
    file->setLocalFilePath(QDir(folder).filePath(name));
    // A local of the constructor: its destructor closes the file, so the content is on disk before
    // an upload reads it.
    QFile local(file->localFilePath());
    local.open(QIODevice::WriteOnly);
    local.write(content);
  }

  zorbXnatResource * resource;
  zorbXnatFile * file;
};

// One row of the digest table: how the server reports the MD5 of the uploaded file, whether the
// upload may stand, and the warning expected, empty for none.
struct DigestCase
{
  const char * digest; // how the server lists it
  bool accepted;
  QString warning;
};

TEST_F(XnatSessionRequests, AnUploadIsCheckedAgainstTheDigestTheServerLists)
{
  Open();
  const QString upload = xnattest::P1 + QStringLiteral("/resources/upload");
  const QByteArray content = "Kidney masks, both sides.\n";
  // toHex() gives lower-case digits, the form in which the failure message shows both digests.
  const QString md5 = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
  const DigestCase cases[] = {
    { "lower", true, QString() },
    { "upper", true, QString() }, // the same number: a correct upload stays
    { "wrong", false, QString() },
    { "missing", true, QStringLiteral("Could not validate file upload! Remote MD5: 0") },
  };
  for (const DigestCase & c : cases)
  {
    SCOPED_TRACE(c.digest);
    scope.SetKnobs(QJsonObject{ { "digest", c.digest } });
    // Leaves only this case's requests in the log, which is compared as a whole below.
    scope.ClearRequestLog();
    // A name of its own for each case, so that no upload meets a file already on the server, which
    // would be refused with a conflict.
    const QString name = QStringLiteral("%1.txt").arg(QLatin1String(c.digest));
    UploadTree tree(session, folder.path(), name, content);
    xnattest::MessageLog messages;
    const Failure failure = FailureOf([&] {
      session.upload(tree.file, { { QStringLiteral("inbody"), QStringLiteral("true") } });
    });
    // The file is sent first, then the resource is listed to read the digest the server has for
    // it.
    QStringList expected{ "PUT " + upload + "/files/" + name, "GET " + upload };
    if (c.accepted)
    {
      EXPECT_TRUE(failure.name.isEmpty()) << failure.message.toStdString();
      // An accepted file stays in the tree under its resource.
      EXPECT_EQ(tree.resource->children(), QList<zorbXnatObject *>{ tree.file });
    }
    else
    {
      // On a mismatch a third request takes the bad copy off the server again.
      expected << "DELETE " + upload + "/files/" + name;
      QByteArray wrong = QByteArray::fromHex(md5.toLatin1());
      // An MD5 digest has 16 bytes, so index 15 is the last. The XOR with 1 changes only its
      // lowest bit: 0x4a would become 0x4b.
      wrong[15] = char(wrong[15] ^ 1); // the server's lie: the last bit flipped
      EXPECT_EQ(failure.name, QStringLiteral("zorbXnatException"));
      EXPECT_EQ(failure.message, QStringLiteral("Upload failed! An error occurred during file upload. The server holds "
                                                "the file \"%1\" with the MD5 digest %2, but the local file has %3; the "
                                                "file was removed from the server again.")
                                   .arg(name, QString::fromLatin1(wrong.toHex()), md5));
      EXPECT_EQ(failure.request.kind, qFolioAPI::ErrorNone); // a failure of the library's own
      EXPECT_TRUE(tree.resource->children().isEmpty());      // erased: out of the tree, for the caller to delete
      // Taken out of the tree, the file no longer has a parent to delete it.
      delete tree.file;
    }
    EXPECT_EQ(Requests(), expected);
    // A missing digest is no failure, only a warning; the other cases must stay silent, the
    // mismatch included, since it is reported by the exception.
    EXPECT_EQ(messages.Warnings(), c.warning.isEmpty() ? QStringList() : QStringList{ c.warning });
  }
}

TEST_F(XnatSessionRequests, UploadsThatCannotBeCheckedLeaveTheServerAlone)
{
  Open();
  // No local file: nothing is sent.
  UploadTree missing(session, folder.path(), QStringLiteral("gone.txt"), "x");
  // UploadTree has just written the file; it is removed again so that the object points at a path
  // where nothing exists.
  QFile::remove(missing.file->localFilePath());
  const Failure gone = FailureOf([&] { session.upload(missing.file); });
  EXPECT_EQ(gone.name, QStringLiteral("zorbXnatException"));
  EXPECT_EQ(gone.message,
            QStringLiteral("Error uploading file! File \"%1\" does not exist!").arg(missing.file->localFilePath()));
  // The local file is checked before anything goes out, so there is neither a PUT nor a listing.
  EXPECT_TRUE(scope.RequestLog().isEmpty());

  // A file the server refuses to replace keeps its content: no digest check, no DELETE.
  auto dicom = new FixedPath(session.dataModel(), xnattest::DICOM);
  zorbXnatFile * existing = new zorbXnatFile(dicom);
  existing->setName(QStringLiteral("1-001.dcm"));
  existing->setLocalFilePath(folder.filePath(QStringLiteral("1-001.dcm")));
  QFile local(existing->localFilePath());
  ASSERT_TRUE(local.open(QIODevice::WriteOnly));
  // Differs from what the server holds, so a digest check after the refused upload would find a
  // mismatch and lead to a DELETE of the server's own file.
  local.write("not the original");
  local.close();
  const Failure refused = FailureOf([&] {
    session.upload(existing, { { QStringLiteral("inbody"), QStringLiteral("true") } });
  });
  // The conflict is named, with what the server said.
  EXPECT_EQ(refused.name, QStringLiteral("zorbRuntimeException"));
  EXPECT_EQ(refused.request.httpStatus, 409);
  EXPECT_TRUE(refused.message.startsWith(QStringLiteral("Error uploading file! The file \"1-001.dcm\" already exists "
                                                        "on the server; it is replaced only when overwriting is asked "
                                                        "for. {")))
    << refused.message.toStdString();
  EXPECT_TRUE(refused.message.endsWith(QStringLiteral("(HTTP 409, the server said: \"Conflict File already exists: "
                                                      "1-001.dcm\")")))
    << refused.message.toStdString();
  // The refused upload is the only request: the error ends the operation before the listing and
  // the removal.
  EXPECT_EQ(Requests().size(), 1);
  EXPECT_EQ(scope.RequestLog().first().status, QStringLiteral("409"));
}

TEST_F(XnatSessionRequests, ExistsRemoveAndDownload)
{
  Open();
  zorbXnatDataModel * dataModel = session.dataModel();
  auto project = new zorbXnatProject(dataModel);
  project->setId(QStringLiteral("P1"));
  auto subject = new zorbXnatSubject(project);
  subject->setId(QStringLiteral("S03"));
  auto missing = new zorbXnatSubject(project);
  // An ID the server does not know, built like the others: the objects are made by hand, so only
  // the server can tell which of them exist.
  missing->setId(QStringLiteral("NOPE"));
  EXPECT_TRUE(session.exists(project));
  EXPECT_TRUE(session.exists(subject));
  EXPECT_FALSE(session.exists(missing));
  session.remove(subject);
  // The object is still used after remove(), which deletes the data on the server and leaves this
  // pointer valid.
  EXPECT_FALSE(session.exists(subject));

  const QString target = folder.filePath(QStringLiteral("1-001.dcm"));
  session.download(target, xnattest::DICOM + QStringLiteral("/files/1-001.dcm"));
  EXPECT_EQ(QFileInfo(target).size(), 2048);
  const Failure unwritable = FailureOf([&] {
    // The folders in this path were never created, so the target cannot be written. The failure
    // has the class of the library's own errors, not that of a failed request.
    session.download(folder.filePath(QStringLiteral("no/folder/x")), xnattest::DICOM + QStringLiteral("/files/1-001.dcm"));
  });
  EXPECT_EQ(unwritable.name, QStringLiteral("zorbXnatException"));

  xnattest::MessageLog messages;
  session.setDefaultDownloadDir(folder.path());
  EXPECT_EQ(session.defaultDownloadDir(), folder.path());
  session.setDefaultDownloadDir(folder.filePath(QStringLiteral("missing")));
  // A folder that does not exist is not taken over, and the fallback is the working directory, not
  // the valid folder set before.
  EXPECT_EQ(session.defaultDownloadDir(), QDir::currentPath());
  // One warning for two calls: setting an existing folder is silent.
  EXPECT_EQ(messages.Warnings().size(), 1);
}

} // namespace
