// Transfers from the tree browser and the data manager in a running workbench against the stand-in
// server: downloads by double click, button and menu into the download folder of the preferences
// and into the data storage; uploads by drop, button and "Upload File"; the data manager's
// "Upload to XNAT" with its destination dialog, and how it ends with the browser closed; the line
// under the tree while a transfer runs and after; silent mode.
#include "QorvaUploadToXNATAction.h"
#include "QorvaXnatConnectionPreferences.h"
#include "QorvaXnatUploader.h"
#include "XnatTransferArchive.h"
#include "XnatTreeBrowserViewTesting.h"

#include "QorvaDataStorageTreeModel.h"
#include "QorvaMimeTypes.h"
#include "orvaDialogRecorder.h"
#include "orvaFileDialogTesting.h"
#include "orvaIOUtil.h"
#include "orvaImage.h"
#include "orvaPointSet.h"
#include "orvaScreenshotTesting.h"
#include "orvaUnstructuredGrid.h"
#include "orvaWorkbenchUtil.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvPlatformUI.h"
#include "tarvicWatchdog.h"
#include "tarvicXnatHeldRequestWatch.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

using tarvic::testing::DialogRecorder;
using tarvic::testing::FrameworkRun;
using tarvic::testing::Watchdog;
using tarvic::testing::XnatTestScope;
using xnatplugintest::Browser;
using xnatplugintest::RunBrowser;

