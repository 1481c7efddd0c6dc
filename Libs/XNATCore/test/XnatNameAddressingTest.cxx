// Labels, ids and file names from the server become percent-encoded path steps: a name holding "/",
// "?", "#" or "%" reaches exactly its own object (the archive holds decoys "a", "q", "h" and "A"
// where an unencoded name would land), and ".", ".." and empty names are refused before anything
// is sent. A file in folders of its resource goes by its folders as steps of their own, never by
// an encoded "/", which servers behind Tomcat refuse.
#include "XnatSessionFixture.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatExperiment.h"
#include "zorbXnatFile.h"
#include "zorbXnatProject.h"
#include "zorbXnatResource.h"
#include "zorbXnatResourceFolder.h"
#include "zorbXnatSubject.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using tarvic::testing::XnatLoggedRequest;
using tarvic::testing::XnatTestScope;
using xnattest::Child;
using xnattest::Failure;
using xnattest::FailureOf;

namespace
{

/** A session on a scope of the archive "names" (Testing/XnatServer/archives/names.json). */
class XnatNameAddressing : public ::testing::Test
{
protected:
  XnatNameAddressing()
    : scope(QStringLiteral("names"))
    , session(xnattest::ProfileFor(scope))
  {
    session.open();
    project = Child<zorbXnatProject>(session.dataModel(), QStringLiteral("NAMES"));
    project->fetch();
    scope.ClearRequestLog();
  }

  zorbXnatSubject * Subject(const QString & label) const
  {
    for (zorbXnatObject * child : project->children())
    {
      if (child->name() == label)
      {
        return dynamic_cast<zorbXnatSubject *>(child);
      }
    }
    return nullptr;
  }

  xnattest::Watchdog watchdog;
  XnatTestScope scope;
  zorbXnatSession session;
  zorbXnatProject * project = nullptr;
};

struct NameCase
{
  const char * label;
  const char * target; // the path as sent, below the scope
};

TEST_F(XnatNameAddressing, ANameWithDelimitersAddressesExactlyItsOwnObject)
{
  // "a%2Fb" reaches the server only where its container lets an encoded slash through.
  scope.SetKnobs(QJsonObject{ { "encodedSlash", "decode" } });
  const QString base = QStringLiteral("/data/archive/projects/NAMES/subjects/");
  const NameCase cases[] = {
    { "a/b", "a%2Fb" }, { "q?x", "q%3Fx" }, { "h#1", "h%231" }, { "%41", "%2541" }, { "A", "A" },
  };
  for (const NameCase & c : cases)
  {
    SCOPED_TRACE(c.label);
    zorbXnatSubject * subject = Subject(QString::fromUtf8(c.label));
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(subject->id(), QString::fromUtf8(c.label));
    scope.ClearRequestLog();
    EXPECT_TRUE(subject->exists());
    const QList<XnatLoggedRequest> log = scope.RequestLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.at(0).target, base + QString::fromLatin1(c.target));
    EXPECT_EQ(log.at(0).status, QStringLiteral("200"));
  }

  // Below such a subject: an experiment with a blank and a "%", a resource with "?", a file with "#".
  zorbXnatSubject * q = Subject(QStringLiteral("q?x"));
  q->fetch();
  ASSERT_EQ(q->children().size(), 2);
  EXPECT_EQ(q->children().first()->resourceUri(), base + QStringLiteral("q%3Fx/experiments/e%201%25"));
  EXPECT_TRUE(q->children().first()->exists());

  zorbXnatSubject * ab = Subject(QStringLiteral("a/b"));
  ab->fetch();
  auto resources = dynamic_cast<zorbXnatResourceFolder *>(ab->children().last());
  ASSERT_NE(resources, nullptr);
  resources->fetch();
  ASSERT_EQ(resources->children().size(), 1);
  zorbXnatObject * resource = resources->children().first();
  EXPECT_EQ(resource->name(), QStringLiteral("r?1"));
  resource->fetch();
  ASSERT_EQ(resource->children().size(), 1);
  QTemporaryDir folder;
  const QString target = folder.filePath(QStringLiteral("f.txt"));
  resource->children().first()->download(target);
  QFile downloaded(target);
  ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
  EXPECT_EQ(downloaded.readAll(), QByteArray("slash subject\n"));
  EXPECT_EQ(scope.RequestLog().last().target, base + QStringLiteral("a%2Fb/resources/r%3F1/files/f%231.txt"));

