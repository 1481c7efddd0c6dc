/*
 * Unpacks a zip archive into a folder so that either all of its files arrive or an error text is
 * returned. Extract first goes through the whole directory of the archive and plans each file's
 * target, refusing bad names, duplicates and too large a total before it writes anything. Unpack
 * then writes each planned file to a temporary folder inside the target while checking size,
 * CRC-32 and, where one is listed, MD5 digest. Only when all have passed are they renamed into
 * place, and a failure during that last step is rolled back by Undo.
 */
#include "QorvaFlatZipExtractor.h"

#include "QorvaZipDirectory.h"
#include "orvaPathNames.h"
#include "zorbXnatDigest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <zlib.h>

#include <algorithm>
#include <cstdio>

namespace
{

using Entry = QorvaZipDirectory::Entry;

// Bounds the memory used for an entry of any size, and keeps each piece within the int and uInt
// that the digest and zlib take.
const qint64 ChunkSize = 1 << 16;

/** The parts of a file entry's name, or none for a folder entry; `problem` is set when the entry
 *  may not be unpacked. */
QStringList NameParts(const Entry & entry, QString & problem)
{
  const QString & name = entry.name;
  const QString quoted = QStringLiteral("\"%1\"").arg(name);
  if (entry.nameHasNul)
  {
    problem = QStringLiteral("the entry %1 holds a NUL character").arg(quoted);
  }
  else if (name.startsWith('/') || name.startsWith('\\') || (name.size() > 1 && name[1] == ':'))
  {
    problem = QStringLiteral("the entry %1 has an absolute path").arg(quoted);
  }
  else if (entry.special)
  {
    problem = QStringLiteral("the entry %1 is a link or special file").arg(quoted);
  }
  else if (entry.flags & 0x0001)
  {
    problem = QStringLiteral("the entry %1 is encrypted").arg(quoted);
  }
  else if (entry.method != 0 && entry.method != 8)
  {
    problem = QStringLiteral("the entry %1 uses the unsupported compression method %2").arg(quoted).arg(entry.method);
  }
  // problem is only ever set here, never cleared, so the caller has to pass it in empty.
  if (!problem.isEmpty())
  {
    return {};
  }
  // Zip marks a folder by a trailing slash: "a/b/" splits into "a", "b" and an empty part, which
  // is dropped so that it is not checked as a name.
  const bool folder = name.endsWith('/');
  QStringList parts = name.split('/');
  if (folder)
  {
    parts.removeLast();
  }
  for (const QString & part : parts)
  {
    if (part == QLatin1String(".."))
    {
      problem = QStringLiteral("the entry %1 has a parent path").arg(quoted);
      return {};
    }
    const QString reason = orva::CheckPathName(part);
    if (!reason.isEmpty())
    {
      problem = QStringLiteral("the entry %1 is refused: %2").arg(quoted, reason);
      return {};
    }
  }
  if (folder && entry.size != 0)
  {
    problem = QStringLiteral("the folder entry %1 holds data").arg(quoted);
  }
  // Extract skips an entry without parts, so folders are made only for the files in them and an
  // empty one is not created.
  return folder ? QStringList() : parts;
}

/** The file's path inside its resource: the parts after "resources/<label>/files/", or all of
 *  them when the name has no such parts. */
QString PathInResource(const QStringList & parts)
{
  // The limit leaves at least one part after "files". For "S1/resources/DICOM/files/a/1.dcm" the
  // match is at part 1, and parts 4 and 5 give "a/1.dcm".
  for (int part = 0; part + 3 < parts.size(); ++part)
  {
    if (parts[part] == QLatin1String("resources") && parts[part + 2] == QLatin1String("files"))
    {
      return parts.mid(part + 3).join('/');
    }
  }
  return parts.join('/');
}

/** A file of the archive and where it goes. */
struct Planned
{
  Entry entry;
  QString target;   // relative to the target folder
  QString resource; // the path inside its resource
  QString baseName;
};

/** Removes the files and then the folders (deepest first) that a failed extraction wrote. */
void Undo(const QStringList & files, const QStringList & folders)
{
  for (const QString & file : files)
  {
    QFile::remove(file);
  }
  // The list holds parents before their children, so it is walked backwards; rmdir removes only
  // empty folders and leaves one that holds other files.
  for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder)
  {
    QDir().rmdir(*folder);
  }
}

/** Makes the folder with its missing parents, noting each one made (highest first). */
bool MakeFolder(const QString & folder, QStringList & made)
{
  QStringList missing;
  // Climbs until a path exists: for /t/a/b with only /t present, missing becomes /t/a, /t/a/b, the
  // order in which they can be made.
  for (QString path = QDir::cleanPath(folder); !QFileInfo::exists(path); path = QFileInfo(path).path())
  {
    missing.prepend(path);
  }
  for (const QString & path : qAsConst(missing))
  {
    if (!QDir().mkdir(path))
    {
      return false;
    }
    made.append(path);
  }
  // False also when the path exists but is a file.
  return QFileInfo(folder).isDir();
}

