// The download roads against the stand-in server: files land below the download folder as the
// server's paths say, a file already there is not fetched again, DICOM series are unzipped flat
// and their zip removed, the loaded node carries "xnat.url", names that cannot be paths are
// refused, and every box is the one the user is meant to see (none for success in silent mode).
#include "QorvaXnatDownloader.h"
#include "QorvaXnatLocalPaths.h"
#include "QorvaXnatOrigin.h"
#include "XnatPluginTesting.h"
#include "XnatTransferArchive.h"
#include "org_orva_gui_qt_xnatinterface_Activator.h"

#include "orvaDialogRecorder.h"
#include "orvaIOUtil.h"
#include "orvaImage.h"
#include "orvaStandaloneDataStorage.h"
#include "tarvicWatchdog.h"
#include "tarvicWorkbenchTesting.h"
#include "zorbPluginContext.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatFile.h"
#include "zorbXnatResource.h"
#include "zorbXnatScan.h"
#include "zorbXnatSession.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

using tarvic::testing::DialogRecorder;
using tarvic::testing::FrameworkRun;
using tarvic::testing::Watchdog;
using tarvic::testing::XnatTestScope;
using xnatplugintest::Nrrd;
using xnatplugintest::WriteTransferArchive;

namespace
{

using xnatplugintest::FolderEntries;

const QString Resource = QStringLiteral("/data/archive/projects/P1/subjects/S1/experiments/E1/resources/R1");
const QString Dicom = QStringLiteral("/data/archive/projects/P1/subjects/S1/experiments/E1/scans/1/resources/DICOM");


class XnatDownloader : public ::testing::Test
{
protected:
  XnatDownloader()
    : scope(WriteTransferArchive(archiveFolder))
    , session(Profile())
  {
    session.open();
    downloader.SetDownloadFolder(download.path() + "/");
    downloader.SetDataStorage(storage);
    downloader.SetServerAddress(scope.Url());
    scope.ClearRequestLog();
  }

  zorbXnatLoginProfile Profile() const
  {
    zorbXnatLoginProfile profile;
    profile.setName("Default");
    profile.setServerUrl(QUrl(scope.Url()));
    profile.setUserName(XnatTestScope::User());
    profile.setPassword(XnatTestScope::Password());
    return profile;
  }

  /** The object at the end of a path of ids, names or labels, fetched on the way. */
  zorbXnatObject * Find(const QStringList & steps)
  {
    zorbXnatObject * object = session.dataModel();
    for (const QString & step : steps)
    {
      object->fetch();
      zorbXnatObject * next = nullptr;
      for (zorbXnatObject * child : object->children())
      {
        if (child->id() == step || child->name() == step || child->property("label") == step)
        {
          next = child;
        }
      }
      EXPECT_TRUE(next) << "no " << step.toStdString() << " below " << object->resourceUri().toStdString();
      if (!next)
      {
        return nullptr;
      }
      object = next;
    }
    scope.ClearRequestLog();
    return object;
  }

  zorbXnatObject * MaskFile() { return Find({ "P1", "S1", "E1", "resources", "R1", "mask.nrrd" }); }
  zorbXnatObject * Scan() { return Find({ "P1", "S1", "E1", "scans", "1" }); }

  QStringList Requests() const { return xnatplugintest::Requests(scope); }

  /** The folder of the scope's server in the download folder, ending with "/", and its name. */
  QString Server() const { return xnatplugintest::ServerFolder(download.path(), scope); }
  QString ServerName() const { return QDir(Server()).dirName(); }

  std::string Origin(const orva::DataNode * node) const
  {
    std::string origin;
    EXPECT_TRUE(node->GetStringProperty(QorvaXnatOrigin::Property, origin));
    return origin;
  }