  // A new subject whose label holds a slash is created under exactly that label.
  auto created = new zorbXnatSubject(project);
  created->setLabel(QStringLiteral("new/one"));
  created->save();
  EXPECT_EQ(scope.RequestLog().at(scope.RequestLog().size() - 2).target.section(QLatin1Char('?'), 0, 0),
            base + QStringLiteral("new%2Fone"));
  EXPECT_TRUE(created->exists());
}

TEST_F(XnatNameAddressing, ListedObjectsWhoseLabelsCannotBeStepsAreReachedByTheirIds)
{
  // A subject and an experiment labelled "..", and a resource labelled ".": shown by their labels,
  // addressed by their ids.
  zorbXnatSubject * dots = Subject(QStringLiteral(".."));
  ASSERT_NE(dots, nullptr);
  const QString subjectPath = QStringLiteral("/data/archive/projects/NAMES/subjects/XNAT_S00009");
  EXPECT_EQ(dots->resourceUri(), subjectPath);
  EXPECT_TRUE(dots->exists());
  dots->fetch();
  ASSERT_EQ(dots->children().size(), 2); // the experiment and the resource folder
  zorbXnatObject * experiment = dots->children().first();
  EXPECT_EQ(experiment->name(), QStringLiteral(".."));
  EXPECT_EQ(experiment->resourceUri(), subjectPath + QStringLiteral("/experiments/XNAT_E00002"));
  experiment->fetch();
  zorbXnatObject * resources = nullptr;
  for (zorbXnatObject * child : experiment->children())
  {
    resources = dynamic_cast<zorbXnatResourceFolder *>(child) ? child : resources;
  }
  ASSERT_NE(resources, nullptr);
  resources->fetch();
  ASSERT_EQ(resources->children().size(), 2);
  const QByteArray texts[] = { "below the dots\n", "in the dot\n" };
  QTemporaryDir folder;
  for (int i = 0; i < 2; ++i)
  {
    zorbXnatObject * resource = resources->children().at(i);
    SCOPED_TRACE(resource->name().toStdString());
    resource->fetch();
    ASSERT_EQ(resource->children().size(), 1);
    const QString target = folder.filePath(QStringLiteral("%1.txt").arg(i));
    resource->children().first()->download(target);
    QFile downloaded(target);
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloaded.readAll(), texts[i]);
  }
  EXPECT_EQ(resources->children().at(1)->name(), QStringLiteral("."));
}