namespace
{

using xnatplugintest::DataManagerTree;
using xnatplugintest::FilesBelow;
using xnatplugintest::Origin;
using xnatplugintest::Requests;
using xnatplugintest::SetPreference;

const QString Password = XnatTestScope::Password();
const QString E1 = QStringLiteral("/data/archive/projects/P1/subjects/S1/experiments/E1");
const QString ResourceR1 = E1 + "/resources/R1";
const QString DicomResource = E1 + "/scans/1/resources/DICOM";

orva::DataStorage::Pointer Storage()
{
  return orva::WorkbenchUtil::GetActiveDataStorage();
}

orva::DataNode::Pointer ImageNode(const QTemporaryDir & folder, const char * name)
{
  const QString path = folder.filePath(QStringLiteral("%1.nrrd").arg(name));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(xnatplugintest::Nrrd(5));
  file.close();
  orva::DataNode::Pointer node = orva::DataNode::New();
  node->SetData(orva::IOUtil::LoadImage(path.toStdString()));
  node->SetName(name);
  return node;
}

/** The resource names the upload destination dialog offers. */
QStringList OfferedResources(const QDialog & dialog)
{
  QStringList names;
  const auto * combo = dialog.findChild<QComboBox *>("cbSelectResources");
  for (int i = 0; combo && i < combo->count(); ++i)
  {
    names << combo->itemText(i);
  }
  return names;
}

/** Clicks the push button of that name in a dialog; the dialog's result. */
int Press(QDialog & dialog, const char * button)
{
  auto * push = dialog.findChild<QPushButton *>(button);
  EXPECT_TRUE(push) << button;
  if (push)
  {
    EXPECT_TRUE(push->isEnabled()) << button;
    push->click();
  }
  return dialog.result();
}

/** Selects the nodes in the data manager and picks the entry of its context menu, as a user does
 *  (a screenshot of the open menu under that name, when asked and enabled). */
void TriggerDataManagerEntry(QTreeView * tree, const QList<orva::DataNode::Pointer> & nodes, const QString & text,
                             const QString & screenshot = QString())
{
  auto * model = qobject_cast<QorvaDataStorageTreeModel *>(tree->model());
  tree->selectionModel()->clear();
  for (const orva::DataNode::Pointer & node : nodes)
  {
    tree->selectionModel()->select(model->GetIndex(node), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  emit tree->customContextMenuRequested(QPoint(1, 1));
  auto * menu = tree->findChild<QMenu *>();
  ASSERT_TRUE(menu);
  if (!screenshot.isEmpty())
  {
    tarvic::testing::SaveScreenshot(menu, screenshot);
  }
  for (QAction * action : menu->actions())
  {
    if (action->text() == text && action->isVisible())
    {
      EXPECT_FALSE(action->icon().isNull());
      menu->hide();
      action->trigger();
      return;
    }
  }
  menu->hide();
  ADD_FAILURE() << "no entry " << text.toStdString();
}

/** The "overwrite" query value of each PUT of that path, in order. */
QStringList Overwrites(const XnatTestScope & scope, const QString & path)
{
  QStringList values;
  for (const tarvic::testing::XnatLoggedRequest & request : scope.RequestLog())
  {
    if (request.method == "PUT" && request.path == path)
    {
      values << (request.QueryValue("overwrite").isNull() ? QStringLiteral("-") : request.QueryValue("overwrite"));
    }
  }
  return values;
}

/** Answers the next message box with `button`, keeping its informative text. */
void AnswerBox(DialogRecorder & dialogs, QMessageBox::StandardButton button, QString * informative = nullptr,
               const QString & screenshot = QString())
{
  dialogs.Answer([=](QDialog & dialog) {
    auto * box = qobject_cast<QMessageBox *>(&dialog);
    EXPECT_TRUE(box);
    if (box && informative)
    {
      *informative = box->informativeText();
    }
    if (!screenshot.isEmpty())
    {
      dialog.show();
      tarvic::testing::SaveScreenshot(&dialog, screenshot);
      dialog.hide();
    }
    return int(button);
  });
}

/** The titles a group box had each time it was shown. */
class ShownTitles : public QObject
{
public:
  explicit ShownTitles(QGroupBox * box)
    : m_Box(box)
  {
    box->installEventFilter(this);
  }

  QStringList titles;

protected:
  bool eventFilter(QObject * object, QEvent * event) override
  {
    if (object == m_Box && event->type() == QEvent::Show)
    {
      titles << m_Box->title();
    }
    return false;
  }

private:
  QGroupBox * m_Box;
};

class TransferFolders
{
public:
  QTemporaryDir archive;
  QTemporaryDir download;
  QTemporaryDir local;
};

TEST(XnatTreeBrowserTransfers, DoubleClickButtonAndMenuDownloadIntoTheFolderAndTheDataStorage)
{
  Watchdog watchdog;
  TransferFolders folders;
  XnatTestScope scope(xnatplugintest::WriteTransferArchive(folders.archive));
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun & run) {
    // Without a preference, the plug-in's own folder.
    const QString preset = browser.view->GetDownloadPath();
    EXPECT_TRUE(preset.endsWith("/XNAT_DOWNLOADS/")) << preset.toStdString();
    SetPreference(QorvaXnatConnectionPreferences::DownloadPath, folders.download.path());
    EXPECT_EQ(browser.view->GetDownloadPath(), folders.download.path() + "/");
    const QString server = xnatplugintest::ServerFolder(folders.download.path(), scope);

    browser.connect->click();
    const QModelIndex e1 = browser.Path({ "P1", "S1", "E1" });
    const QModelIndex mask = browser.Row(browser.Row(browser.Row(e1, "Resources"), "R1"), "mask.nrrd");
    scope.ClearRequestLog();
    DialogRecorder dialogs;

    // A double click asks first; Cancel fetches nothing.
    dialogs.Answer(QMessageBox::Cancel);
    browser.DoubleClick(mask);
    ASSERT_EQ(dialogs.Dialogs().size(), 1);
    EXPECT_EQ(dialogs.Dialogs()[0].title, "ORVA XNAT download");
    EXPECT_EQ(dialogs.Dialogs()[0].text, "Do you want to download mask.nrrd?");
    EXPECT_EQ(Storage()->GetAll()->Size(), 0u);

    dialogs.Answer(QMessageBox::Ok);
    browser.DoubleClick(mask);
    const QString local = server + "P1/subjects/S1/experiments/E1/resources/R1/mask.nrrd";
    EXPECT_TRUE(QFile::exists(local));
    EXPECT_EQ(Requests(scope), QStringList{ "GET " + ResourceR1 + "/files/mask.nrrd" });
    ASSERT_EQ(Storage()->GetAll()->Size(), 1u);
    EXPECT_EQ(Origin(Storage()->GetAll()->ElementAt(0)), (scope.Url() + ResourceR1).toStdString());
    EXPECT_EQ(dialogs.Dialogs().last().text, "Download of mask.nrrd completed!");
    EXPECT_TRUE(browser.tree->isEnabled()); // given back after the wait

    // The local copy serves "Download" (nothing loaded) and "Download and Open" (loaded).
    scope.ClearRequestLog();
    const int boxes = dialogs.Dialogs().size();
    browser.TriggerContextMenuEntry(mask, "Download");
    EXPECT_EQ(Storage()->GetAll()->Size(), 1u);
    browser.TriggerContextMenuEntry(mask, "Download and Open");
    EXPECT_EQ(Storage()->GetAll()->Size(), 2u);
    EXPECT_TRUE(Requests(scope).isEmpty()) << Requests(scope).join(", ").toStdString();
    EXPECT_EQ(run.Log().Count("File 'mask.nrrd' already exists!"), 2);
    EXPECT_EQ(browser.StatusLine(),
              "File 'mask.nrrd' already exists! It was not downloaded again: " + QDir::toNativeSeparators(local));
    EXPECT_EQ(dialogs.Dialogs().size(), boxes);

    // "Download" on a resource fetches all its files into its folder.
    QFile::remove(local);
    scope.ClearRequestLog();
    browser.TriggerContextMenuEntry(mask.parent(), "Download");
    EXPECT_TRUE(QFile::exists(local));
    // The zip, then the catalogue with the digests its files are checked against.
    EXPECT_EQ(Requests(scope), (QStringList{ "GET " + ResourceR1 + "/files", "GET " + ResourceR1 }));
    EXPECT_EQ(dialogs.Dialogs().last().text, "Download of R1 completed!");
    EXPECT_EQ(Storage()->GetAll()->Size(), 2u);

    // A double click on a project only expands it.
    browser.DoubleClick(browser.Path({ "P1" }));
    EXPECT_EQ(dialogs.Dialogs().size(), boxes + 1); // only the resource's completion

    // The button on a scan: its DICOM series, unzipped flat, the first file by name loaded.
    const QModelIndex scan = browser.Model()->index(0, 0, browser.Row(e1, "Scans"));
    browser.Click(scan);
    ASSERT_TRUE(browser.download->isEnabled());
    browser.download->click();
    const QString series = server + "P1/subjects/S1/experiments/E1/scans/1/resources/DICOM";
    EXPECT_EQ(FilesBelow(series), (QStringList{ "C-3.nrrd", "a-1.nrrd", "b-2.nrrd" }));
    EXPECT_EQ(QDir(folders.download.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{ QDir(server).dirName() }); // no zip left
    ASSERT_EQ(Storage()->GetAll()->Size(), 3u);
    const orva::DataNode * loaded = Storage()->GetAll()->ElementAt(2);
    EXPECT_TRUE(QString::fromStdString(loaded->GetName()).startsWith("a-1")) << loaded->GetName();
    EXPECT_EQ(Origin(loaded), (scope.Url() + DicomResource).toStdString());
    EXPECT_EQ(dialogs.Dialogs().last().text, "Download of DICOM series completed!");
    tarvic::testing::SaveScreenshot(browser.window, "xnat-tree-browser-downloaded");
  });
}

TEST(XnatTreeBrowserTransfers, ANewDownloadPathIsTakenAtOnceAndMadeByTheFirstDownloadThere)
{
  Watchdog watchdog;
  TransferFolders folders;
  XnatTestScope scope(xnatplugintest::WriteTransferArchive(folders.archive));
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    SetPreference(QorvaXnatConnectionPreferences::SilentMode, "true");
    const QString fresh = folders.download.filePath("new/downloads");
    SetPreference(QorvaXnatConnectionPreferences::DownloadPath, fresh + "/");
    EXPECT_EQ(browser.view->GetDownloadPath(), fresh + "/");
    EXPECT_FALSE(QFileInfo::exists(fresh));

    browser.connect->click();
    browser.DoubleClick(browser.Path({ "P1", "S1", "E1", "Resources", "R1", "mask.nrrd" }));
    EXPECT_EQ(xnatplugintest::ReadFile(xnatplugintest::ServerFolder(fresh, scope) +
                                       "P1/subjects/S1/experiments/E1/resources/R1/mask.nrrd"),
              xnatplugintest::Nrrd(7));
    EXPECT_EQ(Storage()->GetAll()->Size(), 1u);

    // Emptied, it is the plug-in's own folder again.
    SetPreference(QorvaXnatConnectionPreferences::DownloadPath, QString());
    EXPECT_TRUE(browser.view->GetDownloadPath().endsWith("/XNAT_DOWNLOADS/"))
      << browser.view->GetDownloadPath().toStdString();
  });
}

TEST(XnatTreeBrowserTransfers, SilentModeLeavesOutQuestionsAndSuccessBoxesNotFailures)
{
  Watchdog watchdog;
  TransferFolders folders;
  XnatTestScope scope(xnatplugintest::WriteTransferArchive(folders.archive));
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    SetPreference(QorvaXnatConnectionPreferences::DownloadPath, folders.download.path());
    SetPreference(QorvaXnatConnectionPreferences::SilentMode, "true");
    browser.connect->click();
    const QModelIndex r1 = browser.Path({ "P1", "S1", "E1", "Resources", "R1" });
    DialogRecorder dialogs;
    browser.DoubleClick(browser.Row(r1, "mask.nrrd"));
    EXPECT_EQ(Storage()->GetAll()->Size(), 1u);
    EXPECT_TRUE(dialogs.Dialogs().isEmpty()) << dialogs.Titles().join(", ").toStdString();

    // An upload that fails is still shown.
    const orva::DataNode::Pointer image = ImageNode(folders.local, "kidney");
    Storage()->Add(image);
    scope.SetKnobs(QJsonObject{ { "digest", "wrong" } });
    dialogs.Answer([](QDialog & dialog) { return Press(dialog, "btnUpload"); });
    browser.Click(r1);
    browser.upload->click();
    EXPECT_GE(dialogs.Dialogs().size(), 2); // the storage dialog and the failure
    EXPECT_EQ(dialogs.Dialogs()[1].icon, QMessageBox::Critical);
  });
}

