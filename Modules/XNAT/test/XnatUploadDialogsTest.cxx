// The two dialogs of uploads: where a node goes on the stand-in server (a resource of the node's
// resource folder, listed or newly named, or a resource row of the archive's tree) and which node
// of a data storage goes. With TARVIC_SCREENSHOT_DIR set (and Xvfb), pictures of both dialogs are
// saved there.
#include "QorvaSelectXnatUploadDestinationDialog.h"
#include "QorvaXnatUploadFromDataStorageDialog.h"

#include "orvaDialogRecorder.h"
#include "orvaScreenshotTesting.h"
#include "orvaStandaloneDataStorage.h"
#include "tarvicWatchdog.h"
#include "tarvicXnatTestServer.h"
#include "zorbXnatException.h"
#include "zorbXnatResource.h"
#include "zorbXnatSession.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

using tarvic::testing::DialogRecorder;
using tarvic::testing::XnatTestScope;

namespace
{

const QString ExperimentMR1 = QStringLiteral("/data/archive/projects/P1/subjects/S01/experiments/S01_MR1");
const QString CreateNew = QStringLiteral("Create new resource folder...");

template <class T>
T * Child(const QWidget & dialog, const char * name)
{
  auto * child = dialog.findChild<T *>(QString::fromLatin1(name));
  EXPECT_TRUE(child) << name;
  return child;
}

/** Shows the dialog and saves its picture, when pictures are asked for. */
void Screenshot(QDialog & dialog, const QString & name)
{
  if (qEnvironmentVariableIsEmpty("TARVIC_SCREENSHOT_DIR"))
  {
    return;
  }
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  tarvic::testing::SaveScreenshot(&dialog, name);
}

class XnatUploadDestination : public ::testing::Test
{
protected:
  XnatUploadDestination()
    : session(Profile())
  {
    session.open();
  }

  zorbXnatLoginProfile Profile() const
  {
    zorbXnatLoginProfile profile;
    profile.setServerUrl(QUrl(scope.Url()));
    profile.setUserName(XnatTestScope::User());
    profile.setPassword(XnatTestScope::Password());
    return profile;
  }

  void Make(const QStringList & names)
  {
    dialog = std::make_unique<QorvaSelectXnatUploadDestinationDialog>(&session, names);
  }

  QPushButton * Upload() const { return Child<QPushButton>(*dialog, "pbUpload"); }
  QComboBox * Combo() const { return Child<QComboBox>(*dialog, "cbSelectResources"); }
  QLineEdit * NameEdit() const { return Child<QLineEdit>(*dialog, "leResourceName"); }
  QTreeView * Tree() const { return Child<QTreeView>(*dialog, "treeView"); }

  /** Which of combo box, line edit and tree would show with the dialog. */
  std::vector<bool> Shown() const
  {
    return { Combo()->isVisibleTo(dialog.get()), NameEdit()->isVisibleTo(dialog.get()), Tree()->isVisibleTo(dialog.get()) };
  }

  void Type(const QString & text)
  {
    NameEdit()->clear();
    QTest::keyClicks(NameEdit(), text);
  }

  /** The tree's row below `parent` that shows `text`, expanded. */
  QModelIndex Row(const QModelIndex & parent, const QString & text)
  {
    QAbstractItemModel * model = Tree()->model();
    model->fetchMore(parent);
    Tree()->expand(parent);
    for (int row = 0; row < model->rowCount(parent); ++row)
    {
      const QModelIndex index = model->index(row, 0, parent);
      if (index.data().toString() == text)
      {
        return index;
      }
    }
    ADD_FAILURE() << "no row " << text.toStdString();
    return QModelIndex();
  }

  QModelIndex Path(const QStringList & texts)
  {
    QModelIndex index = Tree()->model()->index(0, 0);
    for (const QString & text : texts)
    {
      index = Row(index, text);
    }
    return index;
  }

  void Click(const QModelIndex & index)
  {
    Tree()->scrollTo(index);
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, Tree()->visualRect(index).center());
  }

  QStringList Puts() const
  {
    QStringList puts;
    for (const auto & request : scope.RequestLog())
    {
      if (request.method != "GET" && request.method != "HEAD")
      {
        puts << request.method + " " + request.path;
      }
    }
    return puts;
  }

  tarvic::testing::Watchdog watchdog;
  XnatTestScope scope;
  zorbXnatSession session;
  std::unique_ptr<QorvaSelectXnatUploadDestinationDialog> dialog;
};

