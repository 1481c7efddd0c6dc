// Resource folders, resources and files against the stand-in server: listings and the "NO NAME"
// rule, downloads, creating resources, and the parameters and digest check of file uploads.
#include "XnatSessionFixture.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatDigestingFile.h"
#include "zorbXnatExperiment.h"
#include "zorbXnatFile.h"
#include "zorbXnatProject.h"
#include "zorbXnatResource.h"
#include "zorbXnatResourceFolder.h"
#include "zorbXnatScan.h"
#include "zorbXnatScanFolder.h"
#include "zorbXnatSubject.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using tarvic::testing::XnatLoggedRequest;
using xnattest::Child;
using xnattest::Failure;
using xnattest::FailureOf;

namespace
{

// Drives resource folders, resources and files through an open session and judges them mainly by
// the requests the server logged. The fixture's helpers build the chain from project down to
// resource locally, so the first request in the log comes from the call under test. A test calls
// Open() first, because the data model can't be had from a closed session, and clears the log
// again between steps. Uploads read from a temporary folder and downloads write into it, so
// content and leftovers can be checked on disk.
class XnatResourceFiles : public xnattest::XnatSessionTest
{
protected:
  /** The resource folder of subject `label` of project P1 (not fetched). */
  zorbXnatResourceFolder * SubjectResources(const QString & label)
  {
    // Child only sets the id and asks the server nothing. The exact request lists in the tests
    // depend on that: a fetch here would show up in them.
    auto project = Child<zorbXnatProject>(session.dataModel(), QStringLiteral("P1"));
    return new zorbXnatResourceFolder(Child<zorbXnatSubject>(project, label));
  }

  /** The DICOM resource of scan 1 of P1/S01/S01_MR1 (not fetched). */
  zorbXnatResource * ScanDicom()
  {
    auto project = Child<zorbXnatProject>(session.dataModel(), QStringLiteral("P1"));
    auto subject = Child<zorbXnatSubject>(project, QStringLiteral("S01"));
    auto experiment = Child<zorbXnatExperiment>(subject, QStringLiteral("S01_MR1"));
    // The scan hangs below a scan folder, but the resource is put directly below the scan, with no
    // resource folder between them.
    auto scan = Child<zorbXnatScan>(new zorbXnatScanFolder(experiment), QStringLiteral("1"));
    auto dicom = new zorbXnatResource(scan);
    // The label is enough to address the resource; no id is set, and the address ends in
    // /resources/DICOM.
    dicom->setLabel(QStringLiteral("DICOM"));
    return dicom;
  }

  /** The listed child of that name, or null. */
  static zorbXnatObject * Named(const zorbXnatObject * parent, const QString & name)
  {
    zorbXnatObject * found = nullptr;
    for (zorbXnatObject * child : parent->children())
    {
      // The loop runs to the end, so of several children with the same name the last one is
      // returned. Without a match the result stays null, which callers must check before use.
      found = child->name() == name ? child : found;
    }
    return found;
  }

  /** A local file of the test's own. */
  QString LocalFile(const QString & name, const QByteArray & content)
  {
    const QString path = folder.filePath(name);
    QFile file(path);
    // WriteOnly truncates a file that is there already, so a second call with the same name
    // replaces the content. The data is flushed when `file` goes out of scope at the return,
    // before a caller can use the path.
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
  }

  // Made anew for each test and removed with its content afterwards. As a member of the derived
  // class it goes before the session and the server scope of the base.
  QTemporaryDir folder;
};

// "NO NAME" is a label for display. If it got into an address, the request would go to
// /resources/NO NAME, which is why the URI, the listing and the download are each checked for the
// id.
TEST_F(XnatResourceFiles, AResourceWithoutLabelIsCalledNoNameAndAddressedByItsId)
{
  Open();
  zorbXnatResourceFolder * resources = SubjectResources(QStringLiteral("S02"));
  resources->fetch();
  // Comparing the whole list also proves that nothing else was sent.
  EXPECT_EQ(Requests(), QStringList{ "GET " + xnattest::P1 + "/subjects/S02/resources" });
  ASSERT_EQ(resources->children().size(), 1);
  auto resource = dynamic_cast<zorbXnatResource *>(resources->children().first());
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->label(), QStringLiteral("NO NAME"));
  // With an empty id the expected address below would end in a bare slash and prove nothing.
  ASSERT_FALSE(resource->id().isEmpty());
  const QString byId = xnattest::P1 + QStringLiteral("/subjects/S02/resources/") + resource->id();
  EXPECT_EQ(resource->resourceUri(), byId);

