/*
 * Represents one file of a resource, with its description kept as properties and the path of its
 * local copy in the private data. A download passes the file's address and its listed digest to
 * the session. A save turns the properties into request parameters, asks whether the server has
 * the file already and then leaves the transfer to the session's `upload`.
 */
#include "zorbXnatFile.h"

#include "zorbXnatObjectPrivate.h"
#include "zorbXnatPathSegment.h"
#include "zorbXnatSession.h"

class zorbXnatFilePrivate : public zorbXnatObjectPrivate
{
public:
  // Kept apart from the properties, because `saveImpl` sends those to the server and a local path
  // must not go with them.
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
  // A file in folders of its resource ("DICOM/a/1.dcm") is reached through them.
  return zorbXnatPathSegment::pathBelow(parent(), QStringLiteral("/files/"), name(), "file");
}

QString zorbXnatFile::name() const
{
  return property(FILE_NAME);
}

void zorbXnatFile::setName(const QString & name)
{
  setProperty(FILE_NAME, name);
}

QString zorbXnatFile::fileFormat() const
{
  return property(FILE_FORMAT);
}

void zorbXnatFile::setFileFormat(const QString & format)
{
  setProperty(FILE_FORMAT, format);
}

QString zorbXnatFile::fileContent() const
{
  return property(FILE_CONTENT);
}

void zorbXnatFile::setFileContent(const QString & content)
{
  setProperty(FILE_CONTENT, content);
}

QString zorbXnatFile::fileTags() const
{
  return property(FILE_TAGS);
}

void zorbXnatFile::setFileTags(const QString & tags)
{
  setProperty(FILE_TAGS, tags);
}

QString zorbXnatFile::localFilePath() const
{
  Q_D(const zorbXnatFile);
  return d->LocalFilePath;
}

// Only stores the path; the file is neither opened nor checked here.
void zorbXnatFile::setLocalFilePath(const QString & filePath)
{
  Q_D(zorbXnatFile);
  d->LocalFilePath = filePath;
}

// Nothing is requested: fetching a file adds no children.
void zorbXnatFile::fetchImpl() {}

const QString zorbXnatFile::FILE_DIGEST = QStringLiteral("digest");

// The parameters and headers are empty and stand there only to reach the last argument, the
// digest.
void zorbXnatFile::downloadImpl(const QString & fileName)
{
  // The digest of the file listing, when the server gave one, checks what arrives.
  requireSession()->download(fileName, resourceUri(), zorbXnatSession::Parameters(), zorbXnatSession::RawHeaders(),
                             property(FILE_DIGEST));
}

void zorbXnatFile::saveImpl(bool overwrite)
{
  zorbXnatSession * owner = requireSession();
  // "inbody" tells XNAT that the request body is the file's bytes themselves, not a form that
  // contains them.
  zorbXnatSession::Parameters parameters = { { XSI_SCHEMA_TYPE, schemaType() },
                                             { QStringLiteral("inbody"), QStringLiteral("true") } };
  const QMap<QString, QString> & all = properties();
  for (auto property = all.cbegin(); property != all.cend(); ++property)
  {
    const QString & key = property.key();
    // The three description keys are skipped because they are sent under shorter names below: a
    // "file_format" of "DICOM" goes out as "format". The schema type is skipped because it is set
    // above.
    if (key != FILE_TAGS && key != FILE_FORMAT && key != FILE_CONTENT && key != XSI_SCHEMA_TYPE)
    {
      parameters.insert(key, property.value());
    }
  }
  const QList<QPair<QString, QString>> described = { { QStringLiteral("format"), fileFormat() },
                                                     { QStringLiteral("content"), fileContent() },
                                                     { QStringLiteral("tags"), fileTags() } };
  for (const auto & entry : described)
  {
    // Tests for null, not for empty: a text that is empty but not null is still sent, as an empty
    // value.
    if (!entry.second.isNull())
    {
      parameters.insert(entry.first, entry.second);
    }
  }
  // The server is asked in every case (a HEAD: its copy is never fetched); only a file it has is
  // overwritten, and only when asked to.
  if (exists() && overwrite)
  {
    parameters.insert(QStringLiteral("overwrite"), QStringLiteral("true"));
  }
  owner->upload(this, parameters);
}
