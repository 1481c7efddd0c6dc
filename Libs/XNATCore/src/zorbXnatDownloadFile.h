#ifndef zorbXnatDownloadFile_h
#define zorbXnatDownloadFile_h

#include <QCryptographicHash>
#include <QIODevice>
#include <QSaveFile>

/** The local file a download writes (the device of a GET): the bytes go into a temporary file
 *  beside the target, and only `commit` puts them under the target's name, after checking them
 *  against the MD5 digest the server listed (when it listed one). Until then the target stays as
 *  it was; a download that fails, or is cut short by the end of the process, never stands at the
 *  target's name. The temporary file goes with the device unless committed. */
class zorbXnatDownloadFile : public QIODevice
{
public:
  /** `expectedMd5` empty (or no digest): the bytes are not checked. */
  zorbXnatDownloadFile(const QString & fileName, const QString & expectedMd5);
  ~zorbXnatDownloadFile() override;

  /** Makes the temporary file; only for writing. */
  bool open(OpenMode mode) override;
  /** Ends writing; the bytes stay in the temporary file until `commit`. */
  void close() override;
  bool isSequential() const override;

  /** Checks the digest and renames the temporary file into place; false (and the temporary file
   *  removed) when the bytes differ from the listed digest or cannot be kept, with the reason in
   *  `problem`. */
  bool commit(QString & problem);

protected:
  qint64 readData(char * data, qint64 maxSize) override;
  qint64 writeData(const char * data, qint64 maxSize) override;

private:
  QSaveFile m_File;
  QString m_ExpectedMd5;
  QCryptographicHash m_Digest;
};

#endif