/** Unpacks one entry into `target`, checking its size and CRC-32, and its MD5 digest when
 *  `md5` is one; an empty text on success. */
QString Unpack(QFile & archive, const Entry & entry, const QString & target, const QString & md5)
{
  const bool digested = zorbXnatDigest::isDigest(md5);
  QCryptographicHash digest(QCryptographicHash::Md5);
  const QString quoted = QStringLiteral("\"%1\"").arg(entry.name);
  const qint64 data = QorvaZipDirectory::DataOffset(archive, entry);
  // A negative offset means that the entry's data could not be located.
  if (data < 0 || !archive.seek(data))
  {
    return QStringLiteral("the entry %1 is damaged").arg(quoted);
  }
  QFile output(target);
  // NewOnly makes the open fail if the file is already there, so one entry cannot overwrite
  // another in the staging folder.
  if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly))
  {
    return QStringLiteral("%1 cannot be written: %2").arg(target, output.errorString());
  }
  z_stream stream{};
  // Negative window bits select raw deflate, as zip entries carry no zlib header or trailer.
  if (entry.method == 8 && inflateInit2(&stream, -MAX_WBITS) != Z_OK)
  {
    return QStringLiteral("the entry %1 cannot be inflated").arg(quoted);
  }
  QByteArray out(ChunkSize, Qt::Uninitialized);
  quint64 remaining = entry.compressedSize;
  quint64 written = 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  // Stored data has no end mark, so it counts as ended from the start; a deflated entry must reach
  // Z_STREAM_END.
  bool ended = entry.method == 0;
  QString problem;
  auto keep = [&](const char * bytes, qint64 size) {
    written += quint64(size);
    // Checked before the write, so an entry stops growing at its stated size: with 10 bytes
    // stated, a piece that brings the count to 12 is not written.
    if (written > entry.size)
    {
      problem = QStringLiteral("the entry %1 holds more than its stated %2 bytes").arg(quoted).arg(entry.size);
      return;
    }
    crc = crc32(crc, reinterpret_cast<const Bytef *>(bytes), uInt(size));
    if (digested)
    {
      digest.addData(bytes, int(size));
    }
    if (output.write(bytes, size) != size)
    {
      problem = QStringLiteral("%1 cannot be written: %2").arg(target, output.errorString());
    }
  };
  // Stops at the end of the deflate stream even if compressed bytes remain.
  while (remaining > 0 && problem.isEmpty() && !(entry.method == 8 && ended))
  {
    const QByteArray in = archive.read(qint64(std::min<quint64>(remaining, ChunkSize)));
    if (in.isEmpty())
    {
      problem = QStringLiteral("the entry %1 is cut short").arg(quoted);
      break;
    }
    remaining -= quint64(in.size());
    if (entry.method == 0)
    {
      keep(in.constData(), in.size());
      continue;
    }
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    stream.avail_in = uInt(in.size());
    do
    {
      stream.next_out = reinterpret_cast<Bytef *>(out.data());
      stream.avail_out = uInt(out.size());
      const int status = inflate(&stream, Z_NO_FLUSH);
      // Happens when the last output filled the buffer exactly and all input was used: the loop
      // asks once more, inflate has nothing to do, and that is no error.
      if (status == Z_BUF_ERROR && stream.avail_in == 0)
      {
        break; // more input is needed
      }
      if (status != Z_OK && status != Z_STREAM_END)
      {
        problem = QStringLiteral("the entry %1 is damaged").arg(quoted);
        break;
      }
      keep(out.constData(), out.size() - qint64(stream.avail_out));
      // A full output buffer can mean that inflate holds more data, so the loop goes on even when
      // the input is used up.
      ended = status == Z_STREAM_END;
    } while (!ended && problem.isEmpty() && (stream.avail_in > 0 || stream.avail_out == 0));
  }
  if (entry.method == 8)
  {
    inflateEnd(&stream);
  }
  // Catches what the loop cannot see: a deflate stream without its end, fewer bytes than stated,
  // or a wrong checksum.
  if (problem.isEmpty() && (!ended || written != entry.size || crc != entry.crc))
  {
    problem = QStringLiteral("the entry %1 is damaged (its size or checksum differs)").arg(quoted);
  }
  if (problem.isEmpty() && digested && !zorbXnatDigest::same(QString::fromLatin1(digest.result().toHex()), md5))
  {
    problem = QStringLiteral("the entry %1 has the MD5 digest %2, but the server lists %3 for it")
                .arg(quoted, QString::fromLatin1(digest.result().toHex()), md5);
  }
  output.close();
  return problem;
}

} // namespace

