/*
 * Reads a resource catalog and appends one map for each entry that has both a name and a digest.
 * Call setData() before parseXml().
 */
#include "zorbXnatResourceCatalogXmlParser.h"

#include <QXmlStreamReader>
#include <QtGlobal>

class zorbXnatResourceCatalogXmlParserPrivate
{
public:
  QXmlStreamReader Reader;
};

zorbXnatResourceCatalogXmlParser::zorbXnatResourceCatalogXmlParser()
  : d_ptr(new zorbXnatResourceCatalogXmlParserPrivate)
{
}

zorbXnatResourceCatalogXmlParser::~zorbXnatResourceCatalogXmlParser() = default;

void zorbXnatResourceCatalogXmlParser::setData(const QByteArray & data)
{
  d_ptr->Reader.addData(data);
}

void zorbXnatResourceCatalogXmlParser::parseXml(QList<QVariantMap> & result)
{
  QXmlStreamReader & reader = d_ptr->Reader;
  while (!reader.atEnd())
  {
    // The end tag bears the same name but has no attributes, so an entry is not added twice.
    if (reader.name() == QLatin1String("entry"))
    {
      const QXmlStreamAttributes attributes = reader.attributes();
      if (attributes.hasAttribute(QStringLiteral("name")) && attributes.hasAttribute(QStringLiteral("digest")))
      {
        QVariantMap entry;
        // The name itself is the key: file "a.dcm" with digest "D" gives "a.dcm" mapped to "D".
        entry.insert(attributes.value(QStringLiteral("name")).toString(),
                     attributes.value(QStringLiteral("digest")).toString());
        result.append(entry);
      }
    }
    reader.readNext();
  }
  // Entries read before the error stay in the result.
  if (reader.hasError())
  {
    qWarning("Error parsing XNAT resource catalog xml!");
  }
}