  scope.ClearRequestLog();
  resource->fetch();
  EXPECT_EQ(Requests(), QStringList{ "GET " + byId + "/files" });
  ASSERT_EQ(resource->children().size(), 1);
  zorbXnatObject * file = resource->children().first();
  // A file builds its address on that of its resource, so the id carries over to the files as
  // well.
  EXPECT_EQ(file->resourceUri(), byId + QStringLiteral("/files/unnamed.txt"));

  scope.ClearRequestLog();
  const QString target = folder.filePath(QStringLiteral("unnamed.txt"));
  file->download(target);
  const QList<XnatLoggedRequest> log = scope.RequestLog();
  ASSERT_EQ(log.size(), 1);
  EXPECT_EQ(log.at(0).path, byId + QStringLiteral("/files/unnamed.txt"));
  EXPECT_TRUE(log.at(0).QueryKeys().isEmpty());
  QFile downloaded(target);
  ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
  EXPECT_EQ(downloaded.readAll(), QByteArray("A resource without a label.\n"));
}

// One way for the server to list a digest, passed on unchanged as the "digest" knob, and whether
// the download must then succeed.
struct ListedDigestCase
{
  const char * digest; // how the server lists it
  bool accepted;
};

// Upper and lower case digests count as equal, and without a listed digest there is nothing to
// check against, so these three downloads succeed. A wrong digest makes the download throw and
// leaves the target untouched.
TEST_F(XnatResourceFiles, ADownloadIsCheckedAgainstTheListedDigestAndKeptOnlyWhenRight)
{
  Open();
  const QString target = LocalFile(QStringLiteral("1-001.dcm"), "an earlier copy");
  zorbXnatResource * dicom = ScanDicom();
  const ListedDigestCase cases[] = { { "lower", true }, { "upper", true }, { "missing", true }, { "wrong", false } };
  for (const ListedDigestCase & c : cases)
  {
    SCOPED_TRACE(c.digest);
    QFile::remove(target);
    // An accepted download leaves 2048 bytes at the target. The earlier copy has to be put back,
    // or the "wrong" case would find the file of the case before it.
    LocalFile(QStringLiteral("1-001.dcm"), "an earlier copy");
    scope.SetKnobs(QJsonObject{ { "digest", c.digest } });
    // The old file objects carry the digest of the previous case. They are dropped so that the
    // file found below comes from the new listing; in the first round there are none yet.
    qDeleteAll(dicom->children());
    dicom->reset();
    dicom->fetch(); // the listing with the digest as the server now writes it
    zorbXnatObject * file = Named(dicom, QStringLiteral("1-001.dcm"));
    ASSERT_NE(file, nullptr);
    const Failure failure = FailureOf([&] { file->download(target); });
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    if (c.accepted)
    {
      EXPECT_TRUE(failure.name.isEmpty()) << failure.message.toStdString();
      // The earlier copy has 15 bytes, so the size alone tells that the file was replaced.
      EXPECT_EQ(kept.size(), 2048);
    }
    else
    {
      EXPECT_EQ(failure.name, QStringLiteral("zorbXnatException"));
      EXPECT_TRUE(failure.message.startsWith(QStringLiteral("Downloading failed: the data received has the MD5 digest ")))
        << failure.message.toStdString();
      EXPECT_EQ(kept.readAll(), QByteArray("an earlier copy")); // the file there before stays as it was
    }
    // Hidden files are listed too, so a partial download left beside the target would be noticed
    // whether the case succeeds or fails.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "1-001.dcm" });
  }
}

