// Downloads and uploads through devices: bodies stream to and from files, progress, and the
// failures of local files (missing, unwritable folder, full disk).
#include "qFolioTestClient.h"
#include "tarvicXnatHeldRequestWatch.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using tarvic::testing::XnatLoggedRequest;

namespace
{
/** The digest the server lists for a file of a resource. */
QString ListedDigest(qFolioTestClient & client, const QString & resource, const QString & name)
{
  for (const QJsonValue & row : client.Listing(resource + QStringLiteral("/files")))
  {
    if (row.toObject().value(QStringLiteral("Name")).toString() == name)
    {
      return row.toObject().value(QStringLiteral("digest")).toString();
    }
  }
  return QString();
}

/** Collects the progress fractions the client reports for one query. */
void CollectProgress(qFolioAPI & client, const QUuid & id, QList<double> & values)
{
  QObject::connect(&client, &qFolioAPI::progress, [&values, id](const QUuid & queryId, double fraction) {
    if (queryId == id)
    {
      values << fraction;
    }
  });
}
} // namespace

TEST(qFolioAPITransfer, DownloadWritesTheWholeBodyIntoTheFile)
{
  qFolioTestClient client;
  QTemporaryDir folder;
  const QString fileName = folder.filePath(QStringLiteral("1-001.dcm"));
  QList<double> progress;
  const QUuid id = client.download(fileName, DICOM + QStringLiteral("/files/1-001.dcm"));
  CollectProgress(client, id, progress);
  ASSERT_TRUE(client.sync(id)) << client.errorString().toStdString();
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray content = file.readAll();
  EXPECT_EQ(content.size(), 2048);
  EXPECT_EQ(QString::fromLatin1(Md5Hex(content)), ListedDigest(client, DICOM, QStringLiteral("1-001.dcm")));
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_DOUBLE_EQ(progress.last(), 1.0);
  EXPECT_TRUE(client.parsedBodies.first().isEmpty()) << "the body went to the file, not to the parser";
}

TEST(qFolioAPITransfer, ADownloadOfUnknownSizeReportsNegativeProgress)
{
  qFolioTestClient client;
  // The server holds the rest of the body once a piece has gone; it is released no sooner than
  // 150 ms later, since Qt tells the progress of a reply at most every 100 ms: the rest then comes
  // with a progress report of its own.
  client.scope.SetRules({ QJsonObject{ { "path", "files/1-001.dcm$" }, { "chunked", true }, { "holdAfterBytes", 512 } } });
  tarvic::testing::XnatHeldRequestWatch held(client.scope);
  QObject::connect(&held, &tarvic::testing::XnatHeldRequestWatch::Held, [&](const XnatLoggedRequest & request) {
    QTimer::singleShot(150, &held, [&client, request] { client.scope.Release(request); });
  });
  QTemporaryDir folder;
  QList<double> progress;
  const QUuid id = client.download(folder.filePath(QStringLiteral("x.dcm")), DICOM + QStringLiteral("/files/1-001.dcm"));
  CollectProgress(client, id, progress);
  ASSERT_TRUE(client.sync(id)) << client.errorString().toStdString();
  // Until the body has ended its size is unknown (-1): the fractions are negative.
  ASSERT_GE(progress.size(), 2);
  EXPECT_LT(progress.first(), 0.0);
  EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("x.dcm"))).size(), 2048);
}

TEST(qFolioAPITransfer, AProbeEndsOnceTheHeadersSaySuccess)
{
  qFolioTestClient client;
  // A body whose rest the server holds after its first piece: a probe that read it would wait
  // for ever, and only its end lets the server send all of its 2048 bytes.
  client.scope.SetRules({ QJsonObject{ { "path", "files/1-001.dcm$" }, { "holdAfterBytes", 256 } } });
  const QString file = DICOM + QStringLiteral("/files/1-001.dcm");
  const QUuid id = client.probe(file);
  qFolioResult * result = client.takeResult(id);
  ASSERT_NE(result, nullptr) << client.errorString().toStdString();
  EXPECT_TRUE(result->results().isEmpty());
  EXPECT_EQ(result->httpStatus(), 200);
  delete result;
  EXPECT_TRUE(client.parsedBodies.isEmpty());
  const QList<tarvic::testing::XnatLoggedRequest> log = client.scope.RequestLog();
  ASSERT_EQ(log.size(), 1);
  EXPECT_EQ(log.at(0).method, QStringLiteral("GET"));
  EXPECT_LT(log.at(0).sentBytes, 2048);

  EXPECT_FALSE(client.sync(client.probe(DICOM + QStringLiteral("/files/none.dcm"))));
  EXPECT_EQ(client.errorHttpStatus(), 404);

  // A refusal with a large page (larger than what the probe lets the network layer hold) still
  // ends as the refusal (not as a time-out), with the start of the page.
  const QString page = QStringLiteral("Not here. ") + QString(64 * 1024, QLatin1Char('x'));
  client.scope.SetRules({ QJsonObject{ { "path", "files/gone.dcm$" }, { "status", 404 }, { "body", page } } });
  client.setTimeOut(3000);
  EXPECT_FALSE(client.sync(client.probe(DICOM + QStringLiteral("/files/gone.dcm"))));
  EXPECT_EQ(client.error(), qFolioAPI::ErrorNetwork);
  EXPECT_EQ(client.errorHttpStatus(), 404);
  EXPECT_TRUE(client.errorString().contains(QStringLiteral("the server said: \"Not here. xxx")))
    << client.errorString().toStdString();
}

