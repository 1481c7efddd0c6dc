#ifndef QorvaFlatZipExtractor_h
#define QorvaFlatZipExtractor_h

#include <QMap>
#include <QString>
#include <QStringList>

/** Extracts a zip archive from a server flat into one folder, all or nothing.
 *
 *  The archive is outside input. Before anything is written, its central directory is read and
 *  every entry checked: names must be relative (no leading "/" or drive), hold no "..", "." or
 *  empty part and plain names only (orva::CheckPathName); links and other special files,
 *  encrypted entries and compression methods other than stored and deflate are refused; two
 *  files with the same base name are an error (nothing is overwritten within one archive); the
 *  number of entries and the sum of their sizes are capped. Files are then unpacked into a hidden
 *  folder inside the target, each checked against its size and CRC-32 as it is written, and only
 *  when all of them are whole are they moved into the target (replacing files of the same name
 *  from an earlier download). Where the server listed an MD5 digest for a file name, the file's
 *  bytes must have that digest too. A failure removes everything this call wrote. Folders of the
 *  archive are dropped: every file lands directly in the target under its base name. */
class QorvaFlatZipExtractor
{
public:
  struct Limits
  {
    qint64 maxEntries = 100000;
    /** Besides this, the free space of the target's disk caps the total size. */
    qint64 maxTotalBytes = qint64(20) << 30;
  };

  struct Result
  {
    QStringList files; // the extracted files' paths, in the archive's order
    QString error;     // empty on success; otherwise what was wrong (naming the entry at fault)

    bool Failed() const { return !error.isEmpty(); }
  };

  QorvaFlatZipExtractor() = delete;

  /** File name to the MD5 digest the server lists for it (hexadecimal, any case). */
  using Digests = QMap<QString, QString>;

  static Result Extract(const QString & zipPath, const QString & folder, const Limits & limits,
                        const Digests & digests = Digests());
  static Result Extract(const QString & zipPath, const QString & folder, const Digests & digests = Digests())
  {
    return Extract(zipPath, folder, Limits(), digests);
  }
};

#endif