TEST_F(XnatUploadDestination, TheFormAndItsTexts)
{
  Make({ "segmentation" });
  EXPECT_EQ(dialog->windowTitle(), "Dialog");
  EXPECT_EQ(Child<QRadioButton>(*dialog, "rbSelectResource")->text(), "Select existing resource folder");
  EXPECT_EQ(Child<QRadioButton>(*dialog, "rbSelectFromTreeView")->text(), "Select from Treebrowser");
  EXPECT_EQ(Child<QPushButton>(*dialog, "pbCancel")->text(), "Cancel");
  EXPECT_EQ(Upload()->text(), "Upload");
  EXPECT_TRUE(Tree()->isHeaderHidden());
  auto * group = Child<QRadioButton>(*dialog, "rbSelectResource")->group();
  ASSERT_TRUE(group);
  EXPECT_EQ(group->objectName(), "buttonGroup");
  EXPECT_TRUE(group->exclusive());
  EXPECT_EQ(Tree()->model()->rowCount(), 1); // the session's data model

  // "Upload" accepts, "Cancel" rejects; exec goes the workbench's road of modal dialogs.
  QTest::mouseClick(Upload(), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  QTest::mouseClick(Child<QPushButton>(*dialog, "pbCancel"), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  DialogRecorder dialogs;
  dialogs.Answer([](QDialog &) { return int(QDialog::Accepted); });
  EXPECT_EQ(dialog->exec(), QDialog::Accepted);
  ASSERT_EQ(dialogs.Dialogs().size(), 1);
  EXPECT_EQ(dialogs.Dialogs()[0].className, "QorvaSelectXnatUploadDestinationDialog");
}

TEST_F(XnatUploadDestination, WithoutNamesOnlyAResourceRowOfTheTreeCanBeChosen)
{
  Make({});
  EXPECT_TRUE(Child<QRadioButton>(*dialog, "rbSelectFromTreeView")->isChecked());
  EXPECT_FALSE(Child<QRadioButton>(*dialog, "rbSelectResource")->isEnabled());
  EXPECT_EQ(Shown(), (std::vector<bool>{ false, false, true }));
  EXPECT_FALSE(Upload()->isEnabled());
  EXPECT_EQ(dialog->GetUploadDestination(), nullptr); // no current row

  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  const QModelIndex subject = Path({ "Kidney study", "S01" });
  const QModelIndex resources = Row(Row(subject, "S01_MR1"), "Resources");
  const QModelIndex segmentation = Row(resources, "segmentation");
  Click(subject);
  EXPECT_FALSE(Upload()->isEnabled());
  Click(segmentation);
  EXPECT_TRUE(Upload()->isEnabled());
  Screenshot(*dialog, "XnatUploadDestinationTree");
  zorbXnatObject * chosen = dialog->GetUploadDestination();
  ASSERT_TRUE(dynamic_cast<zorbXnatResource *>(chosen));
  EXPECT_EQ(chosen->resourceUri(), ExperimentMR1 + "/resources/segmentation");

  // Moving the current row with the keys moves "Upload" with it: the folder above is no resource.
  QTest::keyClick(Tree(), Qt::Key_Up);
  EXPECT_EQ(Tree()->currentIndex(), resources);
  EXPECT_FALSE(Upload()->isEnabled());
  QTest::keyClick(Tree(), Qt::Key_Down);
  EXPECT_TRUE(Upload()->isEnabled());
  EXPECT_TRUE(Puts().isEmpty());
}

TEST_F(XnatUploadDestination, ListedNamesOrANewName)
{
  Make({ "segmentation", "notes" });
  QComboBox * combo = Combo();
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), "segmentation");
  EXPECT_EQ(combo->itemText(1), "notes");
  EXPECT_EQ(combo->itemText(2), CreateNew);
  EXPECT_TRUE(combo->itemIcon(0).isNull());
  EXPECT_FALSE(combo->itemData(0).isValid());
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_TRUE(Upload()->isEnabled());
  EXPECT_EQ(Shown(), (std::vector<bool>{ true, false, false }));

  combo->setCurrentIndex(2);
  EXPECT_FALSE(Upload()->isEnabled());
  EXPECT_EQ(Shown(), (std::vector<bool>{ true, true, false }));
  Type("Seg2");
  EXPECT_TRUE(Upload()->isEnabled());
  EXPECT_TRUE(NameEdit()->toolTip().isEmpty());
  Screenshot(*dialog, "XnatUploadDestinationList");
  NameEdit()->clear();
  EXPECT_FALSE(Upload()->isEnabled());

  // A typed name becomes one step of a server path: it must be a plain name, and the line edit's
  // tool tip says why one is not (names set as a paste would set them: a typed tab moves on).
  for (const char * name : { ".", "..", "a/b", "a\\b", "c:", "tab\there" })
  {
    NameEdit()->setText(QString::fromLatin1(name));
    EXPECT_FALSE(Upload()->isEnabled()) << name;
    EXPECT_TRUE(NameEdit()->toolTip().contains("cannot be the name of a resource folder")) << name;
  }
  // Return in the line edit presses "Upload" (never "Cancel"), and only while it is enabled.
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  dialog->setResult(-1);
  QTest::keyClick(NameEdit(), Qt::Key_Return);
  EXPECT_EQ(dialog->result(), -1);
  Type("Seg 2 (final)");
  EXPECT_TRUE(Upload()->isEnabled());
  EXPECT_TRUE(NameEdit()->toolTip().isEmpty());
  QTest::keyClick(NameEdit(), Qt::Key_Return);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);

  combo->setCurrentIndex(1);
  EXPECT_TRUE(Upload()->isEnabled());
  EXPECT_EQ(Shown(), (std::vector<bool>{ true, false, false }));
}

