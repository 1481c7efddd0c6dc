/*
 * Collects entries in the order they are added and turns them into archive bytes on request.
 * Bytes() walks the list once, filling one buffer with local headers and data and another with the
 * matching directory records, then joins both with the end record. Names, flags and stated values
 * are written as given, without checks. Nothing is cached, so entries can still be added after a
 * call.
 */
#ifndef XnatTestZip_h
#define XnatTestZip_h

// Zip archives made byte by byte, so that tests can build the hostile ones no archiver would:
// parent paths, absolute names, links, duplicate names, lying sizes and checksums.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <zlib.h>

namespace xnatplugintest
{

class TestZip
{
public:
  // The defaults describe an ordinary uncompressed file. The encrypted flag and the stated size
  // change only the headers, never the data.
  struct Entry
  {
    QByteArray name;
    QByteArray data;
    bool deflate = false;
    quint32 unixMode = 0100644; // 0120777 for a link
    quint16 flags = 0;          // bit 0: encrypted
    qint64 statedSize = -1;     // the size the headers state (-1: the true one)
    bool wrongCrc = false;
  };

  TestZip & Add(const Entry & entry)
  {
    m_Entries.append(entry);
    return *this;
  }
  TestZip & Add(const QByteArray & name, const QByteArray & data)
  {
    Entry entry;
    entry.name = name;
    entry.data = data;
    return Add(entry);
  }

  QByteArray Bytes() const
  {
    QByteArray body;
    QByteArray directory;
    for (const Entry & entry : m_Entries)
    {
      const QByteArray stored = entry.deflate ? Deflated(entry.data) : entry.data;
      // The checksum is taken over the uncompressed data, as the format asks, also for a deflated
      // entry. Flipping its lowest bit guarantees a wrong value.
      quint32 crc = quint32(crc32(0L, reinterpret_cast<const Bytef *>(entry.data.constData()), uInt(entry.data.size())));
      crc ^= entry.wrongCrc ? 1u : 0u;
      const quint32 size = quint32(entry.statedSize >= 0 ? entry.statedSize : entry.data.size());
      // Taken before the header is appended, since the directory must point at its start. After a
      // first entry with a 5-byte name and 10 stored bytes, the next offset is 30 + 5 + 10 = 45.
      const quint32 offset = quint32(body.size());
      const quint16 method = entry.deflate ? 8 : 0;
      Put32(body, 0x04034b50);
      Put16(body, 20);
      Put16(body, entry.flags);
      Put16(body, method);
      Put32(body, 0); // time and date
      Put32(body, crc);
      Put32(body, quint32(stored.size()));
      Put32(body, size);
      Put16(body, quint16(entry.name.size()));
      Put16(body, 0);
      body += entry.name + stored;

      Put32(directory, 0x02014b50);
      Put16(directory, (3 << 8) | 20); // made on Unix
      Put16(directory, 20);
      Put16(directory, entry.flags);
      Put16(directory, method);
      Put32(directory, 0);
      Put32(directory, crc);
      Put32(directory, quint32(stored.size()));
      Put32(directory, size);
      Put16(directory, quint16(entry.name.size()));
      Put16(directory, 0);
      Put16(directory, 0);
      Put16(directory, 0);
      Put16(directory, 0);
      // The Unix mode sits in the upper 16 bits: 0100644 is 0x81A4 and is written as 0x81A40000.
      Put32(directory, entry.unixMode << 16);
      Put32(directory, offset);
      directory += entry.name;
    }
    QByteArray end;
    // 65535 itself is included, because in the end record that value means "see ZIP64".
    if (m_Entries.size() >= 0xffff)
    {
      // More entries than the end record counts: the ZIP64 end record and its locator say how many.
      const quint32 end64At = quint32(body.size() + directory.size());
      Put32(end, 0x06064b50);
      // The bytes of this record that follow this field: 2 + 2 + 4 + 4 + 4 * 8.
      Put64(end, 44);
      Put16(end, 45);
      Put16(end, 45);
      Put32(end, 0);
      Put32(end, 0);
      Put64(end, quint64(m_Entries.size()));
      Put64(end, quint64(m_Entries.size()));
      Put64(end, quint64(directory.size()));
      Put64(end, quint64(body.size()));
      Put32(end, 0x07064b50);
      Put32(end, 0);
      Put64(end, end64At);
      Put32(end, 1);
    }
    Put32(end, 0x06054b50);
    Put32(end, 0);
    Put16(end, quint16(qMin(m_Entries.size(), 0xffff)));
    Put16(end, quint16(qMin(m_Entries.size(), 0xffff)));
    Put32(end, quint32(directory.size()));
    Put32(end, quint32(body.size()));
    Put16(end, 0);
    return body + directory + end;
  }

  bool Save(const QString & path) const
  {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(Bytes()) >= 0;
  }

private:
  // Low byte first, as zip requires: 0x04034b50 comes out as 50 4b 03 04.
  static void Put16(QByteArray & bytes, quint16 value)
  {
    bytes += char(value & 0xff);
    bytes += char(value >> 8);
  }
  static void Put32(QByteArray & bytes, quint32 value)
  {
    Put16(bytes, quint16(value & 0xffff));
    Put16(bytes, quint16(value >> 16));
  }
  static void Put64(QByteArray & bytes, quint64 value)
  {
    Put32(bytes, quint32(value & 0xffffffff));
    Put32(bytes, quint32(value >> 32));
  }
  static QByteArray Deflated(const QByteArray & data)
  {
    z_stream stream{};
    // Negative window bits give raw deflate data without the zlib header and trailer, which zip
    // entries must not have. The buffer has deflateBound's size, so a single call can finish.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
  }

  QList<Entry> m_Entries;
};

} // namespace xnatplugintest

#endif