TEST_F(XnatNameAddressing, ALargeListingAddressesAndDatesItsObjectsAsAShortOneDoes)
{
  // Over a thousand subjects in a body of more than 256 KiB: read, and made into objects, on
  // worker threads. The subject labelled ".." and the one without label keep their ids, the others
  // go by their labels, and every object takes the listing's date (here in the asctime form).
  QJsonArray rows{ QJsonObject{ { "ID", "XNAT_S00009" }, { "label", ".." } },
                   QJsonObject{ { "ID", "XNAT_S00777" }, { "label", "" } } };
  for (int i = 0; i < 1200; ++i)
  {
    const QString id = QStringLiteral("XNAT_S1%1").arg(i, 4, 10, QLatin1Char('0'));
    rows.append(QJsonObject{ { "ID", id },
                             { "label", QStringLiteral("L%1").arg(i) },
                             { "URI", QStringLiteral("/data/subjects/") + id },
                             { "project", "NAMES" },
                             { "note", QString(160, QLatin1Char('n')) } });
  }
  const QByteArray body = QJsonDocument(QJsonObject{ { "ResultSet", QJsonObject{ { "Result", rows } } } }).toJson();
  ASSERT_GT(body.size(), 256 * 1024);
  scope.SetRules({ QJsonObject{ { "path", "/projects/NAMES/subjects$" },
                                { "status", 200 },
                                { "body", QString::fromUtf8(body) },
                                { "headers", QJsonObject{ { "Last-Modified", "Sun Nov  6 08:49:37 1994" } } } } });
  zorbXnatSession large(xnattest::ProfileFor(scope));
  large.open();
  auto listed = Child<zorbXnatProject>(large.dataModel(), QStringLiteral("NAMES"));
  ASSERT_NE(listed, nullptr);
  listed->fetch();

  const QList<zorbXnatObject *> subjects = listed->children();
  ASSERT_EQ(subjects.size(), rows.size() + 1); // and the resource folder
  const char * const ids[] = { "XNAT_S00009", "XNAT_S00777", "L0", "L1199" };
  const zorbXnatObject * picked[] = { subjects.at(0), subjects.at(1), subjects.at(2), subjects.at(rows.size() - 1) };
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(picked[i]->id().toStdString(), ids[i]);
    EXPECT_EQ(picked[i]->lastModifiedTime().toString(Qt::ISODate).toStdString(), "1994-11-06T08:49:37Z") << ids[i];
  }
  EXPECT_EQ(subjects.first()->resourceUri(), QStringLiteral("/data/archive/projects/NAMES/subjects/XNAT_S00009"));
  EXPECT_TRUE(subjects.first()->exists());
}

/** The method and the target as sent (without the query) of each logged request. */
QStringList Sent(const XnatTestScope & scope)
{
  QStringList sent;
  for (const XnatLoggedRequest & request : scope.RequestLog())
  {
    sent << request.method + QLatin1Char(' ') + request.target.section(QLatin1Char('?'), 0, 0) + QLatin1Char(' ') +
              request.status;
  }
  return sent;
}