TEST_F(XnatResourceFiles, AListedFileSavedAnewDownloadsAgainstItsNewDigest)
{
  // The listing's digest is the old copy's: once the file is replaced, a download must be checked
  // against what was saved, not fail on the old digest.
  Open();
  zorbXnatResource * dicom = ScanDicom();
  dicom->fetch();
  zorbXnatObject * file = Named(dicom, QStringLiteral("1-001.dcm"));
  ASSERT_NE(file, nullptr);
  // Without a listed digest there would be no old value to fail on, and the test would pass
  // without proving anything.
  ASSERT_FALSE(file->property(zorbXnatFile::FILE_DIGEST).isEmpty());
  const QByteArray replacement = "a replacement of the first slice";
  dynamic_cast<zorbXnatFile *>(file)->setLocalFilePath(LocalFile(QStringLiteral("new.dcm"), replacement));
  // Overwriting must be asked for, since the server has a file of this name and refuses a plain
  // upload.
  file->save(true);
  // A target other than the uploaded file, so the content read back must have come from the
  // server.
  const QString target = folder.filePath(QStringLiteral("again.dcm"));
  const Failure failure = FailureOf([&] { file->download(target); });
  EXPECT_TRUE(failure.name.isEmpty()) << failure.message.toStdString();
  QFile downloaded(target);
  ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
  EXPECT_EQ(downloaded.readAll(), replacement);
}

TEST_F(XnatResourceFiles, SavingAResourceCreatesItWithItsPropertiesButItsId)
{
  Open();
  zorbXnatResourceFolder * resources = SubjectResources(QStringLiteral("S01"));
  resources->save(true);
  EXPECT_TRUE(scope.RequestLog().isEmpty()); // a folder is never saved

  auto resource = new zorbXnatResource(resources);
  resource->setLabel(QStringLiteral("DICOM"));
  resource->setId(QStringLiteral("999")); // as if it came from a listing
  resource->setFormat(QStringLiteral("DICOM"));
  resource->setContent(QStringLiteral("RAW"));
  resource->save();
  const QList<XnatLoggedRequest> log = scope.RequestLog();
  // A single request: saving a resource neither looks for it first nor fetches it afterwards,
  // unlike saving a file.
  ASSERT_EQ(log.size(), 1);
  EXPECT_EQ(log.at(0).method + QLatin1Char(' ') + log.at(0).path,
            "PUT " + xnattest::S01 + QStringLiteral("/resources/DICOM"));
  // The full list is compared, so the id set above would fail the test if it were sent as a
  // parameter.
  EXPECT_EQ(log.at(0).QueryKeys(), (QStringList{ "content", "format", "label", "xsi:type" }));
  EXPECT_EQ(log.at(0).QueryValue(QStringLiteral("xsi:type")), QStringLiteral("xnat:resource"));
  EXPECT_TRUE(resource->exists());
}

TEST_F(XnatResourceFiles, AddResourceFolderRefusesEmptyNamesAndCreatesOnlyNewResources)
{
  Open();
  auto subject = Child<zorbXnatSubject>(Child<zorbXnatProject>(session.dataModel(), QStringLiteral("P1")),
                                        QStringLiteral("S01"));
  // A null string counts as empty. The refusal comes before the tree is touched, so not even an
  // empty resource folder is left below the subject.
  EXPECT_EQ(FailureOf([&] { subject->addResourceFolder(QString()); }).message,
            QStringLiteral("Error creating resource! Foldername must not be empty!"));
  EXPECT_TRUE(subject->children().isEmpty());

  subject->addResourceFolder(QStringLiteral("notes"));
  EXPECT_EQ(Requests(), QStringList{ "GET " + xnattest::S01 + "/resources/notes" }); // there: no PUT

  scope.ClearRequestLog();
  // The empty third argument leaves no key in the query, while the name, the format and the tags
  // each do.
  zorbXnatResource * masks = subject->addResourceFolder(QStringLiteral("masks"), QStringLiteral("NIFTI"), QString(),
                                                        QStringLiteral("left"));
  EXPECT_EQ(subject->children().size(), 1); // one resource folder holds both
  const QList<XnatLoggedRequest> log = scope.RequestLog();
  // The first request looks for the resource and the second, at index 1, creates it.
  ASSERT_EQ(log.size(), 2);
  EXPECT_EQ(log.at(1).method + QLatin1Char(' ') + log.at(1).path, "PUT " + xnattest::S01 + "/resources/masks");
  EXPECT_EQ(log.at(1).QueryKeys(), (QStringList{ "format", "label", "tags", "xsi:type" }));
  EXPECT_TRUE(masks->exists());
}