TEST(XnatTreeBrowserTransfers, DropsTheUploadButtonAndUploadFileSendToTheServer)
{
  Watchdog watchdog;
  TransferFolders folders;
  XnatTestScope scope(xnatplugintest::WriteTransferArchive(folders.archive));
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    browser.connect->click();
    const QModelIndex e1 = browser.Path({ "P1", "S1", "E1" });
    const orva::DataNode::Pointer first = ImageNode(folders.local, "kidney left");
    const orva::DataNode::Pointer second = ImageNode(folders.local, "kidney right");
    orva::DataNode::Pointer grid = orva::DataNode::New();
    grid->SetData(orva::UnstructuredGrid::New());
    grid->SetName("grid");
    DialogRecorder dialogs;
    scope.ClearRequestLog();

    // Dropped on an experiment: a resource folder is named and made first; the second node is of
    // a kind that cannot be sent, and the third is not sent after it.
    dialogs.Answer([](QDialog & dialog) {
      EXPECT_EQ(static_cast<QInputDialog &>(dialog).textValue(), "data");
      return int(QDialog::Accepted);
    });
    QMimeData mime;
    mime.setData(QorvaMimeTypes::DataNodePtrs, QorvaMimeTypes::FromDataNodePtrList({ first, grid, second }));
    ASSERT_TRUE(browser.Model()->dropMimeData(&mime, Qt::CopyAction, -1, -1, e1));
    QTRY_VERIFY_WITH_TIMEOUT(Requests(scope, "PUT").size() >= 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(dialogs.Dialogs().size() >= 3, 20000);
    EXPECT_EQ(Requests(scope, "PUT"),
              (QStringList{ "PUT " + E1 + "/resources/data", "PUT " + E1 + "/resources/data/files/kidney left.nrrd" }));
    EXPECT_EQ(dialogs.Dialogs()[1].text, "Upload of kidney left.nrrd completed!");
    EXPECT_EQ(dialogs.Dialogs()[2].text, "Could not upload file! File-type not supported");
    // The experiment was refreshed: the new folder and its file are in the tree.
    const QModelIndex data = browser.Row(browser.Row(browser.Path({ "P1", "S1", "E1" }), "Resources"), "data");
    EXPECT_EQ(browser.Rows(data), QStringList{ "kidney left.nrrd" });

    // Dropped on a subject's resource folder: the new resource goes to the subject, whose row is
    // refreshed.
    orva::PointSet::Pointer points = orva::PointSet::New();
    orva::PointSet::PointType point;
    point.Fill(1.5);
    points->InsertPoint(point);
    orva::DataNode::Pointer landmarks = orva::DataNode::New();
    landmarks->SetData(points);
    landmarks->SetName("landmarks");
    scope.ClearRequestLog();
    dialogs.Answer([](QDialog & dialog) {
      static_cast<QInputDialog &>(dialog).setTextValue("points");
      return int(QDialog::Accepted);
    });
    mime.setData(QorvaMimeTypes::DataNodePtrs, QorvaMimeTypes::FromDataNodePtrList({ landmarks }));
    ASSERT_TRUE(browser.Model()->dropMimeData(&mime, Qt::CopyAction, -1, -1, browser.Path({ "P1", "S1", "Resources" })));
    const QString s1 = "/data/archive/projects/P1/subjects/S1";
    QTRY_COMPARE_WITH_TIMEOUT(Requests(scope, "PUT"),
                              (QStringList{ "PUT " + s1 + "/resources/points",
                                            "PUT " + s1 + "/resources/points/files/landmarks.mps" }),
                              20000);
    QTRY_VERIFY_WITH_TIMEOUT(dialogs.Dialogs().size() >= 5, 20000);
    EXPECT_EQ(browser.Rows(browser.Row(browser.Path({ "P1", "S1", "Resources" }), "points")),
              QStringList{ "landmarks.mps" });

    // The button: a node picked from the data storage goes into the current resource.
    Storage()->Add(second);
    scope.ClearRequestLog();
    const QModelIndex r1 = browser.Row(browser.Row(browser.Path({ "P1", "S1", "E1" }), "Resources"), "R1");
    browser.Click(r1);
    ASSERT_TRUE(browser.upload->isEnabled());
    dialogs.Answer([](QDialog & dialog) {
      tarvic::testing::SaveScreenshot(&dialog, "xnat-upload-from-data-storage");
      return Press(dialog, "btnUpload");
    });
    dialogs.Answer(QMessageBox::Ok);
    browser.upload->click();
    EXPECT_EQ(Requests(scope, "PUT"), QStringList{ "PUT " + ResourceR1 + "/files/kidney right.nrrd" });
    EXPECT_TRUE(
      browser.Rows(browser.Row(browser.Path({ "P1", "S1", "E1", "Resources" }), "R1")).contains("kidney right.nrrd"));

    // "Upload File": a file from disk under its own name, listed at once.
    const QModelIndex resource = browser.Path({ "P1", "S1", "E1", "Resources", "R1" });
    const QString notes = folders.local.filePath("notes.txt");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kidney volumes\n");
    file.close();
    scope.ClearRequestLog();
    dialogs.Answer(tarvic::testing::FileDialogAnswer(notes));
    dialogs.Answer(QMessageBox::Ok);
    browser.TriggerContextMenuEntry(resource, "Upload File");
    EXPECT_EQ(Requests(scope, "PUT"), QStringList{ "PUT " + ResourceR1 + "/files/notes.txt" });
    EXPECT_TRUE(browser.Rows(resource).contains("notes.txt"));

    // On a scan it says where files go and asks for none.
    const int seen = dialogs.Dialogs().size();
    browser.TriggerContextMenuEntry(browser.Model()->index(0, 0, browser.Path({ "P1", "S1", "E1", "Scans" })),
                                    "Upload File");
    ASSERT_EQ(dialogs.Dialogs().size(), seen + 1);
    EXPECT_EQ(dialogs.Dialogs().last().className, "QorvaMessageBox");

    // No temporary file stays behind.
    EXPECT_TRUE(FilesBelow(QorvaXnatUploader::TemporaryFolder()).isEmpty())
      << FilesBelow(QorvaXnatUploader::TemporaryFolder()).join(", ").toStdString();
  });
}

