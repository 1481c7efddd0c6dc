// Files that the server lists with a path inside their resource ("a/same.txt", "DICOM/a/1.dcm"),
// downloaded from the tree browser in a running workbench against the stand-in server: each lands
// at its path inside the resource's folder, a DICOM series still lies flat (a clash of names
// there is refused), and a path that would lead out of the folder is refused, writing nothing. A
// file is asked for through its folders, never by an encoded "/", which Tomcat refuses.
#include "QorvaXnatConnectionPreferences.h"
#include "XnatTransferArchive.h"
#include "XnatTreeBrowserViewTesting.h"

#include "orvaDialogRecorder.h"
#include "orvaScreenshotTesting.h"
#include "orvaWorkbenchUtil.h"
#include "tarvicWatchdog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tarvic::testing::DialogRecorder;
using tarvic::testing::FrameworkRun;
using tarvic::testing::Watchdog;
using tarvic::testing::XnatTestScope;
using xnatplugintest::ArchiveFile;
using xnatplugintest::Browser;
using xnatplugintest::FilesBelow;
using xnatplugintest::Nrrd;
using xnatplugintest::Origin;
using xnatplugintest::ReadFile;
using xnatplugintest::Requests;
using xnatplugintest::RunBrowser;

// Named: the test sources of this program are built as one unit.
namespace xnatnestedfilestest
{

const QString E1 = QStringLiteral("/data/archive/projects/P1/subjects/S1/experiments/E1");

QJsonObject Resource(const QString & label, const QJsonArray & files)
{
  return QJsonObject{ { "label", label }, { "files", files } };
}

QJsonObject Scan(const QString & id, const QJsonArray & files)
{
  return QJsonObject{ { "ID", id },
                      { "type", "T1w" },
                      { "xsiType", "xnat:mrScanData" },
                      { "resources",
                        QJsonArray{ QJsonObject{ { "label", "DICOM" }, { "format", "DICOM" }, { "files", files } } } } };
}

/** P1/S1/E1 with the resource R1 of files in folders, the resource "odd" whose names lead out of
 *  it, and two scans whose DICOM files lie in folders: scan 1 with distinct base names, scan 2 with
 *  one base name twice. */
QString WriteNestedArchive(const QTemporaryDir & folder)
{
  const QJsonObject experiment{
    { "label", "E1" },
    { "xsiType", "xnat:mrSessionData" },
    { "resources",
      QJsonArray{ Resource("R1", QJsonArray{ ArchiveFile("a/same.txt", "in a\n"), ArchiveFile("b/same.txt", "in b\n"),
                                             ArchiveFile("top.txt", "top\n"), ArchiveFile("seg/mask.nrrd", Nrrd(7)) }),
                  Resource("odd", QJsonArray{ ArchiveFile("../evil.txt", "out\n") }) } },
    { "scans",
      QJsonArray{ Scan("1", QJsonArray{ ArchiveFile("DICOM/b/2.nrrd", Nrrd(2)), ArchiveFile("DICOM/a/1.nrrd", Nrrd(1)) }),
                  Scan("2", QJsonArray{ ArchiveFile("a/1.nrrd", Nrrd(1)), ArchiveFile("b/1.nrrd", Nrrd(2)) }) } }
  };
  return xnatplugintest::WriteArchive(folder, experiment);
}

TEST(XnatNestedFilesDownload, EachFileLandsAtItsPathInsideTheResourceAndASeriesStaysFlat)
{
  Watchdog watchdog(60);
  QTemporaryDir archive;
  QTemporaryDir download;
  XnatTestScope scope(WriteNestedArchive(archive));
  RunBrowser(scope, XnatTestScope::Password(), [&](Browser & browser, FrameworkRun &) {
    xnatplugintest::SetPreference(QorvaXnatConnectionPreferences::DownloadPath, download.path());
    const QString experiment = xnatplugintest::ServerFolder(download.path(), scope) + "P1/subjects/S1/experiments/E1/";
    const QString r1 = experiment + "resources/R1";
    orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
    browser.connect->click();
    const QModelIndex e1 = browser.Path({ "P1", "S1", "E1" });
    const QModelIndex resources = browser.Row(e1, "Resources");
    const QModelIndex resource = browser.Row(resources, "R1");
    DialogRecorder dialogs;

    // One file, and its namesake in another folder, each fetched through its folder as a step of
    // its own: servers behind Tomcat (and the stand-in) answer an encoded "/" with 400.
    scope.ClearRequestLog();
    for (const char * name : { "a/same.txt", "b/same.txt" })
    {
      browser.TriggerContextMenuEntry(browser.Row(resource, name), "Download");
      EXPECT_EQ(browser.StatusLine(), QString("Download of %1 completed!").arg(name));
    }
    QStringList sent;
    for (const tarvic::testing::XnatLoggedRequest & request : scope.RequestLog())
    {
      sent << request.method + ' ' + request.target + ' ' + request.status;
    }
    EXPECT_EQ(sent.filter("same.txt"), (QStringList{ "GET " + E1 + "/resources/R1/files/a/same.txt 200",
                                                     "GET " + E1 + "/resources/R1/files/b/same.txt 200" }));
    EXPECT_EQ(FilesBelow(r1), (QStringList{ "a/same.txt", "b/same.txt" }));
    EXPECT_EQ(ReadFile(r1 + "/a/same.txt"), "in a\n");
    EXPECT_EQ(ReadFile(r1 + "/b/same.txt"), "in b\n");
    tarvic::testing::SaveScreenshot(browser.window, "xnat-tree-browser-nested-files");

    // The whole resource: every file at its path, the two namesakes no clash.
    browser.TriggerContextMenuEntry(resource, "Download");
    EXPECT_EQ(dialogs.Dialogs().last().text, "Download of R1 completed!");
    EXPECT_EQ(FilesBelow(r1), (QStringList{ "a/same.txt", "b/same.txt", "seg/mask.nrrd", "top.txt" }));
    EXPECT_EQ(ReadFile(r1 + "/b/same.txt"), "in b\n");
    EXPECT_EQ(ReadFile(r1 + "/seg/mask.nrrd"), Nrrd(7));

    // A file in a folder opens from there, its node marked with its resource.
    dialogs.Answer(QMessageBox::Ok);
    browser.DoubleClick(browser.Row(resource, "seg/mask.nrrd"));
    ASSERT_EQ(storage->GetAll()->Size(), 1u);
    EXPECT_EQ(Origin(storage->GetAll()->ElementAt(0)), (scope.Url() + E1 + "/resources/R1").toStdString());

    // A DICOM series lies flat, as its reader takes it, and loads from its first file.
    const QModelIndex scans = browser.Row(e1, "Scans");
    browser.Click(browser.Model()->index(0, 0, scans));
    browser.download->click();
    EXPECT_EQ(dialogs.Dialogs().last().text, "Download of DICOM series completed!");
    EXPECT_EQ(FilesBelow(experiment + "scans/1/resources/DICOM"), (QStringList{ "1.nrrd", "2.nrrd" }));
    ASSERT_EQ(storage->GetAll()->Size(), 2u);
    EXPECT_TRUE(QString::fromStdString(storage->GetAll()->ElementAt(1)->GetName()).startsWith("1"));

    // Flat, two files of one name clash: refused as before, nothing kept.
    browser.Click(browser.Model()->index(1, 0, scans));
    browser.download->click();
    EXPECT_EQ(dialogs.Dialogs().last().text, "Download of DICOM series failed!");
    EXPECT_TRUE(browser.StatusLine().contains("two entries are named \"1.nrrd\"")) << browser.StatusLine().toStdString();
    EXPECT_FALSE(QFileInfo::exists(experiment + "scans/2"));
    EXPECT_EQ(storage->GetAll()->Size(), 2u);
  });
}

TEST(XnatNestedFilesDownload, APathThatLeadsOutOfTheResourceIsRefusedAndNothingIsWritten)
{
  Watchdog watchdog;
  QTemporaryDir archive;
  QTemporaryDir download;
  XnatTestScope scope(WriteNestedArchive(archive));
  RunBrowser(scope, XnatTestScope::Password(), [&](Browser & browser, FrameworkRun &) {
    xnatplugintest::SetPreference(QorvaXnatConnectionPreferences::DownloadPath, download.path());
    browser.connect->click();
    const QModelIndex odd = browser.Path({ "P1", "S1", "E1", "Resources", "odd" });
    DialogRecorder dialogs;
    const struct
    {
      QModelIndex row;
      QString refusal; // a part of the message
      QStringList requests;
    } rows[] = {
      // Refused before anything is asked of the server.
      { browser.Row(odd, "../evil.txt"),
        "Refusing to download the file \"../evil.txt\" from the server: the name \"..\"",
        {} },
      // The server's zip is read first (with the catalogue), and refused whole.
      { odd,
        "Refusing the archive from the server: the entry \"E1/resources/odd/files/../evil.txt\" has a parent path.",
        { "GET " + E1 + "/resources/odd/files", "GET " + E1 + "/resources/odd" } },
    };
    for (const auto & row : rows)
    {
      scope.ClearRequestLog();
      browser.TriggerContextMenuEntry(row.row, "Download");
      ASSERT_FALSE(dialogs.Dialogs().isEmpty());
      const QString said = dialogs.Dialogs().last().text + " " + browser.StatusLine();
      EXPECT_TRUE(said.contains(row.refusal)) << said.toStdString();
      EXPECT_EQ(FilesBelow(download.path()), QStringList{});
      EXPECT_EQ(xnatplugintest::FolderEntries(download.path()), QStringList{});
      EXPECT_EQ(Requests(scope), row.requests);
    }
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(download.path()).path() + "/evil.txt"));
  });
}

} // namespace xnatnestedfilestest
