// A scan's DICOM series downloaded from the tree browser reaches the data manager as one volume
// with a slice per file: a generated CT series and the stand-in server's own MR slices.
#include "XnatTransferArchive.h"
#include "XnatTreeBrowserViewTesting.h"

#include "QorvaXnatConnectionPreferences.h"
#include "orvaDialogRecorder.h"
#include "orvaHeldReading.h"
#include "orvaImage.h"
#include "orvaWorkbenchUtil.h"
#include "tarvicDicomSeries.h"
#include "tarvicWatchdog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using tarvic::testing::DialogRecorder;
using tarvic::testing::FrameworkRun;
using tarvic::testing::XnatTestScope;
using xnatplugintest::Browser;

namespace
{

// Wraps the files in a single resource labelled DICOM, the shape both scans share. The xsiType is
// fixed, so the MR scan is declared a CT scan as well; what tells the two scans apart here is the
// ID, the type and the files.
QJsonObject Scan(const QString & id, const QString & type, const QJsonArray & files)
{
  const QJsonObject dicom{ { "label", "DICOM" }, { "format", "DICOM" }, { "files", files } };
  return QJsonObject{
    { "ID", id }, { "type", type }, { "xsiType", "xnat:ctScanData" }, { "resources", QJsonArray{ dicom } }
  };
}

/** An archive whose experiment E1 has the scan 1, a CT series of three generated slices (z = 1, 2,
 *  3), and the scan 2, four of the server's synthetic MR slices listed out of order. */
QString WriteSeriesArchive(const QTemporaryDir & folder)
{
  // With the origin at z = 1 and a spacing of 1, the slices k = 0, 1, 2 lie at z = 1, 2, 3. The
  // origin is not left at zero, so the test's check of the first slice's position can tell it from
  // a default.
  tarvic::testing::DicomSeriesSpec ct;
  ct.slices = 3;
  ct.sliceSpacing = 1.0;
  ct.origin = { 0.0, 0.0, 1.0 };
  // k counts from zero and the names from one: k = 0 gives "1.dcm", which the cancel test looks up
  // in the tree and in the download folder.
  ct.fileName = [](unsigned int k) { return std::to_string(k + 1) + ".dcm"; };
  QJsonArray ctFiles;
  // The slices are written to a subfolder first and read back whole, because an archive entry
  // takes the bytes of the file.
  for (const auto & path : tarvic::testing::WriteDicomSeries(ct, folder.filePath("ct").toStdString()))
  {
    QFile file(QString::fromStdString(path.string()));
    file.open(QIODevice::ReadOnly);
    ctFiles.append(xnatplugintest::ArchiveFile(QString::fromStdString(path.filename().string()), file.readAll()));
  }
  QJsonArray mrFiles;
  // Instance 3 comes first in the list, so a volume stacked in listing order would not start at
  // the first slice.
  for (int instance : { 3, 1, 4, 2 })
  {
    // No content is given for these files, just the numbers that describe each slice; 12 rows and
    // 10 columns come back as the image size that the download test expects.
    mrFiles.append(QJsonObject{
      { "name", QStringLiteral("MR%1.dcm").arg(instance) },
      { "dicom", QJsonObject{ { "series", 7 }, { "instance", instance }, { "rows", 12 }, { "columns", 10 } } } });
  }
  const QJsonObject experiment{ { "label", "E1" },
                                { "xsiType", "xnat:ctSessionData" },
                                { "scans", QJsonArray{ Scan("1", "Head CT", ctFiles), Scan("2", "T1w", mrFiles) } } };
  return xnatplugintest::WriteArchive(folder, experiment);
}

// Both scans are loaded in turn into the same data storage, which is not emptied in between, so
// each pass compares with the node count it started from.
TEST(XnatDicomSeriesDownload, AScanDoubleClickedLoadsOneVolumeWithASlicePerFile)
{
  tarvic::testing::Watchdog watchdog;
  QTemporaryDir archive;
  QTemporaryDir download;
  XnatTestScope scope(WriteSeriesArchive(archive));
  xnatplugintest::RunBrowser(scope, XnatTestScope::Password(), [&](Browser & browser, FrameworkRun &) {
    xnatplugintest::SetPreference(QorvaXnatConnectionPreferences::DownloadPath, download.path());
    browser.connect->click();
    const QModelIndex scans = browser.Row(browser.Path({ "P1", "S1", "E1" }), "Scans");
    struct Case
    {
      // The row under "Scans", counted from zero. The scan's ID is one more, so row 0 is checked
      // against a URL with "scans/1".
      int row;
      const char * name;
      unsigned int columns, rows, slices;
      double firstZ;
    };
    const Case cases[] = { { 0, "Head CT", 8, 6, 3, 1.0 }, { 1, "synthetic series 7", 10, 12, 4, 1.0 } };
    for (const Case & c : cases)
    {
      SCOPED_TRACE(c.name);
      orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
      // Also the index of the node to come: 0 in the first pass and 1 in the second. The size is
      // asserted before that index is used.
      const std::size_t before = storage->GetAll()->Size();
      DialogRecorder dialogs;
      // The answer has to be set before the double click, since the question comes up while the
      // click is being handled.
      dialogs.Answer(QMessageBox::Ok); // "Do you want to download ...?"
      browser.DoubleClick(browser.Model()->index(c.row, 0, scans));
      EXPECT_EQ(dialogs.Dialogs().last().text, "Download of DICOM series completed!");
      ASSERT_EQ(storage->GetAll()->Size(), before + 1);
      const orva::DataNode * loaded = storage->GetAll()->ElementAt(before);
      EXPECT_EQ(loaded->GetName(), c.name);
      std::string origin;
      loaded->GetStringProperty("xnat.url", origin);
      EXPECT_EQ(origin, scope.Url().toStdString() + "/data/archive/projects/P1/subjects/S1/experiments/E1/scans/" +
                          std::to_string(c.row + 1) + "/resources/DICOM");
      const auto * image = dynamic_cast<const orva::Image *>(loaded->GetData());
      ASSERT_TRUE(image);
      EXPECT_EQ(image->GetDimension(0), c.columns);
      EXPECT_EQ(image->GetDimension(1), c.rows);
      EXPECT_EQ(image->GetDimension(2), c.slices);
      // Dimension 2 is the slice axis. For the MR scan this also shows that the volume begins at z
      // = 1 although instance 3 is listed first.
      EXPECT_NEAR(image->GetGeometry()->GetOrigin()[2], c.firstZ, 1e-6);
      EXPECT_NEAR(image->GetGeometry()->GetSpacing()[2], 1.0, 1e-6);
    }
  });
}

// The checks made during the read run in a callback, while the call that triggered the menu entry
// has not yet returned. What they see is kept in local variables and compared afterwards.
TEST(XnatDicomSeriesDownload, DownloadAndOpenShowsTheProgressOfTheReadAndCancelLoadsNothing)
{
  tarvic::testing::Watchdog watchdog(60);
  QTemporaryDir archive;
  QTemporaryDir download;
  XnatTestScope scope(WriteSeriesArchive(archive));
  xnatplugintest::RunBrowser(scope, XnatTestScope::Password(), [&](Browser & browser, FrameworkRun &) {
    xnatplugintest::SetPreference(QorvaXnatConnectionPreferences::DownloadPath, download.path());
    browser.connect->click();
    const QModelIndex scans = browser.Row(browser.Path({ "P1", "S1", "E1" }), "Scans");
    // The menu entry is triggered on a single file, yet the whole series is fetched, as the three
    // files found in the download folder at the end show.
    const QModelIndex first = browser.Row(browser.Row(browser.Model()->index(0, 0, scans), "DICOM"), "1.dcm");
    orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
    const std::size_t before = storage->GetAll()->Size();
    // The series' first file is read in three steps and held after the second.
    tarvic::testing::HeldReading held(".dcm", 3, 2);
    DialogRecorder dialogs; // "Download of DICOM series completed!"
    QStringList shown;
    bool treeDisabled = false;
    // Has to be registered before the menu entry is triggered, because the read is held and
    // released within that call.
    held.WhenHeld([&]() {
      QWidget * dialog = tarvic::testing::WaitForReadProgressDialog();
      shown << dialog->findChild<QLabel *>("QorvaReadProgressFile")->text()
            << dialog->findChild<QProgressBar *>("QorvaReadProgressBar")->text();
      treeDisabled = !browser.tree->isEnabled();
      // The other scan, double-clicked meanwhile: nothing starts.
      browser.DoubleClick(browser.Model()->index(1, 0, scans));
      // Cancel comes before the release: were the read let go first, it could finish its third
      // step before the click arrived.
      QTest::mouseClick(dialog->findChild<QPushButton *>("QorvaReadProgressCancel"), Qt::LeftButton);
      held.Release();
    });
    browser.TriggerContextMenuEntry(first, "Download and Open");
    // The count is that of the held read, two steps done out of three, which matches the arguments
    // given to it above.
    EXPECT_EQ(shown, (QStringList{ "Reading 1.dcm", "2 of 3 files" }));
    EXPECT_TRUE(treeDisabled);
    // A single read also shows that the double click on the other scan started none.
    EXPECT_EQ(held.Reads(), 1);
    EXPECT_EQ(held.Cancelled(), 1);
    // The read runs off the GUI thread, which leaves that thread free to show the progress and
    // take the click on Cancel.
    EXPECT_EQ(held.ReadsOnGuiThread(), 0);
    EXPECT_EQ(storage->GetAll()->Size(), before);
    // One box in all, the completion of the download: neither the cancelled read nor the double
    // click on the other scan brought up another.
    EXPECT_EQ(dialogs.Titles().size(), 1) << dialogs.Titles().join(", ").toStdString();
    // Downloaded, not loaded; the browser takes input again.
    EXPECT_EQ(QDir(xnatplugintest::ServerFolder(download.path(), scope) +
                   "/P1/subjects/S1/experiments/E1/scans/1/resources/DICOM")
                .entryList(QDir::Files),
              (QStringList{ "1.dcm", "2.dcm", "3.dcm" }));
    EXPECT_TRUE(browser.tree->isEnabled());
    EXPECT_FALSE(tarvic::testing::ShownReadProgressDialog());
  });
}

} // namespace