TEST(XnatTreeBrowserTransfers, TheDataManagersUploadProposesTheResourcesNextToTheSource)
{
  Watchdog watchdog;
  TransferFolders folders;
  XnatTestScope scope(xnatplugintest::WriteTransferArchive(folders.archive));
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    // "Upload to XNAT" is the data manager's entry for every kind of node, with its icon.
    QTreeView * dataManager = DataManagerTree(browser.window);
    ASSERT_TRUE(dataManager);
    const orva::DataNode::Pointer image = ImageNode(folders.local, "kidney");
    const orva::DataNode::Pointer other = ImageNode(folders.local, "other");
    Storage()->Add(other);
    DialogRecorder dialogs;

    TriggerDataManagerEntry(dataManager, { other }, "Upload to XNAT", "xnat-upload-to-xnat-entry");
    ASSERT_EQ(dialogs.Dialogs().size(), 1);
    EXPECT_EQ(dialogs.Dialogs()[0].text, "You are not connected to a XNAT server!");
    QorvaUploadToXNATAction action;
    action.Run({ image, other });
    ASSERT_EQ(dialogs.Dialogs().size(), 2);
    EXPECT_EQ(dialogs.Dialogs()[1].text, "Please select only one data node for upload");

    // A node derived from one downloaded from R1.
    SetPreference(QorvaXnatConnectionPreferences::DownloadPath, folders.download.path());
    SetPreference(QorvaXnatConnectionPreferences::SilentMode, "true");
    browser.connect->click();
    browser.TriggerContextMenuEntry(browser.Path({ "P1", "S1", "E1", "Resources", "R1", "mask.nrrd" }), "Download and Open");
    ASSERT_EQ(Storage()->GetAll()->Size(), 2u);
    const orva::DataNode::Pointer source = Storage()->GetAll()->ElementAt(1);
    ASSERT_EQ(Origin(source), (scope.Url() + ResourceR1).toStdString());
    Storage()->Add(image, source);
    scope.ClearRequestLog();

    QStringList offered;
    QString title;
    dialogs.Answer([&](QDialog & dialog) {
      title = dialog.windowTitle();
      offered = OfferedResources(dialog);
      tarvic::testing::SaveScreenshot(&dialog, "xnat-upload-destination");
      return Press(dialog, "pbUpload");
    });
    TriggerDataManagerEntry(dataManager, { image }, "Upload to XNAT");
    EXPECT_EQ(title, "Select XNAT upload destination");
    EXPECT_EQ(offered, (QStringList{ "R1", "Create new resource folder..." }));
    EXPECT_EQ(Requests(scope, "PUT"), QStringList{ "PUT " + ResourceR1 + "/files/kidney.nrrd" });
    EXPECT_EQ(dialogs.Dialogs().size(), 3); // the destination dialog; no success box
    EXPECT_TRUE(FilesBelow(QorvaXnatUploader::TemporaryFolder()).isEmpty());

    // Sources from R1, from the scan's DICOM and from R1 again: R1, proposed first, is the one
    // next to the last source, where the upload goes.
    QList<orva::DataNode::Pointer> marked;
    const auto sources = orva::DataStorage::SetOfObjects::New();
    for (const QString & origin : { ResourceR1, DicomResource, ResourceR1 })
    {
      marked << orva::DataNode::New();
      marked.last()->SetName("source " + std::to_string(marked.size()));
      marked.last()->SetStringProperty("xnat.url", (scope.Url() + origin).toStdString());
      Storage()->Add(marked.last());
      sources->push_back(marked.last());
    }
    const orva::DataNode::Pointer combined = ImageNode(folders.local, "combined");
    Storage()->Add(combined, sources);
    dialogs.Answer([&](QDialog & dialog) {
      offered = OfferedResources(dialog);
      return Press(dialog, "pbUpload");
    });
    scope.ClearRequestLog();
    TriggerDataManagerEntry(dataManager, { combined }, "Upload to XNAT");
    EXPECT_EQ(offered, (QStringList{ "R1", "DICOM", "Create new resource folder..." }));
    EXPECT_EQ(Requests(scope, "PUT"), QStringList{ "PUT " + ResourceR1 + "/files/combined.nrrd" });

    // A node of a kind that cannot be sent is refused before a folder is made on the server.
    orva::DataNode::Pointer grid = orva::DataNode::New();
    grid->SetData(orva::UnstructuredGrid::New());
    grid->SetName("grid");
    scope.ClearRequestLog();
    dialogs.Answer([](QDialog & dialog) {
      auto * combo = dialog.findChild<QComboBox *>("cbSelectResources");
      combo->setCurrentIndex(combo->count() - 1); // "Create new resource folder..."
      dialog.findChild<QLineEdit *>("leResourceName")->setText("derived");
      return Press(dialog, "pbUpload");
    });
    Storage()->Add(grid, source);
    action.Run({ grid });
    EXPECT_EQ(dialogs.Dialogs().last().text, "Could not upload file! File-type not supported");
    EXPECT_TRUE(Requests(scope, "PUT").isEmpty());
  });
}

TEST(XnatTreeBrowserTransfers, AFileTheWorkbenchCannotOpenIsSaidToBeDownloadedWithWhereItIs)
{
  Watchdog watchdog;
  TransferFolders folders;
  XnatTestScope scope;
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    SetPreference(QorvaXnatConnectionPreferences::DownloadPath, folders.download.path());
    browser.connect->click();
    const QModelIndex protocol = browser.Path({ "Kidney study", "Resources", "protocol", "protocol.txt" });
    DialogRecorder dialogs;
    QString informative;
    AnswerBox(dialogs, QMessageBox::Ok, &informative);
    browser.TriggerContextMenuEntry(protocol, "Download and Open");
    const QString local = QDir::toNativeSeparators(xnatplugintest::ServerFolder(folders.download.path(), scope) +
                                                   "P1/resources/protocol/protocol.txt");
    EXPECT_TRUE(QFile::exists(local));
    ASSERT_EQ(dialogs.Dialogs().size(), 1) << dialogs.Titles().join(", ").toStdString();
    EXPECT_EQ(dialogs.Dialogs()[0].text, "Download of protocol.txt completed!");
    EXPECT_EQ(dialogs.Dialogs()[0].icon, QMessageBox::Information);
    EXPECT_EQ(informative, "The workbench cannot open files of this kind. The file is at:\n" + local);
    EXPECT_EQ(browser.StatusLine(), "protocol.txt is at " + local + " (the workbench cannot open files of this kind).");
    EXPECT_EQ(Storage()->GetAll()->Size(), 0u);

    // Again: nothing is downloaded, and the box says that the file was there already.
    scope.ClearRequestLog();
    AnswerBox(dialogs, QMessageBox::Ok, &informative);
    browser.TriggerContextMenuEntry(protocol, "Download and Open");
    EXPECT_TRUE(Requests(scope).isEmpty()) << Requests(scope).join(", ").toStdString();
    ASSERT_EQ(dialogs.Dialogs().size(), 2);
    EXPECT_EQ(dialogs.Dialogs()[1].text, "File 'protocol.txt' already exists!");
    EXPECT_EQ(dialogs.Dialogs()[1].icon, QMessageBox::Information);
    EXPECT_EQ(informative,
              "It was not downloaded again. The workbench cannot open files of this kind. The file is at:\n" + local);
    EXPECT_EQ(browser.StatusLine(), "File 'protocol.txt' already exists! It was not downloaded again: " + local +
                                      " (the workbench cannot open files of this kind).");
    tarvic::testing::SaveScreenshot(browser.window, "xnat-tree-browser-already-there");
  });
}