TEST_F(XnatUploadDestination, TheRadioButtonsSwitchBetweenListAndTree)
{
  Make({ "segmentation", "notes" });
  auto * list = Child<QRadioButton>(*dialog, "rbSelectResource");
  auto * tree = Child<QRadioButton>(*dialog, "rbSelectFromTreeView");
  for (int round = 0; round < 2; ++round)
  {
    // The first round leaves the list on its first item, the second on another one.
    Combo()->setCurrentIndex(round == 0 ? 0 : 2);
    QTest::mouseClick(tree, Qt::LeftButton);
    EXPECT_EQ(Shown(), (std::vector<bool>{ false, false, true })) << round;
    EXPECT_FALSE(Upload()->isEnabled()) << round;

    // Back on the list its first name is chosen again, and "Upload" with it.
    QTest::mouseClick(list, Qt::LeftButton);
    EXPECT_EQ(Shown(), (std::vector<bool>{ true, false, false })) << round;
    EXPECT_EQ(Combo()->currentIndex(), 0) << round;
    EXPECT_TRUE(Upload()->isEnabled()) << round;
  }
}

struct DestinationCase
{
  const char * folder;      // the resource folder URL below the server
  const char * name;        // the resource name chosen
  const char * destination; // the path of the resource returned, empty for none
  bool created;             // whether it was created on the server
};

TEST_F(XnatUploadDestination, TheDestinationOfAListedOrNewName)
{
  const DestinationCase cases[] = {
    { "/experiments/S01_MR1/resources/", "segmentation", "/experiments/S01_MR1/resources/segmentation", false },
    { "/experiments/S01_MR1/scans/2/resources/", "DICOM", "/experiments/S01_MR1/scans/2/resources/DICOM", false },
    { "/experiments/S01_MR1/resources/", "Seg2", "/experiments/S01_MR1/resources/Seg2", true },
    { "/resources/", "new notes", "/resources/new%20notes", true },
  };
  const QString subject = QStringLiteral("/data/archive/projects/P1/subjects/S01");
  for (const DestinationCase & test : cases)
  {
    Make({ "segmentation", "notes" });
    if (QString::fromLatin1(test.name) != "segmentation")
    {
      Combo()->setCurrentIndex(2);
      Type(QString::fromLatin1(test.name));
    }
    dialog->SetXnatResourceFolderUrl(scope.Url() + subject + test.folder);
    scope.ClearRequestLog();
    zorbXnatObject * resource = dialog->GetUploadDestination();
    ASSERT_TRUE(dynamic_cast<zorbXnatResource *>(resource)) << test.name;
    EXPECT_EQ(resource->name(), test.name);
    EXPECT_EQ(resource->resourceUri(), subject + test.destination);
    EXPECT_TRUE(resource->parent()->children().contains(resource));
    const QStringList expected = test.created ? QStringList{ "PUT " + subject + QUrl::fromPercentEncoding(test.destination) }
                                              : QStringList();
    EXPECT_EQ(Puts(), expected) << test.name;
    EXPECT_TRUE(resource->exists()) << test.name;
  }
}

