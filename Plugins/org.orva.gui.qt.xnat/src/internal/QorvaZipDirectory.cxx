#include "QorvaZipDirectory.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>

namespace
{

const quint32 EndSignature = 0x06054b50;
const quint32 End64LocatorSignature = 0x07064b50;
const quint32 End64Signature = 0x06064b50;
const quint32 CentralSignature = 0x02014b50;
const quint32 LocalSignature = 0x04034b50;
const int EndSize = 22;
const int CentralSize = 46;
const int LocalSize = 30;

quint16 U16(const QByteArray & bytes, int at)
{
  return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

quint32 U32(const QByteArray & bytes, int at)
{
  return quint32(U16(bytes, at)) | quint32(U16(bytes, at + 2)) << 16;
}

quint64 U64(const QByteArray & bytes, int at)
{
  return quint64(U32(bytes, at)) | quint64(U32(bytes, at + 4)) << 32;
}

QByteArray ReadAt(QFile & file, qint64 offset, qint64 size)
{
  if (offset < 0 || size < 0 || offset + size > file.size() || !file.seek(offset))
  {
    return QByteArray();
  }
  return file.read(size);
}

/** Replaces the fields that a ZIP64 extra block carries (those stated as all ones). */
bool ApplyZip64Extra(const QByteArray & extra, QorvaZipDirectory::Entry & entry, bool sizeFull, bool compressedFull,
                     bool offsetFull)
{
  int at = 0;
  while (at + 4 <= extra.size())
  {
    const quint16 id = U16(extra, at);
    const int length = U16(extra, at + 2);
    if (at + 4 + length > extra.size())
    {
      return false;
    }
    if (id == 0x0001)
    {
      int field = at + 4;
      const int end = field + length;
      for (auto [full, target] : { std::pair<bool, quint64 *>{ sizeFull, &entry.size },
                                   std::pair<bool, quint64 *>{ compressedFull, &entry.compressedSize },
                                   std::pair<bool, quint64 *>{ offsetFull, &entry.localHeaderOffset } })
      {
        if (full)
        {
          if (field + 8 > end)
          {
            return false;
          }
          *target = U64(extra, field);
          field += 8;
        }
      }
      return true;
    }
    at += 4 + length;
  }
  return !(sizeFull || compressedFull || offsetFull);
}

} // namespace

bool QorvaZipDirectory::Read(QFile & archive, qint64 maxEntries, QString & error)
{
  m_Entries.clear();
  const qint64 fileSize = archive.size();
  // The end record is in the last 22 bytes plus at most a 64 KiB comment.
  const qint64 tailSize = std::min<qint64>(fileSize, EndSize + 0xffff);
  const QByteArray tail = ReadAt(archive, fileSize - tailSize, tailSize);
  int end = -1;
  for (int at = tail.size() - EndSize; at >= 0; --at)
  {
    if (U32(tail, at) == EndSignature)
    {
      end = at;
      break;
    }
  }
  if (end < 0)
  {
    error = QStringLiteral("the file is no zip archive (no end of its central directory)");
    return false;
  }
  quint64 count = U16(tail, end + 10);
  quint64 directorySize = U32(tail, end + 12);
  quint64 directoryOffset = U32(tail, end + 16);
  if (count == 0xffff || directorySize == 0xffffffff || directoryOffset == 0xffffffff)
  {
    const qint64 locatorAt = fileSize - tailSize + end - 20;
    const QByteArray locator = ReadAt(archive, locatorAt, 20);
    if (locator.size() != 20 || U32(locator, 0) != End64LocatorSignature)
    {
      error = QStringLiteral("the archive's ZIP64 end record is missing");
      return false;
    }
    const QByteArray end64 = ReadAt(archive, qint64(U64(locator, 8)), 56);
    if (end64.size() != 56 || U32(end64, 0) != End64Signature)
    {
      error = QStringLiteral("the archive's ZIP64 end record is damaged");
      return false;
    }
    count = U64(end64, 32);
    directorySize = U64(end64, 40);
    directoryOffset = U64(end64, 48);
  }
  if (count > quint64(maxEntries))
  {
    error = QStringLiteral("the archive holds %1 entries, more than the %2 allowed").arg(count).arg(maxEntries);
    return false;
  }
  if (directoryOffset + directorySize > quint64(fileSize) || directorySize < count * CentralSize)
  {
    error = QStringLiteral("the archive's central directory is damaged");
    return false;
  }
  const QByteArray directory = ReadAt(archive, qint64(directoryOffset), qint64(directorySize));
  int at = 0;
  for (quint64 index = 0; index < count; ++index)
  {
    if (at + CentralSize > directory.size() || U32(directory, at) != CentralSignature)
    {
      error = QStringLiteral("the archive's central directory is damaged");
      return false;
    }
    const int nameLength = U16(directory, at + 28);
    const int extraLength = U16(directory, at + 30);
    const int commentLength = U16(directory, at + 32);
    if (at + CentralSize + nameLength + extraLength + commentLength > directory.size())
    {
      error = QStringLiteral("the archive's central directory is damaged");
      return false;
    }
    Entry entry;
    const QByteArray name = directory.mid(at + CentralSize, nameLength);
    entry.name = QString::fromUtf8(name);
    entry.nameHasNul = name.contains('\0');
    entry.flags = U16(directory, at + 8);
    entry.method = U16(directory, at + 10);
    entry.crc = U32(directory, at + 16);
    entry.compressedSize = U32(directory, at + 20);
    entry.size = U32(directory, at + 24);
    entry.localHeaderOffset = U32(directory, at + 42);
    const bool madeOnUnix = (U16(directory, at + 4) >> 8) == 3;
    const quint32 mode = U32(directory, at + 38) >> 16;
    const quint32 type = mode & 0170000;
    entry.special = madeOnUnix && type != 0 && type != 0100000 && type != 0040000;
    if (!ApplyZip64Extra(directory.mid(at + CentralSize + nameLength, extraLength), entry, entry.size == 0xffffffff,
                         entry.compressedSize == 0xffffffff, entry.localHeaderOffset == 0xffffffff))
    {
      error = QStringLiteral("the archive's entry \"%1\" has a damaged ZIP64 field").arg(entry.name);
      return false;
    }
    m_Entries.append(entry);
    at += CentralSize + nameLength + extraLength + commentLength;
  }
  return true;
}

qint64 QorvaZipDirectory::DataOffset(QFile & archive, const Entry & entry)
{
  const QByteArray header = ReadAt(archive, qint64(entry.localHeaderOffset), LocalSize);
  if (header.size() != LocalSize || U32(header, 0) != LocalSignature)
  {
    return -1;
  }
  const qint64 data = qint64(entry.localHeaderOffset) + LocalSize + U16(header, 26) + U16(header, 28);
  if (data + qint64(entry.compressedSize) > archive.size())
  {
    return -1;
  }
  return data;
}
