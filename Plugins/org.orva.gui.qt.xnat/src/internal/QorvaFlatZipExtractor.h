#ifndef QorvaFlatZipExtractor_h
#define QorvaFlatZipExtractor_h

#include <QMap>
#include <QString>
#include <QStringList>

/** Extracts a zip archive from a server into one folder, all or nothing: flat (each file under its
 *  base name), or each file under its path inside its resource.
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
 *  bytes must have that digest too. A failure removes everything this call wrote.
 *
 *  A server names an entry by the path of its file, "<experiment>/scans/1/resources/DICOM/files/
 *  a/1.dcm": the part after "resources/<label>/files/" (the whole name when it has none) is the
 *  file's path inside its resource ("a/1.dcm"). Flat, folders of the archive are dropped: every
 *  file lands directly in the target under its base name. Keeping paths, a file lands at its path
 *  inside the resource below the target (folders made as needed, each inside the target), and
 *  two files of one base name in different folders are no clash. The digest of a file is the one
 *  listed for its path inside the resource, else for its base name when no other file of the
 *  archive has that base name. */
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

  enum class Layout
  {
    Flat,
    KeepPaths
  };

  static Result Extract(const QString & zipPath, const QString & folder, const Limits & limits,
                        const Digests & digests = Digests(), Layout layout = Layout::Flat);
  static Result Extract(const QString & zipPath, const QString & folder, const Digests & digests = Digests(),
                        Layout layout = Layout::Flat)
  {
    return Extract(zipPath, folder, Limits(), digests, layout);
  }
};

#endif
