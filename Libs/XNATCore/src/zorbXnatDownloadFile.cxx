/*
 * Receives the body of a download in `writeData`, which passes it to a QSaveFile and, when a
 * digest is expected, to a running MD5 digest. The calls go `open`, the writes, then `commit`,
 * where the two digests are compared before the target is replaced.
 */
#include "zorbXnatDownloadFile.h"

#include "zorbXnatDigest.h"

// A text that is no digest, such as "0", leaves `m_ExpectedMd5` empty, which turns off both the
// digesting and the check.
zorbXnatDownloadFile::zorbXnatDownloadFile(const QString & fileName, const QString & expectedMd5)
  : m_File(fileName)
  , m_ExpectedMd5(zorbXnatDigest::isDigest(expectedMd5) ? expectedMd5.trimmed() : QString())
  , m_Digest(QCryptographicHash::Md5)
{
}

zorbXnatDownloadFile::~zorbXnatDownloadFile() = default;

bool zorbXnatDownloadFile::open(OpenMode mode)
{
  if ((mode & ReadWrite) != WriteOnly || !m_File.open(QIODevice::WriteOnly))
  {
    return false;
  }
  m_Digest.reset();
  return QIODevice::open(mode | QIODevice::Unbuffered);
}

void zorbXnatDownloadFile::close()
{
  // `m_File` stays open here, because a QSaveFile is finished by its `commit`.
  QIODevice::close();
}

bool zorbXnatDownloadFile::isSequential() const
{
  return true;
}

bool zorbXnatDownloadFile::commit(QString & problem)
{
  if (!m_ExpectedMd5.isEmpty())
  {
    const QString received = QString::fromLatin1(m_Digest.result().toHex());
    if (!zorbXnatDigest::same(received, m_ExpectedMd5))
    {
      m_File.cancelWriting();
      // After `cancelWriting` this call cannot succeed; it removes the temporary file.
      m_File.commit();
      problem = QStringLiteral("the data received has the MD5 digest %1, but the server lists %2 for \"%3\"; "
                               "nothing was kept.")
                  .arg(received, m_ExpectedMd5, m_File.fileName());
      return false;
    }
  }
  if (!m_File.commit())
  {
    problem = QStringLiteral("\"%1\" could not be written: %2").arg(m_File.fileName(), m_File.errorString());
    return false;
  }
  return true;
}

qint64 zorbXnatDownloadFile::readData(char *, qint64)
{
  return -1;
}

qint64 zorbXnatDownloadFile::writeData(const char * data, qint64 maxSize)
{
  const qint64 written = m_File.write(data, maxSize);
  if (written > 0 && !m_ExpectedMd5.isEmpty())
  {
    // Only the bytes the file accepted are digested, in pieces whose length fits an int.
    for (qint64 offset = 0; offset < written;)
    {
      const int piece = int(qMin<qint64>(written - offset, 1 << 30));
      m_Digest.addData(data + offset, piece);
      offset += piece;
    }
  }
  return written;
}
