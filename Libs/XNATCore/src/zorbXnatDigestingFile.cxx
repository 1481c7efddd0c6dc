/*
 * Passes the bytes of a local file to its reader and adds them to a running MD5 digest on the way.
 * `open` resets the digest, `readData` extends it and `m_DigestedUpTo` records how far it reaches,
 * which tells `md5Hex` whether it can use it.
 */
#include "zorbXnatDigestingFile.h"

#include <QFileInfo>

zorbXnatDigestingFile::zorbXnatDigestingFile(const QString & fileName)
  : m_File(fileName)
  , m_Digest(QCryptographicHash::Md5)
{
}

zorbXnatDigestingFile::~zorbXnatDigestingFile() = default;

bool zorbXnatDigestingFile::open(OpenMode mode)
{
  // A mode with the write bit, ReadWrite included, is refused before the file is touched.
  if ((mode & ReadWrite) != ReadOnly || !m_File.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
  {
    return false;
  }
  m_Size = m_File.size();
  m_Digest.reset();
  m_DigestedUpTo = 0;
  // Unbuffered: every read reaches readData, which sees the file's own position.
  return QIODevice::open(mode | QIODevice::Unbuffered);
}

void zorbXnatDigestingFile::close()
{
  QIODevice::close();
  m_File.close();
}

bool zorbXnatDigestingFile::isSequential() const
{
  return false;
}

qint64 zorbXnatDigestingFile::size() const
{
  return m_Size;
}

bool zorbXnatDigestingFile::seek(qint64 position)
{
  // Both positions must move together, since `readData` goes by that of `m_File`.
  return QIODevice::seek(position) && m_File.seek(position);
}

qint64 zorbXnatDigestingFile::readData(char * data, qint64 maxSize)
{
  const qint64 start = m_File.pos();
  const qint64 count = m_File.read(data, maxSize);
  // Only bytes that continue the digest count: a read after a jump forward leaves a gap.
  if (count > 0 && start <= m_DigestedUpTo && start + count > m_DigestedUpTo)
  {
    // Bytes digested before are skipped: with 100 digested, a read of 50 from position 80 starts
    // at offset 20, adds 30 and moves the mark to 130.
    for (qint64 offset = m_DigestedUpTo - start; offset < count;)
    {
      const int piece = int(qMin<qint64>(count - offset, 1 << 30));
      m_Digest.addData(data + offset, piece);
      offset += piece;
    }
    m_DigestedUpTo = start + count;
  }
  return count;
}

qint64 zorbXnatDigestingFile::writeData(const char *, qint64)
{
  return -1;
}

QString zorbXnatDigestingFile::md5Hex()
{
  const QFileInfo file(m_File.fileName());
  if (!file.isFile())
  {
    return QString();
  }
  if (m_DigestedUpTo == m_Size && m_Size == file.size())
  {
    return QString::fromLatin1(m_Digest.result().toHex());
  }
  QFile again(m_File.fileName());
  QCryptographicHash digest(QCryptographicHash::Md5);
  if (!again.open(QIODevice::ReadOnly) || !digest.addData(&again))
  {
    return QString();
  }
  return QString::fromLatin1(digest.result().toHex());
}
