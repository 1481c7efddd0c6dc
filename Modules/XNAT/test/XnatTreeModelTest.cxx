// The workbench's XNAT tree model over a real session of the stand-in server: icons and drop
// flags per kind of object, drops of data nodes, the inverted search, the lookup of an object by
// a remote URL, and a failing fetch shown to the user.
#include "ForgetTheLastHttpCode.h"
#include "QorvaXnatTreeModel.h"

#include "QorvaHttpStatusCodeHandler.h"
#include "QorvaMimeTypes.h"
#include "orvaDataNode.h"
#include "orvaDialogRecorder.h"
#include "tarvicWatchdog.h"
#include "tarvicXnatTestServer.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatSession.h"

#include <QIcon>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

using orva::testing::ForgetTheLastHttpCode;
using tarvic::testing::DialogRecorder;
using tarvic::testing::XnatTestScope;

namespace
{

// Paths below the server's URL, each built from the one before, so their order here must stay:
// variables of one file are initialized from top to bottom. MR1 ends as
// "/data/archive/projects/P1/subjects/S01/experiments/S01_MR1".
const QString P1 = QStringLiteral("/data/archive/projects/P1");
const QString S01 = P1 + QStringLiteral("/subjects/S01");
const QString MR1 = S01 + QStringLiteral("/experiments/S01_MR1");

class XnatTreeModel : public ::testing::Test
{
protected:
  XnatTreeModel()
    : session(Profile())
  {
  }

  // Runs while `session` is being initialized, so it may read `scope`, declared earlier, but not
  // `session` or `model`, which do not exist yet.
  zorbXnatLoginProfile Profile() const
  {
    zorbXnatLoginProfile profile;
    profile.setServerUrl(QUrl(scope.Url()));
    profile.setUserName(XnatTestScope::User());
    profile.setPassword(XnatTestScope::Password());
    return profile;
  }

  /** The server row, its projects shown. */
  QModelIndex Server()
  {
    session.open();
    model.addDataModel(session.dataModel());
    // Row 0 is the server because nothing was added before it. Call this once per test, directly
    // or through Path: each call opens the session and adds its data model again.
    const QModelIndex server = model.index(0, 0);
    model.fetchMore(server);
    return server;
  }

  /** The row below `parent` that shows `text`, expanded. */
  QModelIndex Row(const QModelIndex & parent, const QString & text)
  {
    // rowCount sees fetched rows, so `parent` must have been expanded before. The row found is
    // expanded in turn, which is what lets calls be chained. Without a match the test is marked
    // failed but goes on with an invalid index, which as a parent means the top level.
    for (int row = 0; row < model.rowCount(parent); ++row)
    {
      const QModelIndex index = model.index(row, 0, parent);
      if (index.data().toString() == text)
      {
        model.fetchMore(index);
        return index;
      }
    }
    ADD_FAILURE() << "no row " << text.toStdString();
    return QModelIndex();
  }

  /** The first row below `parent`, expanded. */
  QModelIndex FirstChild(const QModelIndex & parent)
  {
    // Unlike Row, this reports nothing when there is no row; the caller has to check the index.
    const QModelIndex index = model.index(0, 0, parent);
    model.fetchMore(index);
    return index;
  }

  // Goes down from the server row by the texts shown, so { "Kidney study", "S01" } gives the
  // subject's row with its children fetched. It calls Server itself, so a test uses one or the
  // other.
  QModelIndex Path(const QStringList & texts)
  {
    QModelIndex index = Server();
    for (const QString & text : texts)
    {
      index = Row(index, text);
    }
    return index;
  }