TEST(XnatTreeBrowserTransfers, EachTransfersEndReplacesTheLineUnderTheTree)
{
  Watchdog watchdog;
  TransferFolders folders;
  XnatTestScope scope;
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    SetPreference(QorvaXnatConnectionPreferences::DownloadPath, folders.download.path());
    SetPreference(QorvaXnatConnectionPreferences::SilentMode, "true");
    browser.connect->click();
    const QModelIndex protocol = browser.Path({ "Kidney study", "Resources", "protocol", "protocol.txt" });
    const QModelIndex notes = browser.Path({ "Kidney study", "S01", "Resources", "notes", "notes.txt" });
    DialogRecorder dialogs;
    browser.TriggerContextMenuEntry(protocol, "Download");
    EXPECT_EQ(browser.StatusLine(), "Download of protocol.txt completed!");

    // A download the server refuses: the line says so, not what went before. The cause comes
    // from the reply's status, not from words of the page that look like another one.
    xnatplugintest::ForgetTheLastHttpCode(); // a box of the same status just before is not repeated
    scope.SetRules({ QJsonObject{ { "path", "files/notes.txt$" },
                                  { "status", 500 },
                                  { "body", "server replied: Not Found (HTTP 404, the server said: gone) {0}" } } });
    browser.TriggerContextMenuEntry(notes, "Download");
    EXPECT_FALSE(dialogs.Dialogs().isEmpty()); // the failure is shown also in silent mode
    EXPECT_EQ(browser.StatusLine(), "Download of notes.txt failed! Internal Server Error (HTTP 500)");
    tarvic::testing::SaveScreenshot(browser.window, "xnat-tree-browser-download-failed");

    // A file that was there already, then an upload: each says how it ended.
    browser.TriggerContextMenuEntry(protocol, "Download");
    EXPECT_TRUE(browser.StatusLine().startsWith("File 'protocol.txt' already exists!"))
      << browser.StatusLine().toStdString();
    const QString file = folders.local.filePath("consent.txt");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("consent\n");
    written.close();
    dialogs.Answer(tarvic::testing::FileDialogAnswer(file));
    browser.TriggerContextMenuEntry(protocol.parent(), "Upload File");
    EXPECT_EQ(browser.StatusLine(), "Upload of consent.txt completed!");

    // An upload the server refuses: the line and the box say which upload failed, and why.
    xnatplugintest::ForgetTheLastHttpCode();
    scope.SetRules({ QJsonObject{ { "path", "files/consent.txt$" }, { "method", "PUT" }, { "status", 500 } } });
    const int seen = dialogs.Dialogs().size();
    dialogs.Answer(tarvic::testing::FileDialogAnswer(file));
    browser.TriggerContextMenuEntry(protocol.parent(), "Upload File");
    const QString failed = "Upload of consent.txt failed! Internal Server Error (HTTP 500)";
    EXPECT_EQ(browser.StatusLine(), failed);
    ASSERT_EQ(dialogs.Dialogs().size(), seen + 2); // the file dialog and the failure
    EXPECT_EQ(dialogs.Dialogs().last().title, "HTTP ERROR");
    EXPECT_EQ(dialogs.Dialogs().last().informativeText, failed);
    tarvic::testing::SaveScreenshot(browser.window, "xnat-tree-browser-upload-failed");

    // While a download runs, the line no longer tells how the upload before it ended.
    QString meanwhile = "not held";
    tarvic::testing::XnatHeldRequestWatch held(scope);
    QObject::connect(&held, &tarvic::testing::XnatHeldRequestWatch::Held,
                     [&](const tarvic::testing::XnatLoggedRequest & request) {
                       meanwhile = browser.StatusLine();
                       scope.Release(request);
                     });
    scope.SetRules({ QJsonObject{ { "path", "files/notes.txt$" }, { "method", "GET" }, { "hold", true } } });
    browser.TriggerContextMenuEntry(notes, "Download");
    EXPECT_EQ(meanwhile, "");
    EXPECT_EQ(browser.StatusLine(), "Download of notes.txt completed!");
  });
}

/** Writes, into `folder`, an archive whose resource R1 of P1/S1/E1 holds "consent.txt" with that
 *  text; the archive file's path. */
QString ConsentArchive(const QTemporaryDir & folder, const QByteArray & text)
{
  return xnatplugintest::WriteArchive(
    folder,
    QJsonObject{ { "label", "E1" },
                 { "xsiType", "xnat:mrSessionData" },
                 { "resources",
                   QJsonArray{ QJsonObject{
                     { "label", "R1" }, { "files", QJsonArray{ xnatplugintest::ArchiveFile("consent.txt", text) } } } } } });
}

void WriteFile(const QString & path, const QByteArray & bytes)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(XnatTreeBrowserTransfers, ACopyIsReusedOnlyFromItsOwnServersFolderAndOnlyWhileItIsTheListedFile)
{
  Watchdog watchdog(60);
  TransferFolders folders;
  QTemporaryDir archiveB;
  // Two servers (the second on another port) that hold "consent.txt" at the same path, with
  // other texts.
  XnatTestScope scopeA(ConsentArchive(folders.archive, "consent given to A\n"));
  const std::unique_ptr<tarvic::testing::XnatTestServer> serverB = tarvic::testing::XnatTestServer::StartPrivate();
  XnatTestScope scopeB(ConsentArchive(archiveB, "consent given to B\n"), *serverB);
  const QString consent = ResourceR1 + "/files/consent.txt";
  const QString below = "P1/subjects/S1/experiments/E1/resources/R1/consent.txt";
  RunBrowser(scopeA, Password, [&](Browser & browser, FrameworkRun &) {
    SetPreference(QorvaXnatConnectionPreferences::DownloadPath, folders.download.path());
    // Where versions without a folder per server put it: not taken for either server, and kept.
    const QString unplaced = folders.download.path() + "/" + below;
    WriteFile(unplaced, "a copy of unknown origin\n");
    const QStringList row{ "P1", "S1", "E1", "Resources", "R1", "consent.txt" };
    DialogRecorder dialogs;

    browser.connect->click();
    browser.TriggerContextMenuEntry(browser.Path(row), "Download and Open");
    EXPECT_EQ(xnatplugintest::CountRequests(scopeA, "GET", consent), 1);
    const QString copyA = xnatplugintest::ServerFolder(folders.download.path(), scopeA) + below;
    EXPECT_EQ(xnatplugintest::ReadFile(copyA), "consent given to A\n");
    EXPECT_EQ(dialogs.Dialogs().last().text, "Download of consent.txt completed!");

    // The same path on the other server is fetched from it.
    browser.connect->click();
    xnatplugintest::StoreConnection(scopeB, Password);
    browser.connect->click();
    ASSERT_EQ(browser.connect->toolTip(), "Disconnect");
    browser.TriggerContextMenuEntry(browser.Path(row), "Download and Open");
    EXPECT_EQ(xnatplugintest::CountRequests(scopeB, "GET", consent), 1);
    const QString copyB = xnatplugintest::ServerFolder(folders.download.path(), scopeB) + below;
    EXPECT_EQ(xnatplugintest::ReadFile(copyB), "consent given to B\n");
    EXPECT_EQ(dialogs.Dialogs().last().text, "Download of consent.txt completed!");
    EXPECT_EQ(xnatplugintest::ReadFile(copyA), "consent given to A\n");
    EXPECT_EQ(xnatplugintest::ReadFile(unplaced), "a copy of unknown origin\n");

    // B's copy serves again while it has the listed digest; changed, it is fetched again.
    scopeB.ClearRequestLog();
    browser.TriggerContextMenuEntry(browser.Path(row), "Download");
    EXPECT_TRUE(Requests(scopeB).isEmpty()) << Requests(scopeB).join(", ").toStdString();
    WriteFile(copyB, "consent given to B, changed here\n");
    browser.TriggerContextMenuEntry(browser.Path(row), "Download");
    EXPECT_EQ(Requests(scopeB), QStringList{ "GET " + consent });
    EXPECT_EQ(xnatplugintest::ReadFile(copyB), "consent given to B\n");
  });
}

