#ifndef zorbXnatFile_h
#define zorbXnatFile_h

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObject.h"

class zorbXnatFilePrivate;

/** One file of an XNAT resource (or reconstruction), addressed by its name (the "Name" property).
 *  A file to upload names its local copy (`localFilePath`), which is no property; saving uploads
 *  it and checks the digest the server lists for it. */
class zorbXnatFile : public zorbXnatObject
{
public:
  static const QString FILE_NAME;
  static const QString FILE_FORMAT;
  static const QString FILE_CONTENT;
  static const QString FILE_TAGS;
  /** "digest": the MD5 digest a file listing gives; a download is checked against it. */
  static const QString FILE_DIGEST;

  explicit zorbXnatFile(zorbXnatObject * parent = nullptr,
                        const QString & schemaType = zorbXnatDefaultSchemaTypes::XSI_FILE);
  zorbXnatFile(const zorbXnatFile & other);
  ~zorbXnatFile() override;

  /** The parent's path, "/files/" and the name, each of its folders a step of its own
   *  ("files/DICOM/a/1.dcm"). */
  QString resourceUri() const override;
  /** The "Name" property. */
  QString name() const override;
  void setName(const QString & name) override;

  QString fileFormat() const;
  void setFileFormat(const QString & format);
  QString fileContent() const;
  void setFileContent(const QString & content);
  QString fileTags() const;
  void setFileTags(const QString & tags);

  QString localFilePath() const;
  void setLocalFilePath(const QString & filePath);

private:
  /** Nothing: a file has no children. */
  void fetchImpl() override;
  /** The file's bytes, checked against the listed digest when there is one. */
  void downloadImpl(const QString & fileName) override;
  /** Uploads the local file in the request body ("inbody"), replacing a file of the same name on
   *  the server only when `overwrite` is true, and checks its digest (zorbXnatSession::upload). */
  void saveImpl(bool overwrite) override;

  Q_DECLARE_PRIVATE(zorbXnatFile)
};

#endif