TEST_F(XnatUploadDestination, NoDestinationForAFolderOutsideTheArchiveOrARefusedName)
{
  Make({ "segmentation" });
  dialog->SetXnatResourceFolderUrl(scope.Url() + "/data/archive/projects/NOPE/resources/");
  EXPECT_EQ(dialog->GetUploadDestination(), nullptr);

  // Without a folder URL the list has nothing to go below: the tree's current row (none) answers.
  Make({ "segmentation" });
  EXPECT_EQ(dialog->GetUploadDestination(), nullptr);

  // A name that "Upload" refused is refused here too, before anything is sent.
  Make({ "segmentation" });
  dialog->SetXnatResourceFolderUrl(scope.Url() + ExperimentMR1 + "/resources/");
  Combo()->setCurrentIndex(1);
  scope.ClearRequestLog();
  for (const char * name : { "..", "a/b" })
  {
    Type(QString::fromLatin1(name));
    EXPECT_THROW(dialog->GetUploadDestination(), zorbXnatException) << name;
  }
  EXPECT_TRUE(scope.RequestLog().isEmpty());
}

class XnatUploadFromDataStorage : public ::testing::Test
{
protected:
  orva::DataNode::Pointer Node(const char * name)
  {
    auto node = orva::DataNode::New();
    node->SetName(name);
    return node;
  }

  QPushButton * Upload() const { return Child<QPushButton>(dialog, "btnUpload"); }
  QComboBox * Combo() const { return Child<QComboBox>(dialog, "cBDataSelection"); }

  QStringList Offered() const
  {
    QStringList names;
    for (int i = 0; i < Combo()->count(); ++i)
    {
      names << Combo()->itemText(i);
    }
    return names;
  }

  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  QorvaXnatUploadFromDataStorageDialog dialog;
};

TEST_F(XnatUploadFromDataStorage, TheFormAndAnEmptyStorage)
{
  EXPECT_EQ(dialog.windowTitle(), "Dialog");
  EXPECT_EQ(Child<QLabel>(dialog, "lblSelectData")->text(), "Select the data for upload:");
  EXPECT_EQ(Child<QPushButton>(dialog, "btnCancel")->text(), "Cancel");
  EXPECT_EQ(Upload()->text(), "Upload");
  EXPECT_FALSE(Upload()->isEnabled());
  dialog.SetDataStorage(storage);
  EXPECT_TRUE(Offered().isEmpty());
  EXPECT_FALSE(Upload()->isEnabled());
  EXPECT_TRUE(dialog.GetSelectedNode().IsNull());

  QTest::mouseClick(Child<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  DialogRecorder dialogs;
  EXPECT_EQ(dialog.exec(), QDialog::Rejected); // the recorder's answer to a dialog
  ASSERT_EQ(dialogs.Dialogs().size(), 1);
  EXPECT_EQ(dialogs.Dialogs()[0].className, "QorvaXnatUploadFromDataStorageDialog");
}

TEST_F(XnatUploadFromDataStorage, HelperAndHiddenNodesAreNotOffered)
{
  auto image = Node("image");
  auto helper = Node("helper");
  helper->SetBoolProperty("helper object", true);
  auto hidden = Node("hidden");
  hidden->SetBoolProperty("hidden object", true);
  auto surface = Node("surface");
  storage->Add(image);
  storage->Add(helper);
  storage->Add(hidden, image);
  storage->Add(surface, image);
  dialog.SetDataStorage(storage);
  EXPECT_EQ(Offered(), (QStringList{ "image", "surface" }));

  // The first node is selected at once; choosing another keeps that one.
  EXPECT_TRUE(Upload()->isEnabled());
  EXPECT_EQ(dialog.GetSelectedNode(), image);
  Combo()->setCurrentIndex(1);
  EXPECT_EQ(dialog.GetSelectedNode(), surface);
  Screenshot(dialog, "XnatUploadFromDataStorage");
  QTest::mouseClick(Upload(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetSelectedNode(), surface);

  // When the offered nodes go while the dialog is open, "Upload" cannot hand over nothing.
  storage->Remove(surface);
  EXPECT_EQ(dialog.GetSelectedNode(), image);
  EXPECT_TRUE(Upload()->isEnabled());
  storage->Remove(image);
  EXPECT_TRUE(dialog.GetSelectedNode().IsNull());
  EXPECT_FALSE(Upload()->isEnabled());
}

} // namespace
