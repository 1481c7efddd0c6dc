// Zip archives from a server unpacked flat or at the files' paths inside their resource, all or
// nothing: hostile archives are refused before a byte is written, damaged ones leave nothing
// behind, and an earlier download is kept.
#include "QorvaFlatZipExtractor.h"
#include "XnatPluginTesting.h"
#include "XnatTestZip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using xnatplugintest::TestZip;

namespace
{

using xnatplugintest::FilesBelow;
using xnatplugintest::FolderEntries;
using xnatplugintest::ReadFile;


class FlatZipExtractor : public ::testing::Test
{
protected:
  FlatZipExtractor()
  {
    QDir(root.path()).mkdir("series");
    // An earlier download of the same series: what a refused archive must leave as it is.
    QFile earlier(Target() + "/1-001.dcm");
    earlier.open(QIODevice::WriteOnly);
    earlier.write("earlier");
  }

  QorvaFlatZipExtractor::Result Extract(const TestZip & zip,
                                        const QorvaFlatZipExtractor::Limits & limits = QorvaFlatZipExtractor::Limits())
  {
    const QString path = work.filePath("series.zip");
    EXPECT_TRUE(zip.Save(path));
    return QorvaFlatZipExtractor::Extract(path, Target(), limits);
  }

  QorvaFlatZipExtractor::Result ExtractKeepingPaths(const TestZip & zip, const QorvaFlatZipExtractor::Digests & digests)
  {
    const QString path = work.filePath("resource.zip");
    EXPECT_TRUE(zip.Save(path));
    return QorvaFlatZipExtractor::Extract(path, Target(), digests, QorvaFlatZipExtractor::Layout::KeepPaths);
  }

  /** The folder extracted into; beside it nothing may appear. */
  QString Target() const { return root.filePath("series"); }

