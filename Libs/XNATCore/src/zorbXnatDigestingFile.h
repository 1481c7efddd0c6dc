#ifndef zorbXnatDigestingFile_h
#define zorbXnatDigestingFile_h

#include <QCryptographicHash>
#include <QFile>
#include <QIODevice>

/** A local file opened for reading (the body of an upload) that computes the MD5 digest of its
 *  bytes while they are read, so that an upload reads the file once and never holds it in memory.
 *
 *  It is a random-access device of the file's size, so the network layer streams it. When the
 *  reader goes back (a request sent again from the start) the digest follows; when the bytes were
 *  not read in one pass to the end, `md5Hex` reads the file anew. */
class zorbXnatDigestingFile : public QIODevice
{
public:
  explicit zorbXnatDigestingFile(const QString & fileName);
  ~zorbXnatDigestingFile() override;

  /** Opens the file; only for reading. */
  bool open(OpenMode mode) override;
  void close() override;
  bool isSequential() const override;
  qint64 size() const override;
  bool seek(qint64 position) override;

  /** The lower-case hexadecimal MD5 digest of the whole file; empty when it cannot be read. */
  QString md5Hex();

protected:
  qint64 readData(char * data, qint64 maxSize) override;
  qint64 writeData(const char * data, qint64 maxSize) override;

private:
  QFile m_File;
  qint64 m_Size = 0;
  QCryptographicHash m_Digest;
  qint64 m_DigestedUpTo = 0; // the digest covers the bytes before this position
};

#endif