QorvaFlatZipExtractor::Result QorvaFlatZipExtractor::Extract(const QString & zipPath, const QString & folder,
                                                             const Limits & limits, const Digests & digests, Layout layout)
{
  Result result;
  // Each failure leaves through here, so a result with an error never lists files.
  auto fail = [&](const QString & error) {
    result.files.clear();
    result.error = QStringLiteral("Refusing the archive from the server: %1.").arg(error);
    return result;
  };
  QFile archive(zipPath);
  if (!archive.open(QIODevice::ReadOnly))
  {
    return fail(QStringLiteral("%1 cannot be read: %2").arg(zipPath, archive.errorString()));
  }
  QorvaZipDirectory directory;
  QString error;
  if (!directory.Read(archive, limits.maxEntries, error))
  {
    return fail(error);
  }

  // Every entry is checked before anything is written.
  const qint64 freeBytes = QStorageInfo(folder).bytesAvailable();
  // A negative free space means that it is unknown, and then only the caller's limit applies.
  const quint64 cap = quint64(freeBytes >= 0 ? std::min(freeBytes, limits.maxTotalBytes) : limits.maxTotalBytes);
  quint64 total = 0;
  QSet<QString> names;
  QHash<QString, int> baseNames; // how many files have each base name
  QList<Planned> files;
  const bool flat = layout == Layout::Flat;
  for (const Entry & entry : directory.Entries())
  {
    const QStringList parts = NameParts(entry, error);
    if (!error.isEmpty())
    {
      return fail(error);
    }
    if (parts.isEmpty())
    {
      continue;
    }
    const QString resource = PathInResource(parts);
    // The flat layout keeps only the last part, so "a/1.dcm" and "b/1.dcm" collide there and are
    // refused; otherwise they stay apart by their paths in the resource.
    const QString name = flat ? parts.last() : resource;
    if (names.contains(name))
    {
      return fail(QStringLiteral("two entries are named \"%1\" (the second is \"%2\")").arg(name, entry.name));
    }
    // A flat name is a single part already checked by NameParts; a path of several parts is
    // checked against the folder as a whole.
    if (!flat && !orva::IsInsideFolder(folder, QDir(folder).filePath(name)))
    {
      return fail(QStringLiteral("the entry \"%1\" would lie outside %2").arg(entry.name, folder));
    }
    names.insert(name);
    ++baseNames[parts.last()];
    total += entry.size;
    // Uses the stated sizes, which Unpack later enforces: with a cap of 100, files of 60 and 50
    // bytes fail at the second, before anything is written.
    if (total > cap)
    {
      return fail(QStringLiteral("its files need more than the %1 bytes allowed (at most 20 GiB and the free space "
                                 "of the disk)")
                    .arg(cap));
    }
    files.append({ entry, name, resource, parts.last() });
  }

  // Unpacked beside the target, moved in only when every file is whole.
  QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".unzip-XXXXXX")));
  // Lying inside the target folder, the staged files can be moved by a rename without copying. The
  // folder is deleted with this object, whichever way the function returns.
  if (!staging.isValid())
  {
    return fail(QStringLiteral("no temporary folder can be made in %1").arg(folder));
  }
  for (const Planned & file : qAsConst(files))
  {
    const QString staged = staging.filePath(file.target);
    if (!QDir().mkpath(QFileInfo(staged).path()))
    {
      return fail(QStringLiteral("the folder of the entry \"%1\" cannot be made").arg(file.entry.name));
    }
    // The digest listed for the file's path, or for its base name when that names it alone.
    const QString digest = digests.contains(file.resource) || baseNames.value(file.baseName) > 1
                             ? digests.value(file.resource)
                             : digests.value(file.baseName);
    error = Unpack(archive, file.entry, staged, digest);
    if (!error.isEmpty())
    {
      return fail(error);
    }
  }
  QStringList moved;
  QStringList made;
  for (const Planned & file : qAsConst(files))
  {
    const QString target = QDir(folder).filePath(file.target);
    if (!MakeFolder(QFileInfo(target).path(), made) ||
        std::rename(QFile::encodeName(staging.filePath(file.target)).constData(), QFile::encodeName(target).constData()) !=
          0)
    {
      // Only files already moved and folders made here are removed; those still staged go with the
      // temporary folder.
      Undo(moved, made);
      return fail(QStringLiteral("%1 cannot be written").arg(target));
    }
    moved.append(target);
  }
  result.files = moved;
  return result;
}