TEST(XnatTreeBrowserTransfers, ReplacingAFileOnTheServerAsksFirstUnlessInSilentMode)
{
  Watchdog watchdog;
  TransferFolders folders;
  XnatTestScope scope(xnatplugintest::WriteTransferArchive(folders.archive));
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    browser.connect->click();
    const QPersistentModelIndex r1 = browser.Path({ "P1", "S1", "E1", "Resources", "R1" });
    const QString mask = ResourceR1 + "/files/mask.nrrd";
    DialogRecorder dialogs;

    // "Upload File" of a file of a name the resource holds: asked, and No sends nothing.
    const QString local = folders.local.filePath("mask.nrrd");
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xnatplugintest::Nrrd(9));
    file.close();
    scope.ClearRequestLog();
    dialogs.Answer(tarvic::testing::FileDialogAnswer(local));
    AnswerBox(dialogs, QMessageBox::No, nullptr, "xnat-replace-question");
    browser.TriggerContextMenuEntry(r1, "Upload File");
    ASSERT_EQ(dialogs.Dialogs().size(), 2);
    const DialogRecorder::Seen question = dialogs.Dialogs()[1];
    EXPECT_EQ(question.text, "mask.nrrd already exists in R1. Replace it?");
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.defaultButton, QMessageBox::No);
    EXPECT_TRUE(Requests(scope, "PUT").isEmpty());
    EXPECT_EQ(browser.Rows(r1), QStringList{ "mask.nrrd" });

    // Yes replaces it; its row then stands for the new copy, which a download fetches and checks
    // against the new digest.
    SetPreference(QorvaXnatConnectionPreferences::DownloadPath, folders.download.path());
    dialogs.Answer(tarvic::testing::FileDialogAnswer(local));
    AnswerBox(dialogs, QMessageBox::Yes);
    AnswerBox(dialogs, QMessageBox::Ok);
    browser.TriggerContextMenuEntry(r1, "Upload File");
    EXPECT_EQ(Overwrites(scope, mask), QStringList{ "true" });
    EXPECT_EQ(dialogs.Dialogs().last().text, "Upload of mask.nrrd completed!");
    EXPECT_EQ(browser.Rows(r1), QStringList{ "mask.nrrd" });
    AnswerBox(dialogs, QMessageBox::Ok);
    browser.TriggerContextMenuEntry(browser.Row(r1, "mask.nrrd"), "Download");
    EXPECT_EQ(dialogs.Dialogs().last().text, "Download of mask.nrrd completed!");
    const QString downloaded = xnatplugintest::ServerFolder(folders.download.path(), scope) +
                               "P1/subjects/S1/experiments/E1/resources/R1/mask.nrrd";
    EXPECT_EQ(xnatplugintest::ReadFile(downloaded), xnatplugintest::Nrrd(9));
    QFile::remove(downloaded);
    scope.ClearRequestLog();

    // A drop of a node of that name: Yes replaces it, and says so.
    const orva::DataNode::Pointer node = ImageNode(folders.local, "mask");
    AnswerBox(dialogs, QMessageBox::Yes);
    QMimeData mime;
    mime.setData(QorvaMimeTypes::DataNodePtrs, QorvaMimeTypes::FromDataNodePtrList({ node }));
    ASSERT_TRUE(browser.Model()->dropMimeData(&mime, Qt::CopyAction, -1, -1, r1));
    QTRY_COMPARE_WITH_TIMEOUT(Overwrites(scope, mask), QStringList{ "true" }, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.Dialogs().last().text, QString("Upload of mask.nrrd completed!"), 20000);
    EXPECT_EQ(dialogs.Dialogs()[dialogs.Dialogs().size() - 2].text, question.text);
    // The row then downloads the dropped copy as well.
    AnswerBox(dialogs, QMessageBox::Ok);
    browser.TriggerContextMenuEntry(browser.Row(r1, "mask.nrrd"), "Download");
    EXPECT_EQ(dialogs.Dialogs().last().text, "Download of mask.nrrd completed!");
    EXPECT_TRUE(QFile::exists(downloaded));

    // A new name is not asked about, and replaces nothing.
    scope.ClearRequestLog();
    const int seen = dialogs.Dialogs().size();
    node->SetName("mask 2");
    ASSERT_TRUE(browser.Model()->dropMimeData(&mime, Qt::CopyAction, -1, -1, r1));
    QTRY_COMPARE_WITH_TIMEOUT(Overwrites(scope, ResourceR1 + "/files/mask 2.nrrd"), QStringList{ "-" }, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.Dialogs().size(), seen + 1, 20000); // only the completion

    // In silent mode the file is replaced without a question.
    SetPreference(QorvaXnatConnectionPreferences::SilentMode, "true");
    scope.ClearRequestLog();
    node->SetName("mask");
    ASSERT_TRUE(browser.Model()->dropMimeData(&mime, Qt::CopyAction, -1, -1, r1));
    QTRY_COMPARE_WITH_TIMEOUT(Overwrites(scope, mask), QStringList{ "true" }, 20000);
    EXPECT_EQ(dialogs.Dialogs().size(), seen + 1);

    // A later "Upload File" replaces what the drop's refresh listed, and the row then downloads
    // that copy.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xnatplugintest::Nrrd(11));
    file.close();
    dialogs.Answer(tarvic::testing::FileDialogAnswer(local));
    browser.TriggerContextMenuEntry(r1, "Upload File");
    QFile::remove(downloaded);
    browser.TriggerContextMenuEntry(browser.Row(r1, "mask.nrrd"), "Download");
    EXPECT_EQ(xnatplugintest::ReadFile(downloaded), xnatplugintest::Nrrd(11));
  });
}

/** What the upload destination dialog showed. */
struct DestinationShown
{
  QString server; // the line that names the server
  QString origin; // the note on where the data came from; empty while hidden
  bool listOffered = false;
  QStringList offered;
  bool treeShown = false;
  bool uploadEnabled = false;
};

DestinationShown ShownIn(QDialog & dialog)
{
  DestinationShown shown;
  shown.server = dialog.findChild<QLabel *>("lblServer")->text();
  const auto * origin = dialog.findChild<QLabel *>("lblOrigin");
  shown.origin = origin->isVisibleTo(&dialog) ? origin->text() : QString();
  shown.listOffered = dialog.findChild<QRadioButton *>("rbSelectResource")->isEnabled();
  shown.offered = OfferedResources(dialog);
  shown.treeShown = dialog.findChild<QTreeView *>("treeView")->isVisibleTo(&dialog);
  shown.uploadEnabled = dialog.findChild<QPushButton *>("pbUpload")->isEnabled();
  return shown;
}

