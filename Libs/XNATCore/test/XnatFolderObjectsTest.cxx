// The fixed folders of an experiment and what they hold (scans, reconstructions, assessors)
// against the stand-in server: their paths, listings, children and zip downloads.
#include "XnatSessionFixture.h"
#include "zorbXnatAssessor.h"
#include "zorbXnatAssessorFolder.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatExperiment.h"
#include "zorbXnatFile.h"
#include "zorbXnatListModel.h"
#include "zorbXnatProject.h"
#include "zorbXnatReconstruction.h"
#include "zorbXnatReconstructionFolder.h"
#include "zorbXnatResource.h"
#include "zorbXnatResourceFolder.h"
#include "zorbXnatScan.h"
#include "zorbXnatScanFolder.h"
#include "zorbXnatSubject.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using tarvic::testing::XnatLoggedRequest;
using xnattest::Child;

namespace
{

// Each test calls Open() first and then MR1(), which needs the open session, and takes the folder
// it wants from the experiment with Folder().
class XnatFolderObjects : public xnattest::XnatSessionTest
{
protected:
  /** Experiment S01_MR1 of the default archive, fetched: its folders Scans, Reconstructions,
   *  Assessments and Resources. */
  zorbXnatExperiment * MR1()
  {
    auto project = Child<zorbXnatProject>(session.dataModel(), QStringLiteral("P1"));
    auto experiment = Child<zorbXnatExperiment>(Child<zorbXnatSubject>(project, QStringLiteral("S01")),
                                                QStringLiteral("S01_MR1"));
    experiment->fetch();
    // Drops what reaching the experiment has sent, so a test can count its own requests from zero.
    scope.ClearRequestLog();
    return experiment;
  }

  // Finds a folder by its class, so the tests depend neither on the order of the children nor on
  // their names. Gives the first match, or null if there is none; the object still belongs to the
  // experiment.
  template <class T>
  static T * Folder(const zorbXnatExperiment * experiment)
  {
    for (zorbXnatObject * child : experiment->children())
    {
      if (auto folder = dynamic_cast<T *>(child))
      {
        return folder;
      }
    }
    return nullptr;
  }
};

TEST_F(XnatFolderObjects, TheScanFolderListsScansThatShowTheirLabelElseTheirSeriesDescription)
{
  Open();
  zorbXnatExperiment * experiment = MR1();
  auto folder = Folder<zorbXnatScanFolder>(experiment);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->name(), QStringLiteral("Scans"));
  // The name of a fixed folder cannot be changed: the setter has no effect on what name() returns.
  folder->setName(QStringLiteral("renamed"));
  EXPECT_EQ(folder->name(), QStringLiteral("Scans"));
  EXPECT_EQ(folder->resourceUri(), xnattest::MR1 + QStringLiteral("/scans"));
  folder->fetch();
  const QList<XnatLoggedRequest> log = scope.RequestLog();
  ASSERT_EQ(log.size(), 1);
  EXPECT_EQ(log.at(0).path, xnattest::MR1 + QStringLiteral("/scans"));
  EXPECT_EQ(log.at(0).QueryKeys(), QStringList{ "format" });

  const QList<zorbXnatObject *> scans = folder->children();
  ASSERT_EQ(scans.size(), 2);
  // The default listing gives this scan no label of its own, so its series description takes that
  // place.
  EXPECT_EQ(scans.at(0)->property(zorbXnatObject::LABEL), QStringLiteral("t1_mprage"));
  auto scan = dynamic_cast<zorbXnatScan *>(scans.at(0));
  ASSERT_NE(scan, nullptr);
  EXPECT_EQ(scan->type(), QStringLiteral("T1w"));
  EXPECT_EQ(scan->quality(), QStringLiteral("usable"));
  // The address of a scan already ends in its resources, which is why fetching the scan below
  // lists them with one request and puts no folder in between.
  EXPECT_EQ(scan->resourceUri(), xnattest::MR1 + QStringLiteral("/scans/1/resources"));

