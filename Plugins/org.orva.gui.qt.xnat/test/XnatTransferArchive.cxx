#include "XnatTransferArchive.h"

#include "tarvicXnatTestServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using tarvic::testing::XnatTestScope;

namespace xnatplugintest
{

QJsonObject ArchiveFile(const QString & name, const QByteArray & bytes)
{
  // Base64, because a JSON string cannot hold arbitrary bytes.
  return QJsonObject{ { "name", name }, { "base64", QString::fromLatin1(bytes.toBase64()) } };
}

QByteArray Nrrd(char value)
{
  // The empty line ends the header. The 2 x 2 x 2 single-byte voxels need exactly 8 bytes, all set
  // to the value, which tells the files apart.
  return QByteArray("NRRD0004\ntype: unsigned char\ndimension: 3\nsizes: 2 2 2\nspacings: 1 1 1\nencoding: raw\n\n") +
         QByteArray(8, value);
}

// The file lives in the caller's temporary folder and vanishes with it.
QString WriteArchive(const QTemporaryDir & folder, const QJsonObject & experiment)
{
  const QJsonObject archive{
    { "version", "1.8.10" },
    { "users", QJsonObject{ { XnatTestScope::User(), XnatTestScope::Password() } } },
    { "projects",
      QJsonArray{ QJsonObject{
        { "ID", "P1" },
        { "name", "P1" },
        { "subjects", QJsonArray{ QJsonObject{ { "label", "S1" }, { "experiments", QJsonArray{ experiment } } } } } } } }
  };
  const QString path = folder.filePath("archive.json");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(QJsonDocument(archive).toJson());
  return path;
}

QString WriteTransferArchive(const QTemporaryDir & folder)
{
  // The names are listed out of order and in mixed case, so that sorting shows.
  const QJsonObject dicom{ { "label", "DICOM" },
                           { "format", "DICOM" },
                           { "files", QJsonArray{ ArchiveFile("b-2.nrrd", Nrrd(2)), ArchiveFile("a-1.nrrd", Nrrd(1)),
                                                  ArchiveFile("C-3.nrrd", Nrrd(3)) } } };
  const QJsonObject experiment{
    { "label", "E1" },
    { "xsiType", "xnat:mrSessionData" },
    { "scans",
      QJsonArray{ QJsonObject{
        { "ID", "1" }, { "type", "T1w" }, { "xsiType", "xnat:mrScanData" }, { "resources", QJsonArray{ dicom } } } } },
    { "resources",
      QJsonArray{ QJsonObject{ { "label", "R1" }, { "files", QJsonArray{ ArchiveFile("mask.nrrd", Nrrd(7)) } } } } }
  };
  return WriteArchive(folder, experiment);
}

} // namespace xnatplugintest
