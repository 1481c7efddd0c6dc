// The tree and list models over a session's object tree against the stand-in server: lazy
// expansion, the roles, rows added by callers, and refresh; Qt's model tester walks both.
#include "XnatSessionFixture.h"
#include "zorbXnatAuthenticationException.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatExperiment.h"
#include "zorbXnatListModel.h"
#include "zorbXnatProject.h"
#include "zorbXnatSubject.h"
#include "zorbXnatTreeModel.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>

using xnattest::Child;

// Readable failure messages.
inline void PrintTo(const QString & text, std::ostream * out)
{
  *out << '"' << text.toStdString() << '"';
}

namespace
{

using Tester = QAbstractItemModelTester;

class XnatItemModels : public xnattest::XnatSessionTest
{
protected:
  /** The display texts of the rows below `parent`. */
  QStringList Rows(const QModelIndex & parent) const
  {
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row)
    {
      rows << model.index(row, 0, parent).data().toString();
    }
    return rows;
  }

  /** The row below `parent` that shows `text`, expanded. */
  QModelIndex Expanded(const QModelIndex & parent, const QString & text)
  {
    const QModelIndexList hits = model.match(model.index(0, 0, parent), Qt::DisplayRole, text, 1, Qt::MatchExactly);
    if (hits.isEmpty())
    {
      ADD_FAILURE() << "no row " << text.toStdString();
      return QModelIndex();
    }
    model.fetchMore(hits.first());
    return hits.first();
  }

  /** The data model's row, expanded (the projects shown). */
  QModelIndex Server()
  {
    model.addDataModel(session.dataModel());
    const QModelIndex server = model.index(0, 0);
    model.fetchMore(server);
    return server;
  }

  zorbXnatTreeModel model;
};

TEST_F(XnatItemModels, TheModelTesterWalksAndRefreshesTheWholeArchive)
{
  Open();
  // The tester expands every row it meets, so the whole archive is fetched through the model.
  Tester tester(&model, Tester::FailureReportingMode::Fatal);
  const QModelIndex server = Server();
  const QModelIndex project = model.index(0, 0, server);
  ASSERT_EQ(Rows(project), (QStringList{ "S01", "S02", "S03", "Resources" }));
  EXPECT_EQ(Rows(model.index(0, 0, project)), (QStringList{ "S01_MR1", "S01_CT1", "S01_VARS", "Resources" }));
  session.httpSync(session.httpPut(xnattest::P1 + QStringLiteral("/subjects/S04"),
                                   { { QStringLiteral("xsiType"), QStringLiteral("xnat:subjectData") } }));
  model.refresh(server);
  EXPECT_EQ(Rows(project), (QStringList{ "S01", "S02", "S03", "Resources", "S04" }));
  model.removeDataModel(session.dataModel());
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(XnatItemModels, ARowFetchesItsChildrenOnceWhenExpanded)
{
  Open();
  const QModelIndex project = model.index(0, 0, Server());
  ASSERT_EQ(project.data().toString(), QStringLiteral("Kidney study"));
  EXPECT_TRUE(model.hasChildren(project));
  EXPECT_TRUE(model.canFetchMore(project));
  EXPECT_EQ(model.rowCount(project), 0);

  scope.ClearRequestLog();
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  model.fetchMore(project);
  ASSERT_EQ(inserted.size(), 1); // all children in one insertion
  EXPECT_EQ(inserted.at(0).at(0).value<QModelIndex>(), project);
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
  EXPECT_EQ(inserted.at(0).at(2).toInt(), 3);
  EXPECT_EQ(Rows(project), (QStringList{ "S01", "S02", "S03", "Resources" }));
  EXPECT_EQ(Requests(), QStringList{ "GET " + xnattest::P1 + "/subjects" });

  // Asking again sends nothing.
  EXPECT_FALSE(model.canFetchMore(project));
  model.fetchMore(project);
  EXPECT_EQ(scope.RequestLog().size(), 1);

  // Taking the rows away leaves the objects: expanding again shows them without a request.
  EXPECT_FALSE(model.removeAllRows(QModelIndex()));
  EXPECT_TRUE(model.removeAllRows(project));
  EXPECT_EQ(model.rowCount(project), 0);
  EXPECT_FALSE(model.removeAllRows(project));
  model.fetchMore(project);
  EXPECT_EQ(Rows(project), (QStringList{ "S01", "S02", "S03", "Resources" }));
  EXPECT_EQ(scope.RequestLog().size(), 1);

  // An object fetched and found empty loses its expander but stays fetchable.
  const QModelIndex resources = Expanded(Expanded(project, QStringLiteral("S03")), QStringLiteral("Resources"));
  EXPECT_FALSE(model.hasChildren(resources));
  EXPECT_EQ(model.rowCount(resources), 0);
  EXPECT_TRUE(model.canFetchMore(resources));
}

TEST_F(XnatItemModels, EachRowAnswersItsRoles)
{
  Open();
  const QModelIndex server = Server();
  const QModelIndex project = Expanded(server, QStringLiteral("Kidney study"));
  const QModelIndex subject = model.index(0, 0, project);
  zorbXnatObject * object = model.xnatObject(subject);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->name(), QStringLiteral("S01"));

  EXPECT_EQ(model.data(subject, Qt::TextAlignmentRole), QVariant(33));
  EXPECT_EQ(model.data(subject, Qt::DisplayRole), QVariant(QStringLiteral("S01")));
  EXPECT_EQ(model.data(subject, Qt::ToolTipRole), QVariant(object->description()));
  const QVariant pointer = model.data(subject, Qt::UserRole);
  EXPECT_EQ(QByteArray(pointer.typeName()), QByteArray("zorbXnatObject*"));
  EXPECT_EQ(pointer.value<zorbXnatObject *>(), object);
  EXPECT_FALSE(model.data(subject, Qt::DecorationRole).isValid());
  EXPECT_FALSE(model.data(QModelIndex(), Qt::DisplayRole).isValid());
  EXPECT_EQ(model.xnatObject(QModelIndex()), nullptr);
  EXPECT_EQ(model.columnCount(project), 1);
  model.downloadFile(QModelIndex(), QStringLiteral("nowhere")); // nothing happens

  // A project without a name shows its label; a caller's new object joins the expanded row as
  // one new last row.
  auto unnamed = Child<zorbXnatProject>(session.dataModel(), QStringLiteral("P3"));
  unnamed->setProperty(zorbXnatObject::LABEL, QStringLiteral("Label only"));
  const int rows = model.rowCount(server);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  model.addChildNode(server, unnamed);
  ASSERT_EQ(inserted.size(), 1);
  EXPECT_EQ(inserted.at(0).at(1).toInt(), rows);
  EXPECT_EQ(inserted.at(0).at(2).toInt(), rows);
  EXPECT_EQ(model.index(rows, 0, server).data().toString(), QStringLiteral("Label only"));

  // A row not expanded yet gets no row of its own: expanding it shows the new object with the others.
  const QModelIndex closed = model.index(1, 0, project);
  model.addChildNode(closed, new zorbXnatExperiment(model.xnatObject(closed)));
  EXPECT_EQ(inserted.size(), 1);
  EXPECT_TRUE(model.canFetchMore(closed));
}