  QTemporaryDir work;
  QTemporaryDir root;
};

TEST_F(FlatZipExtractor, UnpacksEveryFileFlatUnderItsBaseName)
{
  TestZip zip;
  TestZip::Entry deflated;
  deflated.name = "S01_MR1/scans/1/resources/DICOM/files/1-002.dcm";
  deflated.data = QByteArray(200000, 'x') + "end";
  deflated.deflate = true;
  zip.Add("S01_MR1/", "").Add("S01_MR1/scans/1/resources/DICOM/files/1-001.dcm", "first").Add(deflated).Add("top.txt", "");
  const QorvaFlatZipExtractor::Result result = Extract(zip);
  ASSERT_FALSE(result.Failed()) << result.error.toStdString();
  const QString folder = Target() + "/";
  EXPECT_EQ(result.files, QStringList({ folder + "1-001.dcm", folder + "1-002.dcm", folder + "top.txt" }));
  EXPECT_EQ(FolderEntries(Target()), QStringList({ "1-001.dcm", "1-002.dcm", "top.txt" })); // no folders
  EXPECT_EQ(ReadFile(folder + "1-001.dcm"), "first");                                       // the earlier copy replaced
  EXPECT_EQ(ReadFile(folder + "1-002.dcm"), deflated.data);
}

QString Md5(const QByteArray & bytes)
{
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

TEST_F(FlatZipExtractor, KeepingPathsEachFileLandsAtItsPathInsideItsResource)
{
  const QString files = "E1/resources/R1/files/";
  TestZip zip;
  zip.Add("E1/", "").Add((files + "b/same.txt").toUtf8(), "in b").Add((files + "a/same.txt").toUtf8(), "in a");
  zip.Add((files + "top.txt").toUtf8(), "top").Add("loose.txt", "no resource path");
  // Digests by path; one listed by base name only where no other file has that name.
  const QorvaFlatZipExtractor::Digests digests{ { "a/same.txt", Md5("in a") },
                                                { "same.txt", Md5("neither") },
                                                { "top.txt", Md5("top") } };
  QorvaFlatZipExtractor::Result result = ExtractKeepingPaths(zip, digests);
  ASSERT_FALSE(result.Failed()) << result.error.toStdString();
  EXPECT_EQ(FilesBelow(Target()), (QStringList{ "1-001.dcm", "a/same.txt", "b/same.txt", "loose.txt", "top.txt" }));
  EXPECT_EQ(ReadFile(Target() + "/a/same.txt"), "in a");
  EXPECT_EQ(ReadFile(Target() + "/b/same.txt"), "in b");

  // Refused before a byte is written, or undone: the folder stays as it was.
  TestZip lying;
  lying.Add((files + "c/x.txt").toUtf8(), "x").Add((files + "d/same.txt").toUtf8(), "not listed so");
  QTemporaryDir elsewhere;
  const struct
  {
    const char * what;
    QorvaFlatZipExtractor::Digests digests;
    std::function<void()> prepare;
    const char * named;
  } refused[] = {
    { "another digest", { { "d/same.txt", Md5("d") } }, [] {}, "\"E1/resources/R1/files/d/same.txt\" has the MD5" },
    { "a folder linked out of the target",
      {},
      [&] { QFile::link(elsewhere.path(), Target() + "/d"); },
      "would lie outside" },
    // The first file moved in, the second's folder is a file already: the first goes again.
    { "a file where a folder goes",
      {},
      [&] {
        QFile::remove(Target() + "/d");
        QFile file(Target() + "/d");
        file.open(QIODevice::WriteOnly);
      },
      "cannot be written" },
  };
  for (const auto & row : refused)
  {
    row.prepare();
    const QStringList before = FilesBelow(Target());
    result = ExtractKeepingPaths(lying, row.digests);
    EXPECT_TRUE(result.Failed()) << row.what;
    EXPECT_TRUE(result.error.contains(row.named)) << row.what << ": " << result.error.toStdString();
    EXPECT_EQ(FilesBelow(Target()), before) << row.what;
    EXPECT_FALSE(QFileInfo::exists(Target() + "/c")) << row.what;
    EXPECT_TRUE(FolderEntries(elsewhere.path()).isEmpty()) << row.what;
  }
}

TEST_F(FlatZipExtractor, RefusesHostileArchivesAndLeavesTheFolderAsItWas)
{
  auto entry = [](const QByteArray & name, const QByteArray & data) {
    TestZip::Entry e;
    e.name = name;
    e.data = data;
    return e;
  };
  TestZip::Entry link = entry("series/link.dcm", "/etc/passwd");
  link.unixMode = 0120777;
  TestZip::Entry fifo = entry("fifo", "");
  fifo.unixMode = 0010644;
  TestZip::Entry badCrc = entry("2.dcm", "second");
  badCrc.wrongCrc = true;
  TestZip::Entry bomb = entry("bomb.dcm", QByteArray(1 << 20, '\0'));
  bomb.deflate = true;
  bomb.statedSize = 100;
  TestZip::Entry encrypted = entry("secret.dcm", "x");
  encrypted.flags = 1;
  const struct
  {
    const char * what;
    QList<TestZip::Entry> entries;
    const char * named; // in the message
  } table[] = {
    { "a parent path", { entry("ok.dcm", "1"), entry("../x", "evil") }, "\"../x\" has a parent path" },
    { "a parent path deeper in", { entry("a/../../x", "evil") }, "\"a/../../x\" has a parent path" },
    { "an absolute name", { entry("/tmp/x", "evil") }, "\"/tmp/x\" has an absolute path" },
    { "a drive name", { entry("C:/x", "evil") }, "\"C:/x\" has an absolute path" },
    { "a link", { entry("ok.dcm", "1"), link }, "\"series/link.dcm\" is a link" },
    { "a special file", { fifo }, "\"fifo\" is a link or special file" },
    { "two entries of one name", { entry("a/x.dcm", "1"), entry("b/x.dcm", "2") }, "two entries are named \"x.dcm\"" },
    { "a backslash", { entry("..\\x", "evil") }, "separator \"\\\"" },
    { "a NUL in a name", { entry(QByteArray("x\0y", 3), "evil") }, "NUL" },
    { "an empty part", { entry("a//x", "evil") }, "empty" },
    { "a wrong checksum after a good file", { entry("1.dcm", "first"), badCrc }, "\"2.dcm\" is damaged" },
    { "more bytes than stated", { bomb }, "\"bomb.dcm\" holds more than its stated 100 bytes" },
    { "an encrypted entry", { encrypted }, "\"secret.dcm\" is encrypted" },
  };
  for (const auto & row : table)
  {
    TestZip zip;
    for (const TestZip::Entry & e : row.entries)
    {
      zip.Add(e);
    }
    const QorvaFlatZipExtractor::Result result = Extract(zip);
    EXPECT_TRUE(result.Failed()) << row.what;
    EXPECT_TRUE(result.files.isEmpty()) << row.what;
    EXPECT_TRUE(result.error.contains(row.named)) << row.what << ": " << result.error.toStdString();
    EXPECT_EQ(FolderEntries(Target()), QStringList({ "1-001.dcm" })) << row.what;
    EXPECT_EQ(ReadFile(Target() + "/1-001.dcm"), "earlier") << row.what;
    EXPECT_EQ(FolderEntries(root.path()), QStringList({ "series" })) << row.what;
  }
}

TEST_F(FlatZipExtractor, CapsTheNumberOfEntriesAndTheirTotalSize)
{
  TestZip many;
  for (int i = 0; i <= 100000; ++i)
  {
    many.Add(QByteArray::number(i), "");
  }
  QorvaFlatZipExtractor::Result result = Extract(many);
  EXPECT_TRUE(result.error.contains("100001 entries, more than the 100000 allowed")) << result.error.toStdString();

  TestZip big;
  big.Add("1.dcm", QByteArray(600, 'a')).Add("2.dcm", QByteArray(600, 'b'));
  QorvaFlatZipExtractor::Limits limits;
  limits.maxTotalBytes = 1000;
  result = Extract(big, limits);
  EXPECT_TRUE(result.error.contains("more than the 1000 bytes allowed")) << result.error.toStdString();
  EXPECT_EQ(FolderEntries(Target()), QStringList({ "1-001.dcm" }));
}

TEST_F(FlatZipExtractor, RefusesWhatIsNoArchive)
{
  QFile text(work.filePath("series.zip"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("<html>Not Found</html>");
  text.close();
  const QorvaFlatZipExtractor::Result result = QorvaFlatZipExtractor::Extract(text.fileName(), Target());
  EXPECT_TRUE(result.error.contains("no zip archive")) << result.error.toStdString();
  EXPECT_EQ(FolderEntries(Target()), QStringList({ "1-001.dcm" }));
}

} // namespace
