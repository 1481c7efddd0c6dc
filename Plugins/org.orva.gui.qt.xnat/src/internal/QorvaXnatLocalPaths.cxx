/*
 * Turns server addresses, resource paths and file names into local paths below the download
 * folder. The functions build on each other: DownloadFolder gives the base, ServerFolder adds a
 * folder for one server, ResourceFolder adds the parts of a resource's path, and FileIn or
 * FileBelow adds the file. These last four return either a path with an empty message or an empty
 * path with the reason for refusal, so a caller must look at the result before using it.
 * DownloadFolderProblem stands apart and tests a folder by making it for a moment.
 */
#include "QorvaXnatLocalPaths.h"

#include "orvaPathNames.h"
#include "zorbPluginContext.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

// Cut from the front of a resource path, so that "/data/archive/projects/P1/resources/R" is kept
// locally under "P1/resources/R".
const QString QorvaXnatLocalPaths::ArchivePrefix = QStringLiteral("/data/archive/projects/");

namespace
{

// An empty folder would become "/", the root of the file system; ServerFolder and ResourceFolder
// refuse an empty one before they get here.
QString WithSeparator(const QString & folder)
{
  return folder.endsWith('/') ? folder : folder + '/';
}

QString Refusal(const QString & reason, const QString & serverPath)
{
  // Both values go into one arg call, which replaces in a single pass: a "%2F" inside the server
  // path is not mistaken for the marker %2.
  return QStringLiteral("Refusing to download %1 from the server: %2.").arg(serverPath, reason);
}

QorvaXnatLocalPath Refused(const QString & reason, const QString & serverPath)
{
  return { QString(), Refusal(reason, serverPath) };
}

} // namespace

QString QorvaXnatLocalPaths::DownloadFolder(const QString & preference, zorbPluginContext * context)
{
  if (!preference.isEmpty())
  {
    return WithSeparator(preference);
  }
  if (!context)
  {
    // ServerFolder turns this empty result into the refusal "no download folder is set".
    return QString();
  }
  const QString dataFolder = context->getDataFile(QString()).absoluteFilePath();
  QDir(dataFolder).mkpath(QStringLiteral("XNAT_DOWNLOADS"));
  return WithSeparator(dataFolder) + QStringLiteral("XNAT_DOWNLOADS/");
}

// Returns an empty string when no problem is found, otherwise the reason. An existing folder
// passes without a write test; a missing one is made and removed again.
QString QorvaXnatLocalPaths::DownloadFolderProblem(const QString & folder)
{
  if (folder.isEmpty())
  {
    return QString(); // the plug-in's own folder
  }
  const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  // The highest folder that is missing, and the nearest one that is there.
  QString top;
  QString present = path;
  // With only "/a" there, "/a/b/c" ends with present "/a" and top "/a/b". The second condition
  // stops the climb at a root, which is its own parent.
  while (!QFileInfo::exists(present) && QFileInfo(present).path() != present)
  {
    top = present;
    present = QFileInfo(present).path();
  }
  const QString native = QDir::toNativeSeparators(present);
  if (QFileInfo::exists(present) && !QFileInfo(present).isDir())
  {
    return QStringLiteral("%1 is a file, not a folder").arg(native);
  }
  if (top.isEmpty())
  {
    return QString();
  }
  if (!QDir().mkpath(path))
  {
    return QStringLiteral("no folder can be made in %1").arg(native);
  }
  // Undoes the trial from the deepest folder up to top, and no higher. rmdir fails on a folder
  // that is not empty, so anything put there meanwhile survives and ends the loop.
  for (QString made = path; QDir().rmdir(made) && made != top;)
  {
    made = QFileInfo(made).path();
  }
  return QString();
}

