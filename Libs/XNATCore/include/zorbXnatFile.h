#ifndef zorbXnatFile_h
#define zorbXnatFile_h

#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatObject.h"

class zorbXnatFilePrivate;

/** One file of an XNAT resource, addressed by its name (the "Name" property). A file to upload
 *  names its local copy (`localFilePath`), which is no property. */
class zorbXnatFile : public zorbXnatObject
{
public:
  static const QString FILE_NAME;
  static const QString FILE_FORMAT;
  static const QString FILE_CONTENT;
  static const QString FILE_TAGS;

  explicit zorbXnatFile(zorbXnatObject * parent = nullptr,
                        const QString & schemaType = zorbXnatDefaultSchemaTypes::XSI_FILE);
  zorbXnatFile(const zorbXnatFile & other);
  ~zorbXnatFile() override;

  QString resourceUri() const override;
  /** The "Name" property. */
  QString name() const override;
  void setName(const QString & name) override;

  QString localFilePath() const;
  void setLocalFilePath(const QString & filePath);

private:
  void fetchImpl() override;
  void downloadImpl(const QString & fileName) override;
  void saveImpl(bool overwrite) override;

  Q_DECLARE_PRIVATE(zorbXnatFile)
};

#endif
