// Cancel in the tree browser's progress box, pressed while a download is under way (the stand-in
// server holds the reply after its first bytes): the download ends at once and leaves no partial
// file, no folder and no node; the line under the tree says so, and the next download runs.
#include "QorvaXnatConnectionPreferences.h"
#include "XnatTransferArchive.h"
#include "XnatTreeBrowserViewTesting.h"

#include "orvaDialogRecorder.h"
#include "orvaScreenshotTesting.h"
#include "orvaWorkbenchUtil.h"
#include "tarvicWatchdog.h"
#include "tarvicXnatHeldRequestWatch.h"

#include <QGroupBox>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using tarvic::testing::DialogRecorder;
using tarvic::testing::FrameworkRun;
using tarvic::testing::Watchdog;
using tarvic::testing::XnatHeldRequestWatch;
using tarvic::testing::XnatLoggedRequest;
using tarvic::testing::XnatTestScope;
using xnatplugintest::Browser;
using xnatplugintest::FolderEntries;
using xnatplugintest::RunBrowser;

// Named: the test sources of this program are built as one unit.
namespace xnatdownloadcanceltest
{

TEST(XnatDownloadCancel, CancelEndsTheDownloadAndLeavesNoFileAndNoNode)
{
  Watchdog watchdog(60);
  QTemporaryDir archive;
  QTemporaryDir download;
  XnatTestScope scope(xnatplugintest::WriteTransferArchive(archive));
  RunBrowser(scope, XnatTestScope::Password(), [&](Browser & browser, FrameworkRun &) {
    xnatplugintest::SetPreference(QorvaXnatConnectionPreferences::DownloadPath, download.path());
    orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
    auto * box = browser.window->findChild<QGroupBox *>("groupBox");
    auto * cancel = browser.window->findChild<QPushButton *>("btnCancelTransfer");
    ASSERT_TRUE(box && cancel);
    browser.connect->click();
    const QModelIndex e1 = browser.Path({ "P1", "S1", "E1" });
    const QModelIndex mask = browser.Row(browser.Row(browser.Row(e1, "Resources"), "R1"), "mask.nrrd");
    const QModelIndex scan = browser.Model()->index(0, 0, browser.Row(e1, "Scans"));
    EXPECT_FALSE(cancel->isVisible());

    const struct
    {
      const char * what;
      QJsonObject held; // the rule that holds the reply after its first bytes
      std::function<void()> start;
      QString title; // of the progress box
      QString cancelled;
      QString completed;
    } cases[] = {
      { "a file", QJsonObject{ { "path", "files/mask.nrrd$" } },
        [&] { browser.TriggerContextMenuEntry(mask, "Download and Open"); }, "Downloading file mask.nrrd",
        "Download of mask.nrrd cancelled.", "Download of mask.nrrd completed!" },
      { "a DICOM series", QJsonObject{ { "path", "DICOM/files$" }, { "query", QJsonObject{ { "format", "zip" } } } },
        [&] {
          browser.Click(scan);
          browser.download->click();
        },
        "Downloading DICOM series 1", "Download of 1 cancelled.", "Download of DICOM series completed!" },
    };
    for (const auto & c : cases)
    {
      SCOPED_TRACE(c.what);
      QJsonObject held = c.held;
      held.insert("holdAfterBytes", 10);
      held.insert("times", 1);
      scope.SetRules({ held });
      DialogRecorder dialogs;
      XnatHeldRequestWatch watch(scope);
      bool offered = false;
      QString title;
      QObject::connect(&watch, &XnatHeldRequestWatch::Held, [&](const XnatLoggedRequest & request) {
        // Under way: the box offers Cancel, and nothing else can start.
        offered = box->isVisible() && cancel->isVisible() && cancel->isEnabled() && !browser.tree->isEnabled();
        title = box->title();
        tarvic::testing::SaveScreenshot(browser.window, QString("xnat-tree-browser-cancel-") +
                                                          (c.held.contains("query") ? "series" : "file"));
        cancel->click();
        scope.Release(request);
      });
      c.start();
      EXPECT_TRUE(offered);
      EXPECT_EQ(title, c.title);
      EXPECT_EQ(browser.StatusLine(), c.cancelled);
      EXPECT_TRUE(dialogs.Dialogs().isEmpty()) << dialogs.Titles().join(", ").toStdString(); // asked for: no box
      EXPECT_EQ(FolderEntries(download.path()), QStringList{}); // no partial file, no folder, no zip
      EXPECT_EQ(storage->GetAll()->Size(), 0u);
      EXPECT_FALSE(box->isVisible() || cancel->isVisible());
      EXPECT_TRUE(browser.tree->isEnabled() && !browser.view->IsWaiting());
    }

    // The next download runs as ever.
    scope.SetRules({});
    DialogRecorder dialogs;
    cases[0].start();
    EXPECT_EQ(browser.StatusLine(), cases[0].completed);
    EXPECT_EQ(storage->GetAll()->Size(), 1u);
  });
}

} // namespace xnatdownloadcanceltest