QorvaXnatLocalPath QorvaXnatLocalPaths::ServerFolder(const QString & downloadFolder, const QUrl & server)
{
  // The address appears in the messages, so user name and password are taken out first.
  const QString address = server.toString(QUrl::RemoveUserInfo);
  const auto refused = [&address](const QString & reason) {
    return QorvaXnatLocalPath{ QString(), QStringLiteral("Refusing to download from %1: %2.").arg(address, reason) };
  };
  if (downloadFolder.isEmpty())
  {
    return refused(QStringLiteral("no download folder is set"));
  }
  const QString host = server.host(QUrl::FullyEncoded);
  if (host.isEmpty())
  {
    return refused(QStringLiteral("the address names no server"));
  }
  // The default port is written out, so an address with and without ":443" shares one folder under
  // https.
  const int port = server.port(server.scheme() == QLatin1String("https") ? 443 : 80);
  QString path = server.path(QUrl::FullyDecoded);
  while (path.endsWith('/'))
  {
    path.chop(1);
  }
  // The port follows the last "_" before the path, which begins with "%2F" (a "%" of the host is
  // encoded).
  const QString name = QString::fromLatin1(QUrl::toPercentEncoding(host)) + '_' + QString::number(port) +
                       QString::fromLatin1(QUrl::toPercentEncoding(path));
  // Host "h", port 443 and path "/xnat" give the single folder name "h_443%2Fxnat".
  const QString problem = orva::CheckPathName(name);
  if (!problem.isEmpty())
  {
    return refused(problem);
  }
  const QString folder = WithSeparator(downloadFolder) + name + '/';
  if (!orva::IsInsideFolder(downloadFolder, folder))
  {
    return refused(QStringLiteral("the folder %1 lies outside the download folder %2").arg(folder, downloadFolder));
  }
  return { folder, QString() };
}

QorvaXnatLocalPath QorvaXnatLocalPaths::ResourceFolder(const QString & serverFolder, const QString & resourceUri)
{
  if (serverFolder.isEmpty())
  {
    return Refused(QStringLiteral("no download folder is set"), resourceUri);
  }
  QString relative = resourceUri;
  if (relative.startsWith(ArchivePrefix))
  {
    relative.remove(0, ArchivePrefix.size());
  }
  else if (relative.startsWith('/'))
  {
    // Other paths keep all their parts: "/data/experiments/E1" becomes "data/experiments/E1".
    relative.remove(0, 1);
  }
  QString folder = WithSeparator(serverFolder);
  // Every part, also an empty one ("a//b", a trailing "/"), must be a plain name once decoded:
  // "%2F" must not become a separator, nor "%2E%2E" a step up.
  for (const QString & part : relative.split('/'))
  {
    const QString name = QUrl::fromPercentEncoding(part.toUtf8());
    const QString problem = orva::CheckPathName(name);
    if (!problem.isEmpty())
    {
      return Refused(problem, resourceUri);
    }
    folder += name + '/';
  }
  // Measured against the server's own folder, not the whole download folder, so a resource cannot
  // land among another server's files.
  if (!orva::IsInsideFolder(serverFolder, folder))
  {
    return Refused(QStringLiteral("the folder %1 lies outside the download folder %2").arg(folder, serverFolder),
                   resourceUri);
  }
  return { folder, QString() };
}

// The name is taken as it is, without percent-decoding, unlike the parts in ResourceFolder.
QorvaXnatLocalPath QorvaXnatLocalPaths::FileIn(const QString & folder, const QString & fileName)
{
  const QString problem = orva::CheckPathName(fileName);
  if (!problem.isEmpty())
  {
    return Refused(problem, QStringLiteral("the file \"%1\"").arg(fileName));
  }
  const QString path = WithSeparator(folder) + fileName;
  if (!orva::IsInsideFolder(folder, path))
  {
    return Refused(QStringLiteral("%1 lies outside %2").arg(path, folder), QStringLiteral("the file \"%1\"").arg(fileName));
  }
  return { path, QString() };
}

QorvaXnatLocalPath QorvaXnatLocalPaths::FileBelow(const QString & folder, const QString & relativePath)
{
  const QString named = QStringLiteral("the file \"%1\"").arg(relativePath);
  // Splitting would turn the leading "/" into an empty first part; testing here gives a clearer
  // reason.
  if (relativePath.startsWith('/'))
  {
    return Refused(QStringLiteral("it has an absolute path"), named);
  }
  QString path = WithSeparator(folder);
  const QStringList parts = relativePath.split('/');
  for (int part = 0; part < parts.size(); ++part)
  {
    const QString problem = orva::CheckPathName(parts[part]);
    if (!problem.isEmpty())
    {
      return Refused(problem, named);
    }
    // The separator goes between parts but not after the last, which is the file: "a/same.txt"
    // adds "a/" and then "same.txt".
    path += parts[part] + (part + 1 < parts.size() ? QStringLiteral("/") : QString());
  }
  if (!orva::IsInsideFolder(folder, path))
  {
    return Refused(QStringLiteral("%1 lies outside %2").arg(path, folder), named);
  }
  return { path, QString() };
}