  // The order of these members matters. The session's profile needs the URL of `scope`, and on
  // destruction, which runs in reverse, the model goes before the session whose data model it
  // shows, and the session before its server.
  tarvic::testing::Watchdog watchdog;
  XnatTestScope scope;
  zorbXnatSession session;
  QorvaXnatTreeModel model;
};

// QImage's comparison also compares size and format, so both sides are brought to ARGB32, and the
// expected picture must have the size the icon yields for 32 by 32.
QImage Picture(const QVariant & decoration)
{
  return decoration.value<QIcon>().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_F(XnatTreeModel, IconsAndDropTargetsByKind)
{
  const QModelIndex mr1 = Path({ "Kidney study", "S01", "S01_MR1" });
  const QModelIndex scans = Row(mr1, "Scans");
  const QModelIndex scan = FirstChild(scans);
  const QModelIndex scanResource = FirstChild(scan);
  const QModelIndex assessments = Row(mr1, "Assessments");
  // The icon does not decide the drop flag: "Scans" and "Resources" both show the folder, yet only
  // "Resources" takes drops.
  const struct
  {
    QModelIndex index;
    const char * icon; // empty: no icon
    bool dropTarget;
  } table[] = {
    { model.index(0, 0), "xnat-server", false },
    { model.index(0, 0, model.index(0, 0)), "xnat-project", false },
    { mr1.parent(), "xnat-subject", true },
    { mr1, "xnat-experiment", true },
    { scans, "xnat-folder", false },
    { scan, "xnat-scan", false },
    { scanResource, "xnat-resource", true },
    { FirstChild(scanResource), "xnat-file", false },
    { Row(mr1, "Resources"), "xnat-folder", true },
    { model.index(0, 0, assessments), "", false },
    { Row(mr1, "Reconstructions"), "", false },
  };
  for (const auto & row : table)
  {
    ASSERT_TRUE(row.index.isValid()) << row.icon;
    const QVariant decoration = model.data(row.index, Qt::DecorationRole);
    // An empty string starts with its terminating zero, so "" takes the branch without an icon.
    // There a null icon and an invalid variant both pass.
    if (*row.icon)
    {
      EXPECT_EQ(Picture(decoration),
                QImage(QStringLiteral(":/xnat-module/%1.png").arg(row.icon)).convertToFormat(QImage::Format_ARGB32))
        << row.icon;
    }
    else
    {
      EXPECT_TRUE(decoration.value<QIcon>().isNull()) << row.index.data().toString().toStdString();
    }
    const Qt::ItemFlags flags = model.flags(row.index);
    EXPECT_EQ(flags.testFlag(Qt::ItemIsDropEnabled), row.dropTarget) << row.index.data().toString().toStdString();
    EXPECT_TRUE(flags.testFlag(Qt::ItemIsSelectable) && flags.testFlag(Qt::ItemIsEnabled));
    EXPECT_FALSE(flags.testFlag(Qt::ItemIsDragEnabled));
  }
  // For the invalid index the variant itself must be invalid; a null icon inside a valid one would
  // fail here.
  EXPECT_FALSE(model.data(QModelIndex(), Qt::DecorationRole).isValid());
  // The base's roles stay; a server's text that looks like markup shows as text in the tool tip.
  EXPECT_EQ(model.data(mr1, Qt::UserRole).value<zorbXnatObject *>(), model.xnatObject(mr1));
  // Text without tags must come back unescaped: a plain text tool tip would show "&amp;"
  // literally.
  model.xnatObject(mr1)->setDescription("T1 & T2");
  EXPECT_EQ(model.data(mr1, Qt::ToolTipRole).toString(), "T1 & T2");
  // Qt would render this as rich text, and so might load the picture. With < and > escaped inside
  // a paragraph of the model's own, the user reads the tag instead.
  model.xnatObject(mr1)->setDescription("<img src='http://example.org/x.png'>");
  EXPECT_EQ(model.data(mr1, Qt::ToolTipRole).toString(),
            "<p style='white-space:pre'>&lt;img src='http://example.org/x.png'&gt;</p>");
}

TEST_F(XnatTreeModel, DropsOfDataNodesGoToTheRowDroppedOn)
{
  const QModelIndex subject = Path({ "Kidney study", "S01" });
  struct Drop
  {
    QList<orva::DataNode *> nodes;
    zorbXnatObject * target;
    QModelIndex index;
  };
  // The slot holds this local by reference while the model outlives the test body, so nothing may
  // be dropped after the body ends.
  QList<Drop> dropped;
  QObject::connect(&model, &QorvaXnatTreeModel::ResourceDropped,
                   [&](const QList<orva::DataNode *> & nodes, zorbXnatObject * target, const QModelIndex & index) {
                     dropped << Drop{ nodes, target, index };
                   });
  // The mime data is made from raw pointers; these two smart pointers keep the nodes alive until
  // the last comparison.
  orva::DataNode::Pointer first = orva::DataNode::New();
  orva::DataNode::Pointer second = orva::DataNode::New();
  QMimeData nodes;
  nodes.setData(QorvaMimeTypes::DataNodePtrs,
                QorvaMimeTypes::FromDataNodePtrList({ first.GetPointer(), second.GetPointer() }));
  EXPECT_TRUE(model.mimeTypes().contains(QorvaMimeTypes::DataNodePtrs)); // a view lets the drag in
  EXPECT_TRUE(model.canDropMimeData(&nodes, Qt::CopyAction, -1, -1, subject));
  EXPECT_EQ(model.supportedDropActions(), Qt::CopyAction);

  // Row 3, column 0 is a place among the subject's children, whereas -1, -1 means on the row
  // itself. Either way the target is the parent index, here the subject.
  EXPECT_TRUE(model.dropMimeData(&nodes, Qt::CopyAction, 3, 0, subject));
  ASSERT_EQ(dropped.count(), 1);
  EXPECT_EQ(dropped[0].nodes, (QList<orva::DataNode *>{ first.GetPointer(), second.GetPointer() }));
  EXPECT_EQ(dropped[0].target, model.xnatObject(subject));
  EXPECT_EQ(dropped[0].index, subject);

  // An ignored drop counts as handled but is not announced, and foreign mime data is refused. The
  // count, still 1 at the end, covers both.
  EXPECT_TRUE(model.dropMimeData(&nodes, Qt::IgnoreAction, -1, -1, subject));
  QMimeData text;
  text.setText(QStringLiteral("S01"));
  EXPECT_FALSE(model.dropMimeData(&text, Qt::CopyAction, -1, -1, subject));
  EXPECT_EQ(dropped.count(), 1);
}

TEST_F(XnatTreeModel, MatchReturnsTheRowsThatDoNotMatch)
{
  // The model is still empty, so the start index is invalid and even the inverted search returns
  // nothing.
  EXPECT_TRUE(model.match(model.index(0, 0), Qt::DisplayRole, "x", -1, Qt::MatchContains | Qt::MatchRecursive).isEmpty());

  const QModelIndex server = Server();
  const QModelIndex kidney = Row(server, "Kidney study"); // its subjects fetched; "Empty project" not
  auto texts = [](const QModelIndexList & indexes) {
    QStringList result;
    for (const QModelIndex & index : indexes)
    {
      result << index.data().toString();
    }
    return result;
  };
  // The search runs over the siblings from the start row on, here the two projects; -1 asks for
  // all hits. "KIDNEY" matches "Kidney study" when case is ignored, which leaves "Empty project".
  const QModelIndex first = model.index(0, 0, server);
  EXPECT_EQ(texts(model.match(first, Qt::DisplayRole, "KIDNEY", -1, Qt::MatchContains)), QStringList{ "Empty project" });
  EXPECT_EQ(texts(model.match(first, Qt::DisplayRole, "Kidney", -1, Qt::MatchContains | Qt::MatchCaseSensitive)),
            QStringList{ "Empty project" });
  // With case respected, "kidney" is not in "Kidney study", so neither project matches and both
  // are returned.
  EXPECT_EQ(texts(model.match(first, Qt::DisplayRole, "kidney", -1, Qt::MatchContains | Qt::MatchCaseSensitive)),
            (QStringList{ "Kidney study", "Empty project" }));
  EXPECT_EQ(texts(model.match(first, Qt::DisplayRole, "Empty project", -1, Qt::MatchExactly)),
            QStringList{ "Kidney study" });
  EXPECT_EQ(texts(model.match(first, Qt::DisplayRole, "*study", -1, Qt::MatchWildcard)), QStringList{ "Empty project" });
  EXPECT_EQ(texts(model.match(first, Qt::DisplayRole, "Emp", -1, Qt::MatchStartsWith)), QStringList{ "Kidney study" });
  // Recursion walks the rows fetched so far: the subjects of the kidney study, and its resources.
  EXPECT_EQ(texts(model.match(model.index(0, 0), Qt::DisplayRole, "S0", -1, Qt::MatchContains | Qt::MatchRecursive)),
            (QStringList{ model.index(0, 0).data().toString(), "Kidney study", "Resources", "Empty project" }));
  // A row comes before its children, and the limit counts returned rows: "Kidney study" is the
  // first and "S01" the second, so the walk ends before "Resources" and "Empty project".
  EXPECT_EQ(texts(model.match(first, Qt::DisplayRole, "S02", 2, Qt::MatchContains | Qt::MatchRecursive)),
            (QStringList{ "Kidney study", "S01" }));
  // Wrapping starts at the start row and comes round to the rows before it.
  EXPECT_EQ(texts(model.match(model.index(1, 0, server), Qt::DisplayRole, "zzz", -1, Qt::MatchContains | Qt::MatchWrap)),
            (QStringList{ "Empty project", "Kidney study" }));
  EXPECT_TRUE(kidney.isValid());
}

TEST_F(XnatTreeModel, ObjectsFoundByRemoteUrl)
{
  EXPECT_EQ(model.GetXnatObjectFromUrl(scope.Url() + S01), nullptr); // no server row
  Server();
  const QString server = scope.Url();

  // Server fetched no more than the projects, so the lookup has to reach the deeper levels itself.
  // The file part of the URL is not followed: the answer is the subject's "Resources" folder.
  zorbXnatObject * found = model.GetXnatObjectFromUrl(server + S01 + "/files/notes.txt");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name(), "Resources");
  EXPECT_EQ(found->parent()->name(), "S01");

  // For a file of a scan the answer is the scan, not its DICOM resource. Its parent is the scans
  // folder, hence two steps up to the experiment.
  found = model.GetXnatObjectFromUrl(server + MR1 + "/scans/2/resources/DICOM/files/a.dcm");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id(), "2");
  EXPECT_EQ(found->parent()->parent()->name(), "S01_MR1");

