#include "zorbXnatFile.h"

#include "zorbXnatException.h"
#include "zorbXnatObjectPrivate.h"

class zorbXnatFilePrivate : public zorbXnatObjectPrivate
{
public:
  QString LocalFilePath;
};

const QString zorbXnatFile::FILE_NAME = QStringLiteral("Name");
const QString zorbXnatFile::FILE_FORMAT = QStringLiteral("file_format");
const QString zorbXnatFile::FILE_CONTENT = QStringLiteral("file_content");
const QString zorbXnatFile::FILE_TAGS = QStringLiteral("file_tags");

zorbXnatFile::zorbXnatFile(zorbXnatObject * parent, const QString & schemaType)
  : zorbXnatObject(*new zorbXnatFilePrivate, parent, schemaType)
{
}

zorbXnatFile::zorbXnatFile(const zorbXnatFile & other)
  : zorbXnatObject(other)
{
}

zorbXnatFile::~zorbXnatFile() = default;

QString zorbXnatFile::resourceUri() const
{
  const QString parentUri = parent() ? parent()->resourceUri() : QString();
  return QStringLiteral("%1/files/%2").arg(parentUri, name());
}

QString zorbXnatFile::name() const
{
  return property(FILE_NAME);
}

void zorbXnatFile::setName(const QString & name)
{
  setProperty(FILE_NAME, name);
}

QString zorbXnatFile::localFilePath() const
{
  Q_D(const zorbXnatFile);
  return d->LocalFilePath;
}

void zorbXnatFile::setLocalFilePath(const QString & filePath)
{
  Q_D(zorbXnatFile);
  d->LocalFilePath = filePath;
}

void zorbXnatFile::fetchImpl() {}

void zorbXnatFile::downloadImpl(const QString &)
{
  throw zorbXnatException(QStringLiteral("Downloading a file is not available yet."));
}

void zorbXnatFile::saveImpl(bool)
{
  throw zorbXnatException(QStringLiteral("Saving a file is not available yet."));
}
