/*
 * Stands for one resource on the server and the files in it. Its fields are text properties, and
 * resourceUri() picks the label or the id as path step from them, so changing either can change
 * which path later calls reach. Fetching, downloading and reading digests start from that path,
 * and saveImpl() puts the properties to it.
 */
#include "zorbXnatResource.h"

#include "zorbXnatFileDigests.h"
#include "zorbXnatListing.h"
#include "zorbXnatObjectPrivate.h"
#include "zorbXnatPathSegment.h"
#include "zorbXnatSession.h"

class zorbXnatResourcePrivate : public zorbXnatObjectPrivate
{
};

// Within this class ID means this key instead of the inherited one. id(), setId() and the
// exclusion in saveImpl() depend on it.
const QString zorbXnatResource::ID = QStringLiteral("xnat_abstractresource_id");
const QString zorbXnatResource::CONTENT = QStringLiteral("content");
const QString zorbXnatResource::FORMAT = QStringLiteral("format");
const QString zorbXnatResource::TAGS = QStringLiteral("tags");

zorbXnatResource::zorbXnatResource(zorbXnatObject * parent, const QString & schemaType)
  : zorbXnatObject(*new zorbXnatResourcePrivate, parent, schemaType)
{
}

zorbXnatResource::zorbXnatResource(const zorbXnatResource & other)
  : zorbXnatObject(other)
{
}

zorbXnatResource::~zorbXnatResource() = default;

QString zorbXnatResource::id() const
{
  return property(ID);
}

void zorbXnatResource::setId(const QString & id)
{
  setProperty(ID, id);
}

QString zorbXnatResource::resourceUri() const
{
  // A resource without a label, or one whose label cannot be a path step (such as "."), goes by
  // the id the server listed; a resource with neither is refused by its label.
  const QString label = this->label();
  // Label "DICOM" gives the step "DICOM"; label "NO NAME" or "." with id "12" gives "12". "NO
  // NAME" goes by the id even when that is empty, and below() then throws.
  const bool byId = label == QLatin1String("NO NAME") || (!zorbXnatPathSegment::isAddressable(label) && !id().isEmpty());
  const QString step = byId ? id() : label;
  return zorbXnatPathSegment::below(parent(), QStringLiteral("/"), step, "resource");
}

QString zorbXnatResource::name() const
{
  return label();
}

void zorbXnatResource::setName(const QString & name)
{
  setLabel(name);
}

QString zorbXnatResource::label() const
{
  return property(LABEL);
}

void zorbXnatResource::setLabel(const QString & label)
{
  setProperty(LABEL, label);
}

QString zorbXnatResource::format() const
{
  return property(FORMAT);
}

void zorbXnatResource::setFormat(const QString & format)
{
  setProperty(FORMAT, format);
}

QString zorbXnatResource::content() const
{
  return property(CONTENT);
}

void zorbXnatResource::setContent(const QString & content)
{
  setProperty(CONTENT, content);
}

QString zorbXnatResource::tags() const
{
  return property(TAGS);
}

void zorbXnatResource::setTags(const QString & tags)
{
  setProperty(TAGS, tags);
}

QMap<QString, QString> zorbXnatResource::fileDigests() const
{
  // The map is keyed by file name, which is how zorbXnatSession::upload() looks a digest up.
  return zorbXnatFileDigests(*requireSession(), resourceUri());
}

void zorbXnatResource::fetchImpl()
{
  zorbXnatListing::addNamed(this, zorbXnatListing::members(requireSession(), resourceUri() + QStringLiteral("/files"),
                                                           zorbXnatDefaultSchemaTypes::XSI_FILE));
}

void zorbXnatResource::downloadImpl(const QString & fileName)
{
  zorbXnatListing::downloadZip(requireSession(), fileName, resourceUri() + QStringLiteral("/files"));
}

void zorbXnatResource::saveImpl(bool)
{
  zorbXnatSession * owner = requireSession();
  // Resources name their schema type "xsi:type" (files and other objects "xsiType").
  zorbXnatSession::Parameters parameters = { { QStringLiteral("xsi:type"), schemaType() } };
  const QMap<QString, QString> & all = properties();
  for (auto property = all.cbegin(); property != all.cend(); ++property)
  {
    // The schema type is already among the parameters as "xsi:type", and the id is left out. The
    // other properties are sent, those with an empty value included.
    if (property.key() != ID && property.key() != XSI_SCHEMA_TYPE)
    {
      parameters.insert(property.key(), property.value());
    }
  }
  // httpPut() gives just a query id, and httpResults() takes the reply for it. The objects made
  // from the reply are not kept, so they are deleted here instead of leaking.
  qDeleteAll(owner->httpResults(owner->httpPut(resourceUri(), parameters), zorbXnatDefaultSchemaTypes::XSI_RESOURCE));
}