/** Makes the row of the dialog's tree current that the texts lead to from its server row,
 *  fetching each row on the way, as opening them does. */
void ChooseInTree(QDialog & dialog, const QStringList & texts)
{
  auto * tree = dialog.findChild<QTreeView *>("treeView");
  QAbstractItemModel * model = tree->model();
  QModelIndex index = model->index(0, 0);
  for (const QString & text : texts)
  {
    tree->expand(index);
    if (model->canFetchMore(index))
    {
      model->fetchMore(index);
    }
    QModelIndex found;
    for (int row = 0; row < model->rowCount(index) && !found.isValid(); ++row)
    {
      found = model->index(row, 0, index).data().toString() == text ? model->index(row, 0, index) : QModelIndex();
    }
    ASSERT_TRUE(found.isValid()) << text.toStdString();
    index = found;
  }
  tree->setCurrentIndex(index);
}

TEST(XnatTreeBrowserTransfers, TheDataManagersUploadOfANodeFromAnotherServerIsNeverSentThereByDefault)
{
  Watchdog watchdog(60);
  TransferFolders folders;
  QTemporaryDir archiveC;
  // Two servers that hold the same paths: A, where the node comes from, and C, on another port.
  XnatTestScope scopeA(xnatplugintest::WriteTransferArchive(folders.archive));
  const std::unique_ptr<tarvic::testing::XnatTestServer> serverC = tarvic::testing::XnatTestServer::StartPrivate();
  XnatTestScope scopeC(xnatplugintest::WriteTransferArchive(archiveC), *serverC);
  RunBrowser(scopeA, Password, [&](Browser & browser, FrameworkRun &) {
    SetPreference(QorvaXnatConnectionPreferences::DownloadPath, folders.download.path());
    SetPreference(QorvaXnatConnectionPreferences::SilentMode, "true");
    browser.connect->click();
    browser.TriggerContextMenuEntry(browser.Path({ "P1", "S1", "E1", "Resources", "R1", "mask.nrrd" }), "Download and Open");
    ASSERT_EQ(Storage()->GetAll()->Size(), 1u);
    const orva::DataNode::Pointer fromA = Storage()->GetAll()->ElementAt(0);
    EXPECT_EQ(Origin(fromA), (scopeA.Url() + ResourceR1).toStdString()); // its server and its path
    fromA->SetName("mask of A");
    QTreeView * dataManager = DataManagerTree(browser.window);
    ASSERT_TRUE(dataManager);

    browser.connect->click();
    xnatplugintest::StoreConnection(scopeC, Password);
    browser.connect->click();
    ASSERT_EQ(browser.connect->toolTip(), "Disconnect");
    scopeA.ClearRequestLog();
    scopeC.ClearRequestLog();

    // Connected to C: the dialog names C and says where the data came from, proposes nothing of
    // A's, and "Upload" waits for a resource chosen in C's tree.
    DialogRecorder dialogs;
    DestinationShown shown;
    dialogs.Answer([&](QDialog & dialog) {
      shown = ShownIn(dialog);
      dialog.show();
      tarvic::testing::SaveScreenshot(&dialog, "xnat-upload-from-another-server");
      return Press(dialog, "pbCancel");
    });
    TriggerDataManagerEntry(dataManager, { fromA }, "Upload to XNAT");
    EXPECT_EQ(shown.server, "Upload to the XNAT server " + scopeC.Url());
    EXPECT_EQ(shown.origin,
              "This data came from another XNAT server, " + scopeA.Url() + ". Choose where it goes on this server.");
    EXPECT_FALSE(shown.listOffered);
    EXPECT_TRUE(shown.offered.isEmpty());
    EXPECT_TRUE(shown.treeShown);
    EXPECT_FALSE(shown.uploadEnabled);
    EXPECT_TRUE(Requests(scopeC).filter("/resources").isEmpty()) << Requests(scopeC).join(", ").toStdString();
    EXPECT_TRUE(Requests(scopeC, "PUT").isEmpty());

    // A resource chosen in C's tree gets it; A is not asked anything.
    dialogs.Answer([&](QDialog & dialog) {
      ChooseInTree(dialog, { "P1", "S1", "E1", "Resources", "R1" });
      dialog.show();
      tarvic::testing::SaveScreenshot(&dialog, "xnat-upload-from-another-server-chosen");
      return Press(dialog, "pbUpload");
    });
    TriggerDataManagerEntry(dataManager, { fromA }, "Upload to XNAT");
    EXPECT_EQ(Requests(scopeC, "PUT"), QStringList{ "PUT " + ResourceR1 + "/files/mask of A.nrrd" });
    EXPECT_TRUE(Requests(scopeA).isEmpty()) << Requests(scopeA).join(", ").toStdString();

    // A node whose origin names no server, as earlier versions kept it: no proposal either.
    const orva::DataNode::Pointer unplaced = ImageNode(folders.local, "unplaced");
    unplaced->SetStringProperty("xnat.url", ResourceR1.toStdString());
    Storage()->Add(unplaced);
    dialogs.Answer([&](QDialog & dialog) {
      shown = ShownIn(dialog);
      dialog.show();
      tarvic::testing::SaveScreenshot(&dialog, "xnat-upload-origin-without-server");
      return Press(dialog, "pbCancel");
    });
    scopeC.ClearRequestLog();
    TriggerDataManagerEntry(dataManager, { unplaced }, "Upload to XNAT");
    EXPECT_EQ(shown.origin, "The XNAT server this data came from is not known: its origin names only the path " +
                              ResourceR1 + ". Choose where it goes on this server.");
    EXPECT_FALSE(shown.listOffered);
    EXPECT_TRUE(shown.offered.isEmpty());
    EXPECT_TRUE(Requests(scopeC, "PUT").isEmpty());

    // Back on A, the node of A gets its own resource proposed, as before.
    browser.connect->click();
    xnatplugintest::StoreConnection(scopeA, Password);
    browser.connect->click();
    dialogs.Answer([&](QDialog & dialog) {
      shown = ShownIn(dialog);
      return Press(dialog, "pbCancel");
    });
    TriggerDataManagerEntry(dataManager, { fromA }, "Upload to XNAT");
    EXPECT_EQ(shown.server, "Upload to the XNAT server " + scopeA.Url());
    EXPECT_EQ(shown.origin, "");
    EXPECT_EQ(shown.offered, (QStringList{ "R1", "Create new resource folder..." }));
    EXPECT_TRUE(shown.uploadEnabled);
  });
}