  // A scan holds its resources directly.
  scope.ClearRequestLog();
  scan->fetch();
  EXPECT_EQ(Requests(), QStringList{ "GET " + xnattest::MR1 + "/scans/1/resources" });
  ASSERT_EQ(scan->children().size(), 2);
  EXPECT_EQ(scan->children().first()->name(), QStringLiteral("DICOM"));
  EXPECT_EQ(scan->children().first()->resourceUri(), xnattest::DICOM);
}

TEST_F(XnatFolderObjects, AScanKeepsItsOwnLabelElseTakesItsSeriesDescription)
{
  Open();
  zorbXnatExperiment * experiment = MR1();
  // Scan listings of most servers carry no label; one that does keeps it.
  const QJsonArray rows{ QJsonObject{ { "ID", "1" }, { "label", "T1 own" }, { "series_description", "t1_mprage" } },
                         QJsonObject{ { "ID", "2" }, { "label", "" }, { "series_description", "t2_tse" } },
                         QJsonObject{ { "ID", "3" }, { "label", "" }, { "series_description", "" } } };
  // The rule takes its body as a text, so the listing is built as JSON first and then written out
  // in compact form. The three rows cover a label of its own, an empty label with a description,
  // and neither of them.
  const QJsonObject body{ { "ResultSet", QJsonObject{ { "Result", rows }, { "totalRecords", "3" } } } };
  scope.SetRules({ QJsonObject{ { "path", "/scans$" },
                                { "status", 200 },
                                { "headers", QJsonObject{ { "Content-Type", "application/json" } } },
                                { "body", QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)) } } });
  auto folder = Folder<zorbXnatScanFolder>(experiment);
  ASSERT_NE(folder, nullptr);
  folder->fetch();
  QStringList labels;
  for (const zorbXnatObject * scan : folder->children())
  {
    labels << scan->property(zorbXnatObject::LABEL);
  }
  // The own label wins over t1_mprage, the empty one gives way to t2_tse, and a scan with neither
  // keeps an empty label instead of being dropped from the list.
  EXPECT_EQ(labels, (QStringList{ "T1 own", "t2_tse", "" }));
}

TEST_F(XnatFolderObjects, ReconstructionsHoldTheirFilesAndAnAssessorItsResourceFolder)
{
  Open();
  zorbXnatExperiment * experiment = MR1();
  auto reconstructions = Folder<zorbXnatReconstructionFolder>(experiment);
  ASSERT_NE(reconstructions, nullptr);
  EXPECT_EQ(reconstructions->name(), QStringLiteral("Reconstructions"));
  reconstructions->fetch();
  ASSERT_EQ(reconstructions->children().size(), 1);
  auto reconstruction = dynamic_cast<zorbXnatReconstruction *>(reconstructions->children().first());
  ASSERT_NE(reconstruction, nullptr);
  // Listed without a label, a reconstruction's row shows its id.
  EXPECT_TRUE(reconstruction->name().isEmpty());
  // The list model is used only to see which text a row shows when the object has no name.
  zorbXnatListModel rows;
  rows.setRootObject(reconstructions);
  EXPECT_EQ(rows.data(rows.index(0), Qt::DisplayRole), QVariant(QStringLiteral("recon1")));
  scope.ClearRequestLog();
  reconstruction->fetch();
  const QString recon1 = xnattest::MR1 + QStringLiteral("/reconstructions/recon1");
  // A reconstruction asks for its files directly, with no resource level in between as a scan has,
  // so its children are file objects.
  EXPECT_EQ(Requests(), QStringList{ "GET " + recon1 + "/files" });
  ASSERT_EQ(reconstruction->children().size(), 1);
  auto file = dynamic_cast<zorbXnatFile *>(reconstruction->children().first());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->resourceUri(), recon1 + QStringLiteral("/files/recon.nii"));

  auto assessors = Folder<zorbXnatAssessorFolder>(experiment);
  ASSERT_NE(assessors, nullptr);
  EXPECT_EQ(assessors->name(), QStringLiteral("Assessments"));
  assessors->fetch();
  ASSERT_EQ(assessors->children().size(), 1);
  zorbXnatObject * assessor = assessors->children().first();
  EXPECT_NE(dynamic_cast<zorbXnatAssessor *>(assessor), nullptr);
  scope.ClearRequestLog();
  assessor->fetch();
  // Fetching an assessor sends nothing: its one child, the resource folder, is made locally. The
  // first request goes out when that folder itself is fetched.
  EXPECT_TRUE(scope.RequestLog().isEmpty());
  ASSERT_EQ(assessor->children().size(), 1);
  auto resources = dynamic_cast<zorbXnatResourceFolder *>(assessor->children().first());
  ASSERT_NE(resources, nullptr);
  const QString assessorPath = xnattest::MR1 + QStringLiteral("/assessors/XNAT_E00003");
  EXPECT_EQ(resources->resourceUri(), assessorPath + QStringLiteral("/resources"));
  resources->fetch();
  ASSERT_EQ(resources->children().size(), 1);
  EXPECT_EQ(resources->children().first()->name(), QStringLiteral("report"));
}