TEST_F(XnatItemModels, RefreshDropsRowsGoneFromTheServerAndAppendsNewOnes)
{
  Open();
  const QModelIndex project = Expanded(Server(), QStringLiteral("Kidney study"));
  const QModelIndex subject = Expanded(project, QStringLiteral("S01"));
  ASSERT_EQ(Rows(subject), (QStringList{ "S01_MR1", "S01_CT1", "S01_VARS", "Resources" }));
  // Expanded rows below are refreshed too; a row never expanded sends nothing.
  Expanded(subject, QStringLiteral("S01_MR1"));

  // Meanwhile on the server: one experiment is deleted, another created.
  {
    zorbXnatProject detached;
    detached.setId(QStringLiteral("P1"));
    session.remove(
      Child<zorbXnatExperiment>(Child<zorbXnatSubject>(&detached, QStringLiteral("S01")), QStringLiteral("S01_CT1")));
  }
  session.httpSync(session.httpPut(xnattest::S01 + QStringLiteral("/experiments/S01_NEW"),
                                   { { QStringLiteral("xsiType"), QStringLiteral("xnat:mrSessionData") } }));
  scope.ClearRequestLog();

  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  model.refresh(subject);
  EXPECT_EQ(Rows(subject), (QStringList{ "S01_MR1", "S01_VARS", "Resources", "S01_NEW" }));
  ASSERT_EQ(removed.size(), 1);
  EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
  // Each row stands for the object its parent now lists, with what the new listing says of it.
  const QList<zorbXnatObject *> listed = model.xnatObject(subject)->children();
  for (int row = 0; row < model.rowCount(subject); ++row)
  {
    EXPECT_TRUE(listed.contains(model.xnatObject(model.index(row, 0, subject)))) << row;
  }

  // Two experiment listings for the subject, the existence check of the one row not listed again,
  // and the three folder listings of the expanded experiment; nothing for rows never expanded.
  const QString mr1 = xnattest::MR1;
  EXPECT_EQ(Requests(), (QStringList{ "GET " + xnattest::S01 + "/experiments", "GET " + xnattest::S01 + "/experiments",
                                      "GET " + xnattest::S01 + "/experiments/S01_CT1", "GET " + mr1 + "/scans",
                                      "GET " + mr1 + "/reconstructions", "GET " + mr1 + "/assessors" }));

  // A row never expanded is refreshed without a request.
  const QModelIndex other = model.index(1, 0, project);
  scope.ClearRequestLog();
  model.refresh(other);
  EXPECT_TRUE(scope.RequestLog().isEmpty());
}

