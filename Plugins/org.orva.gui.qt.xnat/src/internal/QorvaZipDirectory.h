#ifndef QorvaZipDirectory_h
#define QorvaZipDirectory_h

#include <QList>
#include <QString>

class QFile;

/** The central directory of a zip archive (with its ZIP64 forms), read without trusting it: the
 *  entries as the archive states them, for the caller to check before anything is unpacked. */
class QorvaZipDirectory
{
public:
  struct Entry
  {
    QString name;            // as stored (UTF-8)
    bool nameHasNul = false; // a NUL byte in the stored name
    quint16 method = 0;      // 0 stored, 8 deflate
    quint16 flags = 0;       // bit 0: encrypted
    quint32 crc = 0;
    quint64 compressedSize = 0;
    quint64 size = 0;
    quint64 localHeaderOffset = 0;
    bool special = false; // a link, device or other non-regular file (Unix mode bits)
  };

  /** Reads the directory of an open archive; returns false with `error` set when it is damaged or
   *  states more than `maxEntries` entries (then no entry is read). */
  bool Read(QFile & archive, qint64 maxEntries, QString & error);

  const QList<Entry> & Entries() const { return m_Entries; }

  /** The file position of an entry's data (behind its local header); -1 when the header is
   *  damaged. */
  static qint64 DataOffset(QFile & archive, const Entry & entry);

private:
  QList<Entry> m_Entries;
};

#endif