// One download to check: the object asked, the path it must request and the number of files its
// archive must hold.
struct ZipCase
{
  const char * what;
  // Not owned; the object belongs to the session's tree and must stay there while the cases run.
  zorbXnatObject * object;
  QString path;
  int entries;
};

TEST_F(XnatFolderObjects, DownloadsAreZipArchivesOfWhatLiesBelow)
{
  Open();
  zorbXnatExperiment * experiment = MR1();
  auto scans = Folder<zorbXnatScanFolder>(experiment);
  auto reconstructions = Folder<zorbXnatReconstructionFolder>(experiment);
  auto assessors = Folder<zorbXnatAssessorFolder>(experiment);
  auto resources = Folder<zorbXnatResourceFolder>(experiment);
  // The table below takes the first child of the scan, reconstruction and assessor folders, so
  // their listings must have been fetched before it is built.
  for (zorbXnatObject * folder : experiment->children())
  {
    folder->fetch();
  }
  zorbXnatObject * scan = scans->children().first();
  // Fetched as well, because the resource case uses the scan's first child, the DICOM resource.
  scan->fetch();
  const QString e = xnattest::MR1;
  // A folder puts ALL where a single object has its id. The counts fit together: scan 1 holds 3
  // files, 2 of them in DICOM, so its other resource has 1, and the scan folder's 4 leave 1 file
  // for the second scan.
  const ZipCase cases[] = {
    { "scan folder", scans, e + "/scans/ALL/files", 4 },
    { "reconstruction folder", reconstructions, e + "/reconstructions/ALL/resources/files", 1 },
    { "assessor folder", assessors, e + "/assessors/ALL/resources/files", 1 },
    { "resource folder", resources, e + "/resources/ALL/files", 1 },
    { "scan", scan, e + "/scans/1/resources/files", 3 },
    { "reconstruction", reconstructions->children().first(), e + "/reconstructions/recon1/files", 1 },
    { "assessor", assessors->children().first(), e + "/assessors/XNAT_E00003/files", 1 },
    { "resource", scan->children().first(), xnattest::DICOM + "/files", 2 },
  };
  QTemporaryDir folder;
  for (const ZipCase & c : cases)
  {
    SCOPED_TRACE(c.what);
    scope.ClearRequestLog();
    // The case's name goes into the file name, so no case can pass by reading the archive of an
    // earlier one.
    const QString target = folder.filePath(QString::fromLatin1(c.what) + QStringLiteral(".zip"));
    c.object->download(target);
    const QList<XnatLoggedRequest> log = scope.RequestLog();
    // The log was cleared just before the download, so one entry means that the whole archive came
    // with a single request. The file is read right afterwards, so download() must not return
    // before it is written.
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.at(0).path, c.path);
    // The only parameter is format=zip; a format=json added behind it, as plain GETs get, would
    // show up here as a second key.
    EXPECT_EQ(log.at(0).QueryKeys(), QStringList{ "format" });
    EXPECT_EQ(log.at(0).QueryValue(QStringLiteral("format")), QStringLiteral("zip"));
    QFile zip(target);
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    const QByteArray bytes = zip.readAll();
    // This is the signature of a local file header. A zip archive without entries starts with
    // another one, and an error page saved as a file would fail here too.
    EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
    EXPECT_EQ(bytes.count("PK\x01\x02"), c.entries); // one central directory record per file
  }
}

} // namespace
