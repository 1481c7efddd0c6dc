// Local paths made from server data: the layout below the download folder (a folder per server),
// the names that must never become paths (each refused with a message that names it), and the
// check of a download folder that may not exist yet.
#include "QorvaXnatLocalPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <unistd.h>

#include <gtest/gtest.h>

namespace
{

TEST(XnatLocalPaths, MirrorsTheResourcePathBelowTheDownloadFolder)
{
  QTemporaryDir download;
  const QString base = download.path() + "/";
  const struct
  {
    const char * uri;
    const char * folder; // below the download folder
  } table[] = {
    { "/data/archive/projects/P1/subjects/S1/experiments/E1/resources/R1", "P1/subjects/S1/experiments/E1/resources/R1/" },
    { "/data/archive/projects/P1/subjects/S1/experiments/E1/scans/1/resources/DICOM",
      "P1/subjects/S1/experiments/E1/scans/1/resources/DICOM/" },
    { "/data/archive/projects/P%20one/resources/T%C3%BC", "P one/resources/T\xc3\xbc/" },   // decoded
    { "/data/experiments/XNAT_E1/resources/R1", "data/experiments/XNAT_E1/resources/R1/" }, // no prefix
  };
  for (const auto & row : table)
  {
    const QorvaXnatLocalPath path = QorvaXnatLocalPaths::ResourceFolder(base, row.uri);
    EXPECT_FALSE(path.IsRefused()) << row.uri << ": " << path.refusal.toStdString();
    EXPECT_EQ(path.path, base + QString::fromUtf8(row.folder)) << row.uri;
  }
  EXPECT_EQ(QorvaXnatLocalPaths::FileIn(base + "P1/", "mask.nii.gz").path, base + "P1/mask.nii.gz");
  // Files listed with their path inside the resource keep it.
  EXPECT_EQ(QorvaXnatLocalPaths::FileBelow(base + "R1/", "DICOM/a/1.dcm").path, base + "R1/DICOM/a/1.dcm");
  EXPECT_EQ(QorvaXnatLocalPaths::FileBelow(base + "R1", "same.txt").path, base + "R1/same.txt");
  EXPECT_TRUE(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()); // nothing made
}

TEST(XnatLocalPaths, RefusesServerNamesThatAreNoPlainNamesAndWritesNothing)
{
  QTemporaryDir download;
  const QString base = download.path() + "/";
  const struct
  {
    const char * uri;
    const char * named; // what the message must name
  } table[] = {
    { "/data/archive/projects/P1/subjects/../resources/R1", "\"..\"" },
    { "/data/archive/projects/P1/subjects/%2E%2E/%2E%2E/%2E%2E/resources/R1", "\"..\"" },
    { "/data/archive/projects/P1/subjects/./resources/R1", "\".\"" },
    { "/data/archive/projects/P1/subjects/a%2Fb/resources/R1", "\"a/b\"" },
    { "/data/archive/projects/P1/subjects/a%5Cb/resources/R1", "\"a\\b\"" },
    { "/data/archive/projects/P1/subjects/C%3A/resources/R1", "\"C:\"" },
    { "/data/archive/projects/P1/subjects/a%00b/resources/R1", "control character" },
    { "/data/archive/projects/P1//resources/R1", "empty" },
    { "/data/archive/projects/P1/resources/R1/", "empty" },
    { "/data/archive/projects/", "empty" },
  };
  for (const auto & row : table)
  {
    const QorvaXnatLocalPath path = QorvaXnatLocalPaths::ResourceFolder(base, row.uri);
    EXPECT_TRUE(path.IsRefused()) << row.uri;
    EXPECT_TRUE(path.path.isEmpty()) << row.uri;
    EXPECT_TRUE(path.refusal.contains(row.named)) << row.uri << ": " << path.refusal.toStdString();
  }
  for (const char * name : { "", ".", "..", "../x", "a/b", "a\\b", "c:x", "x\ny" })
  {
    const QorvaXnatLocalPath path = QorvaXnatLocalPaths::FileIn(base + "R1/", QString::fromUtf8(name));
    EXPECT_TRUE(path.IsRefused()) << name;
    EXPECT_TRUE(path.refusal.contains("the file \"" + QString::fromUtf8(name) + "\"")) << path.refusal.toStdString();
  }
  // A path inside a resource: each part is checked like a name.
  const struct
  {
    const char * path;
    const char * reason;
  } below[] = {
    { "/etc/passwd", "absolute path" },
    { "a/../../x", "\"..\"" },
    { "../x", "\"..\"" },
    { "./x", "\".\"" },
    { "a//b", "empty" },
    { "a/", "empty" },
    { "", "empty" },
    { "a/b\\c", "\"b\\c\"" },
    { "c:/x", "\"c:\"" },
    { "a/x\x01y", "control character" },
  };
  for (const auto & row : below)
  {
    const QorvaXnatLocalPath path = QorvaXnatLocalPaths::FileBelow(base + "R1/", QString::fromUtf8(row.path));
    EXPECT_TRUE(path.IsRefused()) << row.path;
    EXPECT_TRUE(path.path.isEmpty()) << row.path;
    EXPECT_TRUE(path.refusal.contains("the file \"" + QString::fromUtf8(row.path) + "\"")) << path.refusal.toStdString();
    EXPECT_TRUE(path.refusal.contains(row.reason)) << row.path << ": " << path.refusal.toStdString();
  }
  EXPECT_TRUE(QorvaXnatLocalPaths::ResourceFolder(QString(), "/data/archive/projects/P1/resources/R1").IsRefused());
  EXPECT_TRUE(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(XnatLocalPaths, RefusesAFolderThatALinkLeadsOutOfTheDownloadFolder)
{
  QTemporaryDir download;
  QTemporaryDir elsewhere;
  const QString base = download.path() + "/";
  ASSERT_TRUE(QFile::link(elsewhere.path(), base + "P1"));
  const QorvaXnatLocalPath path = QorvaXnatLocalPaths::ResourceFolder(base,
                                                                      "/data/archive/projects/P1/subjects/S1/resources/R1");
  EXPECT_TRUE(path.IsRefused());
  EXPECT_TRUE(path.refusal.contains("outside the download folder")) << path.refusal.toStdString();
  // Nor does a folder inside a resource.
  ASSERT_TRUE(QDir(base).mkpath("R1"));
  ASSERT_TRUE(QFile::link(elsewhere.path(), base + "R1/a"));
  const QorvaXnatLocalPath file = QorvaXnatLocalPaths::FileBelow(base + "R1/", "a/same.txt");
  EXPECT_TRUE(file.IsRefused());
  EXPECT_TRUE(file.refusal.contains("lies outside")) << file.refusal.toStdString();
}

TEST(XnatLocalPaths, EachServerHasAFolderOfItsOwnNamedAfterItsAddress)
{
  QTemporaryDir download;
  const QString base = download.path() + "/";
  const struct
  {
    const char * address;
    const char * folder; // below the download folder
  } table[] = {
    { "https://xnat.example.org", "xnat.example.org_443/" },
    { "https://XNAT.example.org:443/", "xnat.example.org_443/" }, // the same server
    { "https://xnat.example.org:8443", "xnat.example.org_8443/" },
    { "http://xnat.example.org", "xnat.example.org_80/" },
    { "http://127.0.0.1:8080/xnat/", "127.0.0.1_8080%2Fxnat/" },
    { "http://127.0.0.1:8080/_scopes/a_b", "127.0.0.1_8080%2F_scopes%2Fa_b/" },
    { "http://[::1]:8080", "%3A%3A1_8080/" },
    { "https://tarvic:secret@xnat.example.org/my%20xnat", "xnat.example.org_443%2Fmy%20xnat/" },
  };
  for (const auto & row : table)
  {
    const QorvaXnatLocalPath folder = QorvaXnatLocalPaths::ServerFolder(base, QUrl(row.address));
    EXPECT_FALSE(folder.IsRefused()) << row.address << ": " << folder.refusal.toStdString();
    EXPECT_EQ(folder.path, base + row.folder) << row.address;
  }
  // A server's resources lie below its folder.
  const QString server = QorvaXnatLocalPaths::ServerFolder(base, QUrl("https://xnat.example.org")).path;
  EXPECT_EQ(QorvaXnatLocalPaths::ResourceFolder(server, "/data/archive/projects/P1/resources/R1").path,
            base + "xnat.example.org_443/P1/resources/R1/");

  const QorvaXnatLocalPath noHost = QorvaXnatLocalPaths::ServerFolder(base, QUrl("file:///srv/xnat"));
  EXPECT_TRUE(noHost.IsRefused());
  EXPECT_TRUE(noHost.refusal.contains("names no server")) << noHost.refusal.toStdString();
  EXPECT_TRUE(QorvaXnatLocalPaths::ServerFolder(QString(), QUrl("https://xnat.example.org")).IsRefused());
  EXPECT_TRUE(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()); // nothing made
}

TEST(XnatLocalPaths, ADownloadFolderIsUsableWhenItIsThereOrCanBeMadeAndNothingIsLeftByTheCheck)
{
  QTemporaryDir home;
  const QString base = home.path();
  QFile file(base + "/file");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_TRUE(QDir(base).mkdir("locked"));
  ASSERT_TRUE(QFile::setPermissions(base + "/locked", QFile::ReadOwner | QFile::ExeOwner));
  const struct
  {
    QString folder;
    QString problem;
  } table[] = {
    { QString(), QString() }, // the plug-in's own folder
    { base, QString() },
    { base + "/new/deeper/", QString() },
    { base + "/file", base + "/file is a file, not a folder" },
    { base + "/file/below/", base + "/file is a file, not a folder" },
    { base + "/locked/new", "no folder can be made in " + base + "/locked" },
  };
  const bool root = getuid() == 0; // may write anywhere
  for (const auto & row : table)
  {
    if (root && row.folder.contains("locked"))
    {
      continue;
    }
    EXPECT_EQ(QorvaXnatLocalPaths::DownloadFolderProblem(row.folder), row.problem) << row.folder.toStdString();
  }
  EXPECT_EQ(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{ "file", "locked" }));
  QFile::setPermissions(base + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(XnatLocalPaths, TheDownloadFolderIsThePreferenceOrNothingWithoutAPluginContext)
{
  EXPECT_EQ(QorvaXnatLocalPaths::DownloadFolder("/srv/xnat/", nullptr), "/srv/xnat/");
  EXPECT_EQ(QorvaXnatLocalPaths::DownloadFolder("/srv/xnat", nullptr), "/srv/xnat/"); // always ends with "/"
  EXPECT_EQ(QorvaXnatLocalPaths::DownloadFolder(QString(), nullptr), QString());
}

} // namespace