TEST(qFolioAPITransfer, ADownloadIntoAMissingFolderSendsNothing)
{
  qFolioTestClient client;
  QTemporaryDir folder;
  const QUuid id = client.download(folder.filePath(QStringLiteral("missing/1-001.dcm")),
                                   DICOM + QStringLiteral("/files/1-001.dcm"));
  EXPECT_TRUE(id.isNull());
  EXPECT_EQ(client.error(), qFolioAPI::ErrorNone) << "no error is recorded";
  EXPECT_TRUE(client.scope.RequestLog().isEmpty());
}

TEST(qFolioAPITransfer, ADownloadThatCannotBeWrittenFails)
{
  if (!QFile::exists(QStringLiteral("/dev/full")))
  {
    GTEST_SKIP() << "no /dev/full here";
  }
  qFolioTestClient client;
  const QUuid id = client.download(QStringLiteral("/dev/full"), DICOM + QStringLiteral("/files/1-001.dcm"));
  ASSERT_FALSE(id.isNull());
  EXPECT_FALSE(client.sync(id));
  EXPECT_EQ(client.error(), qFolioAPI::ErrorFile);
  EXPECT_EQ(client.errorString(), id.toString() + QStringLiteral(": Could not write the downloaded data!"));
}

TEST(qFolioAPITransfer, UploadStreamsTheFileWithItsLength)
{
  qFolioTestClient client;
  QTemporaryDir folder;
  QFile local(folder.filePath(QStringLiteral("upload.bin")));
  ASSERT_TRUE(local.open(QIODevice::WriteOnly));
  QByteArray content;
  for (int i = 0; i < 3 * 1024 * 1024 / 16; ++i)
  {
    content += QByteArray::number(i).rightJustified(15, '0') + '\n';
  }
  local.write(content);
  local.close();
  QList<double> progress;
  const QUuid id = client.upload(local.fileName(), DICOM + QStringLiteral("/files/upload.bin"),
                                 { { QStringLiteral("inbody"), QStringLiteral("true") } });
  CollectProgress(client, id, progress);
  ASSERT_TRUE(client.sync(id)) << client.errorString().toStdString();
  const XnatLoggedRequest request = client.scope.RequestLog().last();
  EXPECT_EQ(request.method, QStringLiteral("PUT"));
  EXPECT_EQ(request.Header("Content-Length"), QList<QByteArray>{ QByteArray::number(content.size()) });
  EXPECT_TRUE(request.Header("Transfer-Encoding").isEmpty());
  EXPECT_EQ(ListedDigest(client, DICOM, QStringLiteral("upload.bin")), QString::fromLatin1(Md5Hex(content)));
  EXPECT_TRUE(progress.contains(1.0));
}

TEST(qFolioAPITransfer, PutSendsADeviceFromItsPosition)
{
  qFolioTestClient client;
  QBuffer buffer;
  buffer.setData("HEADERbody");
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  buffer.seek(6);
  ASSERT_TRUE(client.sync(client.put(&buffer, DICOM + QStringLiteral("/files/part.txt"),
                                     { { QStringLiteral("inbody"), QStringLiteral("true") } })));
  EXPECT_FALSE(buffer.isOpen()) << "the device is closed when the upload ends";
  EXPECT_EQ(ListedDigest(client, DICOM, QStringLiteral("part.txt")), QString::fromLatin1(Md5Hex("body")));
}

TEST(qFolioAPITransfer, UploadOfAMissingFileFailsAtOnceWithoutARequest)
{
  qFolioTestClient client;
  const QUuid id = client.upload(QStringLiteral("/no/such/file.bin"), DICOM + QStringLiteral("/files/x.bin"));
  ASSERT_FALSE(id.isNull());
  EXPECT_FALSE(client.sync(id));
  EXPECT_EQ(client.error(), qFolioAPI::ErrorFile);
  EXPECT_EQ(client.errorString(), id.toString() + QStringLiteral(": Could not open file for upload!"));
  EXPECT_TRUE(client.scope.RequestLog().isEmpty());
}
