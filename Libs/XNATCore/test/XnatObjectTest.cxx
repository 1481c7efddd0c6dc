// The object base without a server: the tree and its replacement rule, properties, ownership and
// the constants other parts of the system rely on.
#include "XnatSessionFixture.h"
#include "zorbRuntimeException.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatException.h"
#include "zorbXnatFile.h"
#include "zorbXnatProject.h"
#include "zorbXnatResource.h"
#include "zorbXnatSubject.h"

#include <QMetaType>
#include <QSet>

#include <gtest/gtest.h>

namespace
{

/** A node that counts its destructions. */
class Node : public zorbXnatObject
{
public:
  // The base constructor already places the object under its parent while its id and name are
  // still unset; the setters run afterwards. A null string skips its setter, but an empty literal
  // such as "" is not null and does store an empty value.
  explicit Node(const QString & id = QString(), const QString & name = QString(), zorbXnatObject * parent = nullptr)
    : zorbXnatObject(parent)
  {
    if (!id.isNull())
    {
      setId(id);
    }
    if (!name.isNull())
    {
      setName(name);
    }
  }
  ~Node() override { ++destroyed; }
  QString resourceUri() const override { return QStringLiteral("/node"); }
  using zorbXnatObject::addListed;

  // Shared by all nodes and so by all tests in the process: a test that reads it has to set it to
  // 0 first.
  static int destroyed;

private:
  // Fetching and downloading do nothing, so the tree can be exercised without a session.
  void fetchImpl() override {}
  void downloadImpl(const QString &) override {}
};
int Node::destroyed = 0;

struct AddCase
{
  const char * what;
  QList<QPair<QString, QString>> present; // id, name
  QPair<QString, QString> added;
  // An index into present, and also the place where the new child must stand afterwards.
  int replacedIndex; // -1: appended
};

// An equal id replaces. A name counts only against a present child without an id: "n" without id
// gives way to X/n, but A/n stays when a child named "n" without id arrives, and that child is
// appended.
TEST(XnatObjectTree, AddReplacesByIdElseByName)
{
  const AddCase cases[] = {
    { "same id", { { "A", "a" }, { "B", "b" } }, { "B", "other" }, 1 },
    { "other id", { { "A", "a" } }, { "C", "a" }, -1 },
    { "present without id, same name", { { "", "n" } }, { "X", "n" }, 0 },
    { "present with id, new without id and same name", { { "A", "n" } }, { "", "n" }, -1 },
    { "present without id, other name", { { "", "n" } }, { "", "m" }, -1 },
  };
  for (const AddCase & c : cases)
  {
    SCOPED_TRACE(c.what);
    Node parent;
    QList<zorbXnatObject *> present;
    for (const auto & idAndName : c.present)
    {
      present << new Node(idAndName.first, idAndName.second, &parent);
    }
    // Made without a parent, so that the parent checked below can only come from add().
    auto added = new Node(c.added.first, c.added.second);
    parent.add(added);
    EXPECT_EQ(added->parent(), &parent);
    QList<zorbXnatObject *> expected = present;
    if (c.replacedIndex < 0)
    {
      expected << added;
    }
    else
    {
      expected[c.replacedIndex] = added;
      // The replaced object is neither deleted nor detached.
      EXPECT_EQ(present.at(c.replacedIndex)->parent(), &parent);
      // The parent no longer holds the replaced object and will not delete it, so the test has to.
      // The other children go with the parent at the end of each round.
      delete present.at(c.replacedIndex);
    }
    EXPECT_EQ(parent.children(), expected);
  }
}

// The same entries go in through add(), addAll() and addListed(), and the resulting trees must
// agree in content and order. Duplicates inside the listing matter as much as those already
// present, since an entry can replace one that came just before it.
TEST(XnatObjectTree, AddAllEndsAsAddOneByOne)
{
  // Present children, then a listing that replaces by id and by name, repeats itself and adds.
  const QList<QPair<QString, QString>> present = { { "A", "a" }, { "", "n" }, { "B", "b" }, { "", "m" }, { "", "n" } };
  const QList<QPair<QString, QString>> listed = { { "B", "b2" }, { "X", "n" }, { "", "m" },  { "C", "c" },
                                                  { "C", "c2" }, { "", "a" },  { "X", "x" }, { "", "new" } };
  // A listing of thousands (placed on a worker thread) ends the same way.
  QList<QPair<QString, QString>> large = listed;
  // Ids repeat from i = 1300 on, where G0 comes again, and names repeat every 11 entries. Every
  // seventh entry has no id: i = 3 adds a child named g3 without id, which i = 14 (G14, also g3)
  // then replaces.
  for (int i = 0; i < 1500; ++i)
  {
    large << qMakePair(i % 7 == 3 ? QString() : QStringLiteral("G%1").arg(i % 1300), QStringLiteral("g%1").arg(i % 11));
  }
  // The trees hold different objects for the same entries, so they are compared by text and not by
  // pointer.
  auto idsAndNames = [](const zorbXnatObject & parent) {
    QStringList texts;
    for (const zorbXnatObject * child : parent.children())
    {
      texts << child->id() + QLatin1Char('/') + child->name();
    }
    return texts;
  };
  // Remembers every object built, because replaced ones drop out of the trees and could not be
  // found there for deletion.
  QList<zorbXnatObject *> made;
  // With a parent the objects become its children at once; with nullptr they form a loose listing
  // for the caller to add.
  auto build = [&](zorbXnatObject * parent, const QList<QPair<QString, QString>> & entries) {
    QList<zorbXnatObject *> objects;
    for (const auto & idAndName : entries)
    {
      objects << new Node(idAndName.first, idAndName.second, parent);
      made << objects.last();
    }
    return objects;
  };
  Node oneByOne;
  Node atOnce;
  Node largeOneByOne;
  Node largeListed;
  for (Node * parent : { &oneByOne, &atOnce, &largeOneByOne, &largeListed })
  {
    build(parent, present);
  }
  for (zorbXnatObject * child : build(nullptr, listed))
  {
    oneByOne.add(child);
  }
  atOnce.addAll(build(nullptr, listed));
  EXPECT_EQ(idsAndNames(atOnce), idsAndNames(oneByOne));
  // X/n replaces both children named "n" without id, so one object stands in two places, and X/x
  // later takes both. B/b2 replaces B/b by id, and C/c2 replaces the C/c listed before it. The
  // entry "a" without id is appended, because A/a has an id.
  EXPECT_EQ(idsAndNames(atOnce), (QStringList{ "A/a", "X/x", "B/b2", "/m", "X/x", "C/c2", "/a", "/new" }));
  for (zorbXnatObject * child : build(nullptr, large))
  {
    largeOneByOne.add(child);
  }
  const QList<zorbXnatObject *> largeListing = build(nullptr, large);
  largeListed.addListed(largeListing);
  EXPECT_EQ(idsAndNames(largeListed), idsAndNames(largeOneByOne));
  // The last entry must have its parent as soon as addListed() returns, even though the placing is
  // done on a worker thread.
  EXPECT_EQ(largeListing.last()->parent(), &largeListed);
  // The parents delete what they hold; the replaced objects are the caller's.
  const QList<zorbXnatObject *> children = oneByOne.children() + atOnce.children() + largeOneByOne.children() +
                                           largeListed.children();
  // A set, since one object may stand at several places. The trees are destroyed only after the
  // loop below, so objects they still hold must be left to them.
  const QSet<zorbXnatObject *> held(children.cbegin(), children.cend());
  for (zorbXnatObject * object : made)
  {
    if (!held.contains(object))
    {
      delete object;
    }
  }
}

TEST(XnatObjectTree, AnObjectListedTwiceIsDeletedOnce)
{
  Node::destroyed = 0;
  {
    Node parent;
    auto first = new Node(QStringLiteral("1"));
    parent.add(first);
    // Adding the same object again replaces it by itself through its own id, and the list keeps
    // one entry.
    parent.add(first);
    EXPECT_EQ(parent.children().size(), 1);

    // An object made with a parent while its id and name are empty replaces a child without both.
    auto blank = new Node(QString(), QString(), &parent);
    // Both nodes have neither id nor name when the base constructor adds them, so they match each
    // other and early takes the place of blank. The child with id 1 is not touched.
    auto early = new Node(QString(), QString(), &parent);
    EXPECT_EQ(parent.children(), (QList<zorbXnatObject *>{ first, early }));
    delete blank;

    // Two entries may come to hold one object: both are replaced by a child matching both.
    auto second = new Node(QStringLiteral("2"), QStringLiteral("two"));
    parent.add(second);
    // Changing an id does not rearrange the parent's list. Only the next add() finds that id 1 now
    // matches both first and second itself, and puts second in both places.
    second->setId(QStringLiteral("1"));
    parent.add(second);
    EXPECT_EQ(parent.children(), (QList<zorbXnatObject *>{ second, early, second }));
    delete first;
    // These are blank and first, which the parent had let go and the test deleted.
    EXPECT_EQ(Node::destroyed, 2);
  }
  EXPECT_EQ(Node::destroyed, 5); // and then the parent, second once, early
}

TEST(XnatObjectTree, SetParentMovesAndRemoveKeepsTheLink)
{
  Node first;
  Node second;
  auto child = new Node(QStringLiteral("c"), QString(), &first);
  // Moving takes the child out of the old parent's list and enters it in the new one, so that only
  // one parent would delete it.
  child->setParent(&second);
  EXPECT_TRUE(first.children().isEmpty());
  EXPECT_EQ(second.children(), QList<zorbXnatObject *>{ child });
  EXPECT_EQ(child->parent(), &second);

  // After remove() the list and the link disagree: the child still names a parent that no longer
  // holds it. This is why a second remove() warns, and why setParent(nullptr) below, which also
  // tries to remove it, warns as well.
  second.remove(child);
  EXPECT_TRUE(second.children().isEmpty());
  EXPECT_EQ(child->parent(), &second);
  {
    xnattest::MessageLog log;
    second.remove(child);
    EXPECT_EQ(log.Warnings(), QStringList{ "zorbXnatObject::remove(): Child does not exist" });
  }
  child->setParent(nullptr); // warns again, and detaches
  EXPECT_EQ(child->parent(), nullptr);
  // No parent holds the child any more, so nothing else would delete it.
  delete child;
}

TEST(XnatObjectTree, ResetForgetsTheChildrenWithoutDeletingThem)
{
  Node parent;
  // On the stack and declared after the parent, so it is destroyed first. If reset() left it in
  // the list, the parent would then delete an object that is already gone.
  Node kept;
  parent.add(&kept);
  parent.reset();
  EXPECT_TRUE(parent.children().isEmpty());
  EXPECT_FALSE(parent.isFetched());
  EXPECT_EQ(kept.parent(), &parent);
}

TEST(XnatObjectProperties, SetAlwaysLeavesTheKeyGetNever)
{
  Node node;
  // Reading a missing key gives a null string and must not create the key, or properties() would
  // report values nobody set.
  EXPECT_TRUE(node.property(zorbXnatSubject::GENDER).isNull());
  EXPECT_FALSE(node.properties().contains(zorbXnatSubject::GENDER));
  // Even a null string leaves the key behind, so a property that was set to nothing can be told
  // from one never set.
  node.setProperty(zorbXnatSubject::GENDER, QString());
  EXPECT_TRUE(node.properties().contains(zorbXnatSubject::GENDER));
  EXPECT_TRUE(node.property(zorbXnatSubject::GENDER).isEmpty());
  // Values are kept as text: the number 172 and the bytes "180" both read back as strings.
  node.setProperty(zorbXnatSubject::HEIGHT, 172);
  EXPECT_EQ(node.property(zorbXnatSubject::HEIGHT), QStringLiteral("172"));
  node.setProperty(zorbXnatSubject::HEIGHT, QByteArray("180"));
  EXPECT_EQ(node.property(zorbXnatSubject::HEIGHT), QStringLiteral("180"));
  node.setId(QStringLiteral("XNAT_S00001"));
  node.setName(QStringLiteral("first"));
  EXPECT_EQ(node.properties().value(QStringLiteral("ID")), QStringLiteral("XNAT_S00001"));
  EXPECT_EQ(node.properties().value(QStringLiteral("name")), QStringLiteral("first"));
  EXPECT_TRUE(node.schemaType().isEmpty());

  // Subjects and experiments are named by their label, resources by their label too, files by "Name".
  zorbXnatSubject subject;
  subject.setName(QStringLiteral("S01"));
  EXPECT_EQ(subject.property(QStringLiteral("label")), QStringLiteral("S01"));
  EXPECT_EQ(subject.schemaType(), QStringLiteral("xnat:subjectData"));
  zorbXnatResource resource;
  resource.setId(QStringLiteral("17"));
  EXPECT_EQ(resource.property(QStringLiteral("xnat_abstractresource_id")), QStringLiteral("17"));
  zorbXnatFile file;
  file.setName(QStringLiteral("a.dcm"));
  EXPECT_EQ(file.property(QStringLiteral("Name")), QStringLiteral("a.dcm"));
}

// With 10:01 stored, setting 10:00 is ignored without an error.
TEST(XnatObjectProperties, TheStoredLastModifiedTimeOnlyMovesForward)
{
  Node node;
  const QDateTime early(QDate(2020, 1, 1), QTime(10, 0), Qt::UTC);
  const QDateTime late = early.addSecs(60);
  node.setLastModifiedTime(late);
  node.setLastModifiedTime(early);
  EXPECT_EQ(node.lastModifiedTime(), late);
}

// Compared with literals, not with other constants, so that a changed spelling shows up here
// before it changes requests or property keys.
TEST(XnatObjectConstants, SchemaTypesKeysAndChildLabels)
{
  EXPECT_EQ(zorbXnatDefaultSchemaTypes::XSI_PROJECT, QStringLiteral("xnat:projectData"));
  EXPECT_EQ(zorbXnatDefaultSchemaTypes::XSI_FILE, QStringLiteral("xnat:abstractResource"));
  EXPECT_EQ(zorbXnatDefaultSchemaTypes::XSI_SUBJECT_VARIABLE_DATA, QStringLiteral("xnat:subjectVariablesData"));
  EXPECT_EQ(zorbXnatDefaultSchemaTypes::XSI_DX3DCRANIOFACIAL_SESSION, QStringLiteral("xnat:dx3DCraniofacialSessionData"));
  EXPECT_EQ(zorbXnatDefaultSchemaTypes::XSI_XCV_SESSION, QStringLiteral("xnat:xcvSessionData"));
  EXPECT_EQ(zorbXnatObject::XSI_SCHEMA_TYPE, QStringLiteral("xsiType"));
  EXPECT_EQ(zorbXnatResource::ID, QStringLiteral("xnat_abstractresource_id"));
  EXPECT_EQ(zorbXnatFile::FILE_NAME, QStringLiteral("Name"));
  EXPECT_EQ(zorbXnatProject::SECONDARY_ID, QStringLiteral("secondary_ID"));

  zorbXnatDataModel dataModel(nullptr);
  EXPECT_EQ(dataModel.childDataType(), QStringLiteral("Projects"));
  EXPECT_TRUE(dataModel.resourceUri().isEmpty());
  EXPECT_EQ(Node().childDataType(), QStringLiteral("Resources"));
  EXPECT_EQ(zorbXnatProject().childDataType(), QStringLiteral("Subjects"));
}

TEST(XnatObjectBase, CopiesAndNamelessResourcesAreRefused)
{
  // The session registers the object classes; copying through the registry fails.
  zorbXnatSession session(zorbXnatLoginProfile{});
  zorbXnatProject project;
  const int type = QMetaType::type("xnat:projectData");
  // Without a registered type, create() would have nothing to copy and the check for the exception
  // would fail for the wrong reason.
  ASSERT_NE(type, int(QMetaType::UnknownType));
  const xnattest::Failure copied = xnattest::FailureOf([&] { QMetaType::create(type, &project); });
  EXPECT_EQ(copied.name, QStringLiteral("zorbRuntimeException"));
  EXPECT_EQ(copied.message, QStringLiteral("Copy constructor not implemented"));

  const xnattest::Failure nameless = xnattest::FailureOf([&] { project.addResourceFolder(QString()); });
  EXPECT_EQ(nameless.name, QStringLiteral("zorbXnatException"));
  EXPECT_EQ(nameless.message, QStringLiteral("Error creating resource! Foldername must not be empty!"));
  // The name is refused before a folder is made, so the failed call leaves no half-built child.
  EXPECT_TRUE(project.children().isEmpty());

  // Outside a session's tree, server operations say so instead of reaching a server.
  const xnattest::Failure orphan = xnattest::FailureOf([&] { project.exists(); });
  EXPECT_EQ(orphan.name, QStringLiteral("zorbXnatException"));
}

} // namespace
