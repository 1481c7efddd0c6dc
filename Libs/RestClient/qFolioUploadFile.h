#ifndef qFolioUploadFile_h
#define qFolioUploadFile_h

#include <QFile>

/** A local file sent as the body of an upload: opened for reading only, without a read buffer,
 *  and with its size taken once when it is opened.
 *
 *  The network layer asks the body's device for its size and end several times for every 16 KiB
 *  it sends; a plain QFile answers each question by asking the file system anew. The length of a
 *  body is fixed when its request is sent, so the size at opening is the size that counts. */
class qFolioUploadFile : public QFile
{
  Q_OBJECT

public:
  explicit qFolioUploadFile(const QString & fileName, QObject * parent = nullptr);
  ~qFolioUploadFile() override;

  /** Opens the file unbuffered; only for reading. */
  bool open(OpenMode mode) override;
  /** The size of the file when it was opened. */
  qint64 size() const override;

private:
  qint64 m_Size = 0;
};

#endif