  Watchdog watchdog{ 60 };
  FrameworkRun run{ xnatplugintest::XnatPlugins() };
  QTemporaryDir archiveFolder;
  XnatTestScope scope;
  zorbXnatSession session;
  QTemporaryDir download;
  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  QorvaXnatDownloader downloader;
};

TEST_F(XnatDownloader, AFileLandsBelowTheDownloadFolderAndASecondDownloadSendsNoRequest)
{
  zorbXnatObject * file = MaskFile();
  ASSERT_TRUE(file);
  DialogRecorder dialogs;
  ASSERT_TRUE(downloader.Download(file, true));
  const QString local = Server() + "P1/subjects/S1/experiments/E1/resources/R1/mask.nrrd";
  QFile copy(local);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), Nrrd(7));
  EXPECT_EQ(FolderEntries(Server() + "P1/subjects/S1/experiments/E1/resources/R1"), QStringList({ "mask.nrrd" }));
  EXPECT_EQ(Requests(), QStringList({ "GET " + Resource + "/files/mask.nrrd" }));
  ASSERT_EQ(storage->GetAll()->Size(), 1u);
  EXPECT_EQ(Origin(storage->GetAll()->ElementAt(0)), (scope.Url() + Resource).toStdString());
  ASSERT_EQ(dialogs.Dialogs().size(), 1);
  EXPECT_EQ(dialogs.Dialogs()[0].text, "Download of mask.nrrd completed!");
  EXPECT_EQ(dialogs.Dialogs()[0].icon, QMessageBox::Information);

  scope.ClearRequestLog();
  ASSERT_TRUE(downloader.Download(file, true)); // "Download and Open" again: the local copy
  EXPECT_TRUE(Requests().isEmpty()) << Requests().join(", ").toStdString();
  EXPECT_EQ(run.Log().Count("File 'mask.nrrd' already exists!"), 1);
  EXPECT_EQ(storage->GetAll()->Size(), 2u);
  EXPECT_EQ(dialogs.Dialogs().size(), 1); // no second box
}

TEST_F(XnatDownloader, ADicomSeriesIsUnzippedFlatItsFirstFileLoadedAndItsZipRemoved)
{
  zorbXnatObject * scan = Scan();
  ASSERT_TRUE(scan);
  DialogRecorder dialogs;
  ASSERT_TRUE(downloader.Download(scan, true));
  const QString folder = Server() + "P1/subjects/S1/experiments/E1/scans/1/resources/DICOM";
  EXPECT_EQ(FolderEntries(folder), QStringList({ "C-3.nrrd", "a-1.nrrd", "b-2.nrrd" }));
  EXPECT_EQ(FolderEntries(download.path()), QStringList({ ServerName() })); // the zip and its folder are gone
  EXPECT_TRUE(Requests().contains("GET " + Dicom + "/files")) << Requests().join(", ").toStdString();
  ASSERT_EQ(storage->GetAll()->Size(), 1u);
  const orva::DataNode * node = storage->GetAll()->ElementAt(0);
  EXPECT_TRUE(QString::fromStdString(node->GetName()).startsWith("a-1")) << node->GetName(); // first by name, case ignored
  EXPECT_EQ(Origin(node), (scope.Url() + Dicom).toStdString());
  EXPECT_EQ(dialogs.Titles().size(), 1);
  EXPECT_EQ(dialogs.Dialogs()[0].text, "Download of DICOM series completed!");

  // A file of the series fetches the whole series again, into the same folder.
  auto * resource = Find({ "P1", "S1", "E1", "scans", "1", "DICOM" });
  ASSERT_TRUE(resource);
  resource->fetch();
  zorbXnatObject * first = nullptr;
  for (zorbXnatObject * child : resource->children())
  {
    first = child->name() == "b-2.nrrd" ? child : first;
  }
  ASSERT_TRUE(first);
  QFile::remove(folder + "/b-2.nrrd");
  scope.ClearRequestLog();
  ASSERT_TRUE(downloader.Download(first, false));
  EXPECT_EQ(FolderEntries(folder), QStringList({ "C-3.nrrd", "a-1.nrrd", "b-2.nrrd" }));
  EXPECT_EQ(storage->GetAll()->Size(), 1u); // not loaded
  EXPECT_EQ(FolderEntries(download.path()), QStringList({ ServerName() }));
}