TEST_F(XnatNameAddressing, AFileInFoldersOfItsResourceIsReachedThroughThemStepByStep)
{
  // The stand-in answers an encoded slash as Tomcat does (400), so a name sent as one step fails.
  zorbXnatSubject * q = Subject(QStringLiteral("q?x"));
  q->fetch();
  auto resources = dynamic_cast<zorbXnatResourceFolder *>(q->children().last());
  ASSERT_NE(resources, nullptr);
  resources->fetch();
  ASSERT_EQ(resources->children().size(), 1);
  zorbXnatObject * resource = resources->children().first();
  resource->fetch();
  ASSERT_EQ(resource->children().size(), 2);
  const QString nested = QStringLiteral("/data/archive/projects/NAMES/subjects/q%3Fx/resources/nested");
  const QString files = nested + QStringLiteral("/files/");
  const struct
  {
    const char * name;
    const char * path; // as sent, below "files/"
    QByteArray text;
  } listed[] = { { "d ir/f#1.txt", "d%20ir/f%231.txt", "in a folder\n" },
                 { "d ir/sub/%41.txt", "d%20ir/sub/%2541.txt", "deeper\n" } };
  QTemporaryDir folder;
  for (int i = 0; i < 2; ++i)
  {
    zorbXnatObject * file = resource->children().at(i);
    ASSERT_EQ(file->name(), QString::fromUtf8(listed[i].name));
    const QString path = files + QString::fromLatin1(listed[i].path);
    EXPECT_EQ(file->resourceUri(), path);
    scope.ClearRequestLog();
    EXPECT_TRUE(file->exists());
    const QString target = folder.filePath(QStringLiteral("%1.txt").arg(i));
    file->download(target);
    QFile downloaded(target);
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloaded.readAll(), listed[i].text);
    EXPECT_EQ(Sent(scope), (QStringList{ "HEAD " + path + " 200", "GET " + path + " 200" }));
  }

  // An upload into folders: the existence check and the PUT go by the same steps, and the digest
  // the resource's catalogue gives under the whole name confirms it (nothing is erased).
  const QString local = folder.filePath(QStringLiteral("n.txt"));
  QFile written(local);
  ASSERT_TRUE(written.open(QIODevice::WriteOnly));
  written.write("new in a folder\n");
  written.close();
  auto * made = new zorbXnatFile(resource);
  made->setName(QStringLiteral("new dir/n.txt"));
  made->setLocalFilePath(local);
  const QString madePath = files + QStringLiteral("new%20dir/n.txt");
  scope.ClearRequestLog();
  made->save();
  made->save(true);
  EXPECT_EQ(Sent(scope), (QStringList{ "HEAD " + madePath + " 404", "PUT " + madePath + " 200", "GET " + nested + " 200",
                                       "HEAD " + madePath + " 200", "PUT " + madePath + " 200", "GET " + nested + " 200" }));
  EXPECT_EQ(scope.RequestLog().at(4).QueryValue(QStringLiteral("overwrite")), QStringLiteral("true"));

  // Parts that address no object, a backslash, a control character: refused, nothing sent.
  scope.ClearRequestLog();
  for (const char * name : { "a//b.txt", "/a.txt", "a/", "a/./b.txt", "a/../b.txt", "../b.txt", "a\\b.txt", "a/\x01.txt" })
  {
    SCOPED_TRACE(name);
    auto * refused = new zorbXnatFile(resource);
    refused->setName(QString::fromLatin1(name));
    refused->setLocalFilePath(local);
    for (const Failure & failure : { FailureOf([&] { refused->exists(); }), FailureOf([&] { refused->save(); }),
                                     FailureOf([&] { refused->download(folder.filePath("unused")); }) })
    {
      EXPECT_EQ(failure.name, QStringLiteral("zorbXnatException"));
      EXPECT_TRUE(
        failure.message.startsWith("Refusing the file name \"" + QString::fromLatin1(name) + "\": a part of its path"))
        << failure.message.toStdString();
    }
  }
  EXPECT_TRUE(scope.RequestLog().isEmpty()) << Sent(scope).join(", ").toStdString();
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("unused")));
}

TEST_F(XnatNameAddressing, DotsAndEmptyNamesAreRefusedBeforeAnythingIsSent)
{
  // Made here, not listed: without an id such a label addresses nothing.
  auto dots = new zorbXnatSubject(project);
  dots->setLabel(QStringLiteral(".."));
  const Failure refused = FailureOf([&] { dots->exists(); });
  EXPECT_EQ(refused.name, QStringLiteral("zorbXnatException"));
  EXPECT_EQ(refused.message, QStringLiteral("Refusing the subject name \"..\": an empty name, \".\" or \"..\" cannot "
                                            "address an object on the server."));
  EXPECT_FALSE(FailureOf([&] { dots->fetch(); }).name.isEmpty());
  EXPECT_FALSE(dots->isFetched());

  auto nameless = new zorbXnatSubject(project);
  auto resource = new zorbXnatResource(new zorbXnatResourceFolder(Subject(QStringLiteral("A"))));
  auto file = new zorbXnatFile(resource);
  resource->setLabel(QStringLiteral("."));
  file->setName(QStringLiteral("x.txt"));
  for (zorbXnatObject * object : QList<zorbXnatObject *>{ nameless, resource, file })
  {
    EXPECT_EQ(FailureOf([&] { object->exists(); }).name, QStringLiteral("zorbXnatException"));
  }
  resource->setLabel(QStringLiteral("NO NAME")); // addressed by its id, which it lacks
  EXPECT_TRUE(FailureOf([&] { resource->resourceUri(); }).message.startsWith(QStringLiteral("Refusing the resource")));
  resource->setId(QStringLiteral("17"));
  file->setName(QString());
  EXPECT_TRUE(FailureOf([&] {
                file->download(QStringLiteral("unused"));
              }).message.startsWith(QStringLiteral("Refusing the file name \"\"")));
  EXPECT_TRUE(scope.RequestLog().isEmpty());
}

} // namespace