TEST(XnatTreeBrowserTransfers, TheDataManagersUploadOfADownloadedNodeOffersItsResourceAsksAndShowsItsProgress)
{
  Watchdog watchdog;
  TransferFolders folders;
  XnatTestScope scope(xnatplugintest::WriteTransferArchive(folders.archive));
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    SetPreference(QorvaXnatConnectionPreferences::DownloadPath, folders.download.path());
    browser.connect->click();
    DialogRecorder dialogs;
    AnswerBox(dialogs, QMessageBox::Ok);
    browser.TriggerContextMenuEntry(browser.Path({ "P1", "S1", "E1", "Resources", "R1", "mask.nrrd" }), "Download and Open");
    ASSERT_EQ(Storage()->GetAll()->Size(), 1u);
    const orva::DataNode::Pointer downloaded = Storage()->GetAll()->ElementAt(0);
    ASSERT_EQ(Origin(downloaded), (scope.Url() + ResourceR1).toStdString());
    QTreeView * dataManager = DataManagerTree(browser.window);
    ASSERT_TRUE(dataManager);

    // The node came from R1 itself: R1 is offered, and the list can be chosen.
    QStringList offered;
    bool listOffered = false;
    dialogs.Answer([&](QDialog & dialog) {
      listOffered = dialog.findChild<QRadioButton *>("rbSelectResource")->isEnabled();
      offered = OfferedResources(dialog);
      return Press(dialog, "pbUpload");
    });
    // It holds a file of the node's name: asked first, No keeps it.
    AnswerBox(dialogs, QMessageBox::No);
    scope.ClearRequestLog();
    TriggerDataManagerEntry(dataManager, { downloaded }, "Upload to XNAT");
    EXPECT_TRUE(listOffered);
    EXPECT_EQ(offered, (QStringList{ "R1", "Create new resource folder..." }));
    EXPECT_EQ(dialogs.Dialogs().last().text, "mask.nrrd already exists in R1. Replace it?");
    EXPECT_TRUE(Requests(scope, "PUT").isEmpty());

    // While it uploads, the browser's progress box says so; afterwards it is gone.
    downloaded->SetName("mask copy");
    dialogs.Answer([&](QDialog & dialog) { return Press(dialog, "pbUpload"); });
    auto * progress = browser.window->findChild<QGroupBox *>("groupBox");
    ASSERT_TRUE(progress);
    const ShownTitles shown(progress);
    TriggerDataManagerEntry(dataManager, { downloaded }, "Upload to XNAT");
    EXPECT_EQ(Requests(scope, "PUT"), QStringList{ "PUT " + ResourceR1 + "/files/mask copy.nrrd" });
    EXPECT_EQ(shown.titles, QStringList{ "Uploading file..." });
    EXPECT_FALSE(progress->isVisible());

    // Into a new resource folder, made on the server first: the browser holds back its calls
    // while it waits, so that a disconnect cannot delete the folder under the upload.
    bool connectEnabledMeanwhile = true;
    tarvic::testing::XnatHeldRequestWatch held(scope);
    QObject::connect(&held, &tarvic::testing::XnatHeldRequestWatch::Held,
                     [&](const tarvic::testing::XnatLoggedRequest & request) {
                       connectEnabledMeanwhile = browser.connect->isEnabled();
                       browser.connect->click();
                       scope.Release(request);
                     });
    dialogs.Answer([&](QDialog & dialog) {
      auto * combo = dialog.findChild<QComboBox *>("cbSelectResources");
      combo->setCurrentIndex(combo->count() - 1); // "Create new resource folder..."
      dialog.findChild<QLineEdit *>("leResourceName")->setText("R9");
      return Press(dialog, "pbUpload");
    });
    const QString r9 = QString(ResourceR1).replace("/resources/R1", "/resources/R9");
    scope.SetRules({ QJsonObject{ { "path", "resources/R9$" }, { "method", "PUT" }, { "hold", true } } });
    scope.ClearRequestLog();
    TriggerDataManagerEntry(dataManager, { downloaded }, "Upload to XNAT");
    EXPECT_FALSE(connectEnabledMeanwhile);
    EXPECT_EQ(browser.connect->toolTip(), "Disconnect");
    EXPECT_EQ(Requests(scope, "PUT"), (QStringList{ "PUT " + r9, "PUT " + r9 + "/files/mask copy.nrrd" }));
  });
}

TEST(XnatTreeBrowserTransfers, EachFailedUploadFromTheDataManagerIsSaidWithTheBrowserClosed)
{
  Watchdog watchdog;
  TransferFolders folders;
  XnatTestScope scope(xnatplugintest::WriteTransferArchive(folders.archive));
  RunBrowser(scope, Password, [&](Browser & browser, FrameworkRun &) {
    browser.connect->click();
    ASSERT_EQ(browser.connect->toolTip(), "Disconnect");
    const orva::DataNode::Pointer node = ImageNode(folders.local, "lesion");
    Storage()->Add(node);
    QTreeView * dataManager = DataManagerTree(browser.window);
    auto * statusBar = browser.window->findChild<QStatusBar *>();
    ASSERT_TRUE(dataManager && statusBar);
    // The browser closed, the session stays open: the data manager's upload goes on its own.
    const sylv::IWorkbenchPage::Pointer page = sylv::PlatformUI::GetWorkbench()->GetActiveWorkbenchWindow()->GetActivePage();
    page->HideView(page->FindView(QorvaXnatTreeBrowserView::ViewId));
    ASSERT_EQ(QorvaXnatTreeBrowserView::FindOpen(), nullptr);

    // Two identical refusals: the second gets no box of its status (shown just before), and
    // still ends in a message, on the workbench's status bar.
    xnatplugintest::ForgetTheLastHttpCode();
    scope.SetRules({ QJsonObject{ { "path", "files/lesion.nrrd$" }, { "method", "PUT" }, { "status", 500 } } });
    DialogRecorder dialogs;
    const QString failed = "Upload of lesion.nrrd failed! Internal Server Error (HTTP 500)";
    const QStringList boxes[] = { { "Select XNAT upload destination", "HTTP ERROR" }, { "Select XNAT upload destination" } };
    for (const QStringList & expected : boxes)
    {
      statusBar->clearMessage();
      const int seen = dialogs.Dialogs().size();
      dialogs.Answer([&](QDialog & dialog) {
        ChooseInTree(dialog, { "P1", "S1", "E1", "Resources", "R1" });
        return Press(dialog, "pbUpload");
      });
      TriggerDataManagerEntry(dataManager, { node }, "Upload to XNAT");
      QStringList titles;
      for (int i = seen; i < dialogs.Dialogs().size(); ++i)
      {
        titles << dialogs.Dialogs().at(i).title;
      }
      EXPECT_EQ(titles, expected);
      EXPECT_EQ(statusBar->currentMessage(), failed);
    }
    const QString put = "PUT " + ResourceR1 + "/files/lesion.nrrd";
    EXPECT_EQ(Requests(scope, "PUT"), (QStringList{ put, put }));
    tarvic::testing::SaveScreenshot(browser.window, "xnat-upload-failed-status-bar");

    // One that goes through says so there too.
    scope.SetRules(QJsonArray());
    dialogs.Answer([&](QDialog & dialog) {
      ChooseInTree(dialog, { "P1", "S1", "E1", "Resources", "R1" });
      return Press(dialog, "pbUpload");
    });
    TriggerDataManagerEntry(dataManager, { node }, "Upload to XNAT");
    EXPECT_EQ(statusBar->currentMessage(), "Upload of lesion.nrrd completed!");
  });
}

} // namespace