  // The resource's own name is dropped: ".../resources/segmentation" gives the folder
  // ".../resources".
  found = model.GetXnatObjectFromUrl(server + MR1 + "/resources/segmentation");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->resourceUri(), MR1 + "/resources");

  found = model.GetXnatObjectFromUrl(server + "/data/archive/projects/P2/resources/x");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->parent()->id(), "P2");
}

TEST_F(XnatTreeModel, AFailingFetchIsShownThenReported)
{
  // Server is not used here because it would fetch the projects before the failure is set up.
  session.open();
  model.addDataModel(session.dataModel());
  const QModelIndex server = model.index(0, 0);
  ForgetTheLastHttpCode();
  // The rule holds for one request, so the first listing of projects fails and the one at the end
  // of the test succeeds.
  scope.SetRules({ QJsonObject{ { "path", "projects$" }, { "status", 500 }, { "times", 1 } } });

  DialogRecorder dialogs;
  // Stays -1 if no error is reported. The slot below stores how many boxes had been shown by then,
  // so 1 proves that the box came before the signal.
  int boxesWhenReported = -1;
  QList<bool> waiting;
  QObject::connect(&model, &QorvaXnatTreeModel::WaitingChanged, [&](bool value) { waiting << value; });
  QSignalSpy errors(&model, &QorvaXnatTreeModel::Error);
  QObject::connect(&model, &QorvaXnatTreeModel::Error, [&] { boxesWhenReported = dialogs.Dialogs().size(); });
  model.fetchMore(server);

  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors[0][0].toModelIndex(), server);
  // The reply's status, with what failed.
  const QString failed = "Listing of " + scope.Url() + " failed! Internal Server Error (HTTP 500)";
  EXPECT_EQ(errors[0][1].toString(), failed);
  EXPECT_EQ(dialogs.Titles(), QStringList{ "HTTP ERROR" });
  // value(0) gives an empty entry if no box was recorded, so the test fails here instead of
  // reading past the end.
  EXPECT_EQ(dialogs.Dialogs().value(0).text,
            "An Http Error occured with error code 500 and server message: Internal Server Error");
  EXPECT_EQ(boxesWhenReported, 1);
  EXPECT_EQ(model.rowCount(server), 0);
  // Waiting must end after a failure too, or the model would stay busy.
  EXPECT_EQ(waiting, (QList<bool>{ true, false }));
  EXPECT_FALSE(model.IsWaiting());

  // Views ask again each time they lay out: the failed row is left alone, so one failure makes
  // one box.
  EXPECT_FALSE(model.canFetchMore(server));
  // A caller that skips canFetchMore must not cause a second request or box either.
  model.fetchMore(server);
  EXPECT_EQ(dialogs.Dialogs().size(), 1);

  // Opened anew, the row is asked for again and shows the projects.
  model.ForgetFailedFetch(server);
  model.fetchMore(server);
  // Still the one error from before; the two rows are "Kidney study" and "Empty project".
  EXPECT_EQ(errors.count(), 1);
  EXPECT_EQ(model.rowCount(server), 2);
}

} // namespace