TEST_F(XnatDownloader, ABrokenSeriesLeavesNothingAndSilentModeShowsOnlyFailures)
{
  zorbXnatObject * scan = Scan();
  ASSERT_TRUE(scan);
  downloader.SetSilentMode(true);
  {
    DialogRecorder dialogs;
    ASSERT_TRUE(downloader.Download(scan, true));
    EXPECT_TRUE(dialogs.Dialogs().isEmpty()) << dialogs.Titles().join(", ").toStdString();
    EXPECT_EQ(storage->GetAll()->Size(), 1u);
  }
  const QString folder = Server() + "P1/subjects/S1/experiments/E1/scans/1/resources/DICOM";
  ASSERT_TRUE(QDir(folder).removeRecursively());

  // The server answers the zip with a page that is no archive: refused, nothing left, the failure shown.
  scope.SetRules(
    { QJsonObject{ { "query", QJsonObject{ { "format", "zip" } } }, { "status", 200 }, { "body", "<html>busy</html>" } } });
  {
    DialogRecorder dialogs;
    QString reason;
    dialogs.Answer([&](QDialog & dialog) {
      reason = static_cast<QMessageBox &>(dialog).informativeText();
      return int(QMessageBox::Ok);
    });
    EXPECT_FALSE(downloader.Download(scan, true));
    ASSERT_EQ(dialogs.Dialogs().size(), 1);
    EXPECT_EQ(dialogs.Dialogs()[0].text, "Download of DICOM series failed!");
    EXPECT_EQ(dialogs.Dialogs()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(reason.contains("no zip archive")) << reason.toStdString();
    EXPECT_TRUE(FolderEntries(folder).isEmpty());
    EXPECT_EQ(FolderEntries(download.path()), QStringList({ ServerName() }));
    EXPECT_EQ(storage->GetAll()->Size(), 1u); // nothing loaded
  }

  // A server error is shown in silent mode too.
  scope.SetRules({ QJsonObject{ { "query", QJsonObject{ { "format", "zip" } } }, { "status", 500 } } });
  xnatplugintest::ForgetTheLastHttpCode(); // a box of the same status just before is not repeated
  {
    DialogRecorder dialogs;
    EXPECT_FALSE(downloader.Download(scan, true));
    EXPECT_FALSE(dialogs.Dialogs().isEmpty()); // the error boxes of the status-code handler
    for (const DialogRecorder::Seen & seen : dialogs.Dialogs())
    {
      EXPECT_NE(seen.icon, QMessageBox::Information) << seen.title.toStdString() << ": " << seen.text.toStdString();
    }
    EXPECT_EQ(FolderEntries(download.path()), QStringList({ ServerName() }));
  }
}

struct LieCase
{
  const char * what;
  QJsonObject knobs;
  bool scan; // else the file mask.nrrd
  const char * reason;
};

TEST_F(XnatDownloader, ARefusedOrLyingDownloadLeavesNoFolderItMade)
{
  zorbXnatObject * scan = Scan();
  zorbXnatObject * mask = MaskFile();
  ASSERT_TRUE(scan && mask);
  const QJsonObject notAZip{ { "query", QJsonObject{ { "format", "zip" } } },
                             { "status", 200 },
                             { "body", "<html>busy</html>" } };
  const LieCase cases[] = {
    { "a zip that is none", QJsonObject{ { "rules", QJsonArray{ notAZip } } }, true, "no zip archive" },
    { "a series whose catalogue lies", QJsonObject{ { "digest", "wrong" } }, true, "but the server lists" },
    { "a file whose listing lies", QJsonObject{ { "digest", "wrong" } }, false, "but the server lists" },
  };
  for (const LieCase & c : cases)
  {
    SCOPED_TRACE(c.what);
    scope.SetKnobs(c.knobs);
    if (!c.scan)
    {
      // The listing as the lying server now writes it.
      qDeleteAll(mask->parent()->children());
      mask->parent()->reset();
      mask = MaskFile();
    }
    zorbXnatObject * object = c.scan ? scan : mask;
    DialogRecorder dialogs;
    QString shown;
    dialogs.Answer([&](QDialog & dialog) {
      auto & box = static_cast<QMessageBox &>(dialog);
      shown += box.text() + '\n' + box.informativeText() + '\n';
      return int(QMessageBox::Ok);
    });
    EXPECT_FALSE(downloader.Download(object, true));
    EXPECT_TRUE(shown.contains(c.reason)) << shown.toStdString();
    EXPECT_TRUE(FolderEntries(download.path()).isEmpty()) << FolderEntries(download.path()).join(", ").toStdString();
    EXPECT_EQ(storage->GetAll()->Size(), 0u);
  }
  // Told the truth (in capitals), the same downloads go through.
  scope.SetKnobs(QJsonObject{ { "digest", "upper" } });
  qDeleteAll(mask->parent()->children());
  mask->parent()->reset();
  mask = MaskFile();
  DialogRecorder dialogs;
  EXPECT_TRUE(downloader.Download(scan, false));
  EXPECT_TRUE(downloader.Download(mask, false));
}

TEST_F(XnatDownloader, RefusesServerNamesThatCannotBePathsWithoutARequest)
{
  zorbXnatObject * file = MaskFile();
  ASSERT_TRUE(file);
  zorbXnatObject * folder = file->parent()->parent();
  const struct
  {
    const char * label;
    const char * fileName;
    const char * named;
  } table[] = {
    { "..", "x.nrrd", "\"..\"" },
    { "a/b", "x.nrrd", "\"a/b\"" },
    { "R2", "..", "\"..\"" },
    { "R2", "../../x.nrrd", "\"../../x.nrrd\"" },
  };
  for (const auto & row : table)
  {
    auto * resource = new zorbXnatResource(folder);
    resource->setLabel(row.label);
    auto * hostile = new zorbXnatFile(resource);
    hostile->setName(row.fileName);
    DialogRecorder dialogs;
    EXPECT_FALSE(downloader.Download(hostile, true)) << row.label << " " << row.fileName;
    ASSERT_EQ(dialogs.Dialogs().size(), 1) << row.label;
    EXPECT_EQ(dialogs.Dialogs()[0].title, "Download failed!");
    EXPECT_TRUE(dialogs.Dialogs()[0].text.contains(row.named)) << dialogs.Dialogs()[0].text.toStdString();
    EXPECT_TRUE(Requests().isEmpty()) << row.label;
    EXPECT_TRUE(FolderEntries(download.path()).isEmpty()) << row.label;
    EXPECT_EQ(storage->GetAll()->Size(), 0u);
  }
}

TEST(XnatDownloaderOutsideInput, AHeaderNamingDataFilesOutsideItsFolderIsRefusedAndNothingLoaded)
{
  Watchdog watchdog{ 60 };
  FrameworkRun run{ xnatplugintest::XnatPlugins() };
  // A file of the user's that a downloaded header names, and another of the system.
  QTemporaryDir userFiles;
  const QString secret = userFiles.filePath("secret.raw");
  {
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SECRET!!");
  }
  const QByteArray header = "ObjectType = Image\nNDims = 3\nDimSize = 2 2 2\nElementType = MET_UCHAR\nElementDataFile = ";
  const QJsonObject experiment{
    { "label", "E1" },
    { "xsiType", "xnat:mrSessionData" },
    { "resources",
      QJsonArray{ QJsonObject{
        { "label", "R1" },
        { "files", QJsonArray{ xnatplugintest::ArchiveFile("absolute.mhd", header + secret.toUtf8() + "\n"),
                               xnatplugintest::ArchiveFile(
                                 "up.mhd", header + "../../../../../../../../../../../../etc/passwd\n") } } } } }
  };
  QTemporaryDir archiveFolder;
  XnatTestScope scope(xnatplugintest::WriteArchive(archiveFolder, experiment));
  zorbXnatLoginProfile profile;
  profile.setName("Default");
  profile.setServerUrl(QUrl(scope.Url()));
  profile.setUserName(XnatTestScope::User());
  profile.setPassword(XnatTestScope::Password());
  zorbXnatSession session(profile);
  session.open();
  QTemporaryDir download;
  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  QorvaXnatDownloader downloader;
  downloader.SetDownloadFolder(download.path() + "/");
  downloader.SetDataStorage(storage);
  downloader.SetServerAddress(scope.Url());

  zorbXnatObject * resource = session.dataModel();
  for (const QString step : { "P1", "S1", "E1", "resources", "R1" })
  {
    resource->fetch();
    zorbXnatObject * next = nullptr;
    for (zorbXnatObject * child : resource->children())
    {
      next = child->id() == step || child->name() == step || child->property("label") == step ? child : next;
    }
    ASSERT_TRUE(next) << step.toStdString();
    resource = next;
  }
  resource->fetch();
  ASSERT_EQ(resource->children().size(), 2);
  for (zorbXnatObject * file : resource->children())
  {
    SCOPED_TRACE(file->name().toStdString());
    DialogRecorder dialogs;
    EXPECT_FALSE(downloader.Download(file, true));
    EXPECT_EQ(storage->GetAll()->Size(), 0u);
    // The load's failure, logged with the file and the reason.
    int logged = 0;
    for (const lumlog::Message & message : run.Log().Find("it came from the archive, and its data file", lumlog::Warning))
    {
      logged += message.text.contains(file->name()) ? 1 : 0;
    }
    EXPECT_EQ(logged, 1);
  }
  EXPECT_EQ(run.Log().Count("a file from the archive may name only files beside it"), 2);
  // The same header opened from the user's own disk reads the file it names, as its format says.
  const QString local = xnatplugintest::ServerFolder(download.path(), scope) + "P1/subjects/S1/experiments/E1/resources/R1";
  EXPECT_EQ(orva::IOUtil::LoadImage((local + "/absolute.mhd").toStdString())->GetDimension(0), 2u);
}

TEST_F(XnatDownloader, AFolderNobodyMayWriteToGivesThePermissionBoxAndThePreferences)
{
  zorbXnatObject * file = MaskFile();
  ASSERT_TRUE(file);
  // The superuser writes anywhere the mode bits forbid: then a file system that takes no new files.
  QTemporaryDir readOnly;
  QFile(readOnly.path()).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  const QString folder = geteuid() == 0 ? QStringLiteral("/sys/") : readOnly.path() + "/";
  downloader.SetDownloadFolder(folder);
  DialogRecorder dialogs;
  EXPECT_FALSE(downloader.Download(file, true));
  ASSERT_EQ(dialogs.Dialogs().size(), 2);
  EXPECT_EQ(dialogs.Dialogs()[0].title, "Download directory access permission unsufficient!");
  EXPECT_EQ(dialogs.Dialogs()[0].text, "You have no permission to write to selected download directory " + folder +
                                         "!\n\nChange Download Path in Settings!");
  EXPECT_EQ(dialogs.Dialogs()[0].icon, QMessageBox::Critical);
  EXPECT_EQ(dialogs.Dialogs()[1].className, "QorvaPreferencesDialog");
  EXPECT_TRUE(Requests().isEmpty());
  EXPECT_EQ(run.Log().Count("Download directory access permission unsufficient! " + folder), 1);
  QFile(readOnly.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(XnatDownloader, ADoubleClickAsksFirstUnlessSilentAndIgnoresOtherObjects)
{
  zorbXnatObject * file = MaskFile();
  ASSERT_TRUE(file);
  DialogRecorder dialogs;
  dialogs.Answer(QMessageBox::Cancel);
  downloader.DownloadOnActivation(file, "shown text");
  ASSERT_EQ(dialogs.Dialogs().size(), 1);
  EXPECT_EQ(dialogs.Dialogs()[0].title, "ORVA XNAT download");
  EXPECT_EQ(dialogs.Dialogs()[0].text, "Do you want to download mask.nrrd?");
  EXPECT_EQ(dialogs.Dialogs()[0].icon, QMessageBox::Question);
  EXPECT_TRUE(Requests().isEmpty());

  downloader.DownloadOnActivation(file->parent(), "R1"); // a resource: nothing
  EXPECT_EQ(dialogs.Dialogs().size(), 1);

  downloader.SetSilentMode(true);
  downloader.DownloadOnActivation(file, "shown text");
  EXPECT_EQ(dialogs.Dialogs().size(), 1); // no question, no completion box
  EXPECT_EQ(storage->GetAll()->Size(), 1u);
}

TEST(XnatDownloadFolder, WithoutAPreferenceItIsInThePluginsDataFolder)
{
  FrameworkRun run(xnatplugintest::XnatPlugins());
  zorbPluginContext * context = orva::org_orva_gui_qt_xnatinterface_Activator::GetPluginContext();
  ASSERT_TRUE(context);
  const QString folder = QorvaXnatLocalPaths::DownloadFolder(QString(), context);
  EXPECT_EQ(folder, context->getDataFile(QString()).absoluteFilePath() + "/XNAT_DOWNLOADS/");
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

} // namespace