// One upload: what is set on the file, the parameters the PUT must carry, and whether the server
// takes it.
struct SaveCase
{
  const char * what;
  const char * name;
  // Passed to save(). It leads to an "overwrite" parameter only when the server has the file
  // already, so the second case asks for it and still sends the plain keys.
  bool overwrite;
  const char * described; // "content" or "tags" set on the file, or null
  QStringList keys;       // the query keys of the PUT
  bool stored;
};

// A save first asks with HEAD whether the file is there, then sends the PUT, and after a success
// reads the catalogue. A refused PUT ends the sequence after two requests.
TEST_F(XnatResourceFiles, SavingAFileUploadsItInTheBodyAndOverwritesOnlyWhenAsked)
{
  Open();
  auto experiment = Child<zorbXnatExperiment>(
    Child<zorbXnatSubject>(Child<zorbXnatProject>(session.dataModel(), QStringLiteral("P1")), QStringLiteral("S01")),
    QStringLiteral("S01_MR1"));
  auto scan = Child<zorbXnatScan>(new zorbXnatScanFolder(experiment), QStringLiteral("1"));
  auto dicom = new zorbXnatResource(scan);
  dicom->setLabel(QStringLiteral("DICOM"));
  ASSERT_EQ(dicom->resourceUri(), xnattest::DICOM);

  const QStringList plain{ "Name", "inbody", "xsiType" };
  const SaveCase cases[] = {
    { "new file", "new.txt", false, nullptr, plain, true },
    { "new file, overwrite asked", "other.txt", true, nullptr, plain, true },
    { "file on the server, overwrite", "1-001.dcm", true, nullptr, { "Name", "inbody", "overwrite", "xsiType" }, true },
    { "file on the server, no overwrite", "1-002.dcm", false, nullptr, plain, false },
    { "content without tags", "c.txt", false, "content", { "Name", "content", "inbody", "xsiType" }, true },
    { "tags without content", "t.txt", false, "tags", { "Name", "inbody", "tags", "xsiType" }, true },
  };
  for (const SaveCase & c : cases)
  {
    SCOPED_TRACE(c.what);
    scope.ClearRequestLog();
    const QString name = QString::fromLatin1(c.name);
    auto file = new zorbXnatFile(dicom);
    file->setName(name);
    // The content differs by name and has a known length: "uploaded new.txt" makes 16 bytes, which
    // is what the body check below expects for the first case.
    file->setLocalFilePath(LocalFile(name, "uploaded " + name.toUtf8()));
    if (c.described == QLatin1String("content"))
    {
      file->setFileContent(QStringLiteral("T1"));
    }
    else if (c.described == QLatin1String("tags"))
    {
      file->setFileTags(QStringLiteral("left"));
    }
    const Failure failure = FailureOf([&] { file->save(c.overwrite); });
    const QString path = xnattest::DICOM + QStringLiteral("/files/") + name;
    QStringList expected{ "HEAD " + path, "PUT " + path }; // the server's copy is never fetched
    if (c.stored)
    {
      EXPECT_TRUE(failure.name.isEmpty()) << failure.message.toStdString();
      expected << "GET " + xnattest::DICOM; // the catalogue with the digest
    }
    else
    {
      EXPECT_EQ(failure.name, QStringLiteral("zorbRuntimeException"));
    }
    EXPECT_EQ(Requests(), expected);
    const QList<XnatLoggedRequest> log = scope.RequestLog();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.at(1).QueryKeys(), c.keys);
    EXPECT_EQ(log.at(1).QueryValue(QStringLiteral("xsiType")), QStringLiteral("xnat:abstractResource"));
    EXPECT_EQ(log.at(1).QueryValue(QStringLiteral("inbody")), QStringLiteral("true"));
    // Equal sizes mean that the body is the bare file; a multipart form would add its boundaries
    // and headers.
    EXPECT_EQ(log.at(1).bodyBytes, QFileInfo(file->localFilePath()).size());
  }
  // The file the server refused to replace keeps its content.
  const QString kept = folder.filePath(QStringLiteral("kept.dcm"));
  // Fetched by address through the session, past the file objects. The refused upload had 18
  // bytes, so a size of 2048 shows that the server kept its own file.
  session.download(kept, xnattest::DICOM + QStringLiteral("/files/1-002.dcm"));
  EXPECT_EQ(QFileInfo(kept).size(), 2048);
}