TEST_F(XnatItemModels, ADataModelRemovedWhileAFetchWaitsShowsNothingAndGoesOnceTheFetchHasEnded)
{
  Open();
  const QModelIndex server = Server();
  const QModelIndex project = model.index(0, 0, server);
  // As the browser does: the rows go when the session says it closes, which it does itself when
  // the server no longer accepts it, while the fetch that met the refusal waits.
  QObject::connect(&session, &zorbXnatSession::sessionAboutToBeClosed, [&] { model.removeDataModel(session.dataModel()); });
  scope.ExpireSessions();
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  EXPECT_THROW(model.fetchMore(project), zorbXnatAuthenticationException);
  EXPECT_FALSE(session.isOpen());
  // The rows a view may still be walking stand, and show nothing of the objects that went.
  EXPECT_EQ(removed.size(), 0);
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.rowCount(project), 0);
  EXPECT_FALSE(model.hasChildren(project) || model.canFetchMore(project));
  EXPECT_EQ(model.xnatObject(project), nullptr);
  EXPECT_FALSE(project.data().isValid());
  QCoreApplication::processEvents();
  EXPECT_EQ(removed.size(), 1);
  EXPECT_EQ(model.rowCount(), 0);
}

TEST(XnatLargeListings, AProjectOfThousandsOfSubjectsShowsEachOnceInListingOrder)
{
  // The bulk archive's project of 5,000 subjects: a listing that is read, made into objects,
  // placed and shown in the background, with or without the length of its body.
  xnattest::Watchdog watchdog;
  tarvic::testing::XnatTestScope scope(QStringLiteral("bulk"));
  for (const bool chunked : { false, true })
  {
    scope.SetRules(chunked ? QJsonArray{ QJsonObject{ { "path", "/projects/BULK/subjects$" }, { "chunked", true } } }
                           : QJsonArray());
    zorbXnatSession session(xnattest::ProfileFor(scope));
    session.open();
    zorbXnatTreeModel model;
    model.addDataModel(session.dataModel());
    const QModelIndex server = model.index(0, 0);
    model.fetchMore(server);
    const QModelIndexList hits = model.match(model.index(0, 0, server), Qt::DisplayRole,
                                             QStringLiteral("Five thousand subjects"), 1, Qt::MatchExactly);
    ASSERT_EQ(hits.size(), 1);
    const QModelIndex project = hits.first();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.fetchMore(project);

    ASSERT_EQ(model.rowCount(project), 5001) << "chunked " << chunked;
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 5000);
    zorbXnatObject * projectObject = model.xnatObject(project);
    QSet<zorbXnatObject *> distinct;
    for (int row = 0; row < 5000; ++row)
    {
      const QModelIndex index = model.index(row, 0, project);
      const QString label = QStringLiteral("S%1").arg(row + 1, 5, 10, QLatin1Char('0'));
      zorbXnatObject * subject = model.xnatObject(index);
      if (index.data().toString() != label || subject->id() != label || subject->parent() != projectObject)
      {
        ADD_FAILURE() << "row " << row << ": " << index.data().toString().toStdString();
        break;
      }
      distinct.insert(subject);
    }
    EXPECT_EQ(distinct.size(), 5000);
    EXPECT_EQ(model.index(5000, 0, project).data().toString(), QStringLiteral("Resources"));
    const QString listed = model.index(41, 0, project).data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(listed.startsWith(QStringLiteral("ID\t::\tXNAT_S00042\nURI\t::\t/data/subjects/XNAT_S00042\n")));
    EXPECT_TRUE(listed.contains(QStringLiteral("\ngender\t::\tmale\n")));

    // Listed again, every subject takes the place of its own row.
    model.refresh(project);
    EXPECT_EQ(model.rowCount(project), 5001);
    EXPECT_EQ(projectObject->children().size(), 5001);
    EXPECT_EQ(projectObject->children().at(4999)->id(), QStringLiteral("S05000"));
    model.removeDataModel(session.dataModel());
  }
}

TEST_F(XnatItemModels, TheListModelShowsTheChildrenOfItsRoot)
{
  Open();
  zorbXnatListModel list;
  Tester listTester(&list, Tester::FailureReportingMode::Fatal);
  EXPECT_EQ(list.rowCount(), 0);
  EXPECT_EQ(list.headerData(0, Qt::Horizontal), QVariant(QStringLiteral("Unavailable")));
  EXPECT_FALSE(list.data(list.index(0), Qt::DisplayRole).isValid());

  auto project = Child<zorbXnatProject>(session.dataModel(), QStringLiteral("P1"));
  project->fetch();
  list.setRootObject(project);
  EXPECT_EQ(list.rootObject(), project);
  EXPECT_EQ(list.headerData(0, Qt::Vertical), QVariant(QStringLiteral("Subjects")));
  EXPECT_FALSE(list.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
  ASSERT_EQ(list.rowCount(), 4);
  EXPECT_EQ(list.index(3).data().toString(), QStringLiteral("Resources"));
  EXPECT_EQ(list.index(0).data(Qt::UserRole).value<zorbXnatObject *>(), project->children().first());
  EXPECT_FALSE(list.index(0).data(Qt::ToolTipRole).isValid());
}

} // namespace