TEST_F(XnatResourceFiles, AnUploadDigestsTheFileWhileSendingIt)
{
  Open();
  // Several MiB, so that the body goes in many pieces.
  QByteArray content;
  // Room for 12 bytes a number is enough: the largest, 299999 * 7919 = 2375692081, has ten digits
  // and a comma.
  content.reserve(300000 * 12);
  for (int i = 0; i < 300000; ++i)
  {
    // The product passes the 32-bit limit of 2147483647 near the end of the loop, hence the 64-bit
    // factor.
    content.append(QByteArray::number(qint64(i) * 7919)).append(',');
  }
  auto project = Child<zorbXnatProject>(session.dataModel(), QStringLiteral("P1"));
  auto resource = new zorbXnatResource(new zorbXnatResourceFolder(project));
  resource->setLabel(QStringLiteral("large"));
  auto file = new zorbXnatFile(resource);
  file->setName(QStringLiteral("numbers.csv"));
  file->setLocalFilePath(LocalFile(file->name(), content));
  xnattest::MessageLog messages;
  file->save();
  EXPECT_TRUE(messages.Warnings().isEmpty()) << messages.Warnings().join(QLatin1Char('\n')).toStdString();
  // Index 1 is the PUT, after the HEAD.
  EXPECT_EQ(scope.RequestLog().at(1).bodyBytes, content.size());

  // The device reading the body computes the digest on the way, also when the reader goes back
  // (a request sent again) or jumps ahead (then the file is read anew for the digest).
  const QString expected = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
  // After a first piece of 16384 bytes, -1 reads straight on, 0 and 4096 go back over bytes
  // already read, and 100000 skips those from 16384 to 99999.
  for (const qint64 jump : { qint64(-1), qint64(0), qint64(4096), qint64(100000) })
  {
    SCOPED_TRACE(jump);
    zorbXnatDigestingFile device(file->localFilePath());
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_FALSE(device.isSequential());
    EXPECT_EQ(device.size(), content.size());
    char piece[16384];
    device.read(piece, sizeof piece);
    if (jump >= 0)
    {
      device.seek(jump);
    }
    QByteArray read;
    qint64 count;
    // Both the end of the file (0) and an error (-1) end the loop; the size check below tells them
    // apart.
    while ((count = device.read(piece, sizeof piece)) > 0)
    {
      read.append(piece, int(count));
    }
    // Counts what came after the first piece: the size less 16384 without a seek, otherwise the
    // size less the position jumped to.
    EXPECT_EQ(read.size(), content.size() - (jump < 0 ? qint64(sizeof piece) : jump));
    device.close();
    // The digest covers the whole file once, although the reader saw some bytes twice or not at
    // all.
    EXPECT_EQ(device.md5Hex(), expected);
  }
  zorbXnatDigestingFile missing(folder.filePath(QStringLiteral("missing")));
  EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
  // A file that couldn't be opened gives no digest, rather than the valid MD5 of empty input.
  EXPECT_TRUE(missing.md5Hex().isEmpty());
}

} // namespace
