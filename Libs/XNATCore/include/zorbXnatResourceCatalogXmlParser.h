#ifndef zorbXnatResourceCatalogXmlParser_h
#define zorbXnatResourceCatalogXmlParser_h

#include <QByteArray>
#include <QList>
#include <QScopedPointer>
#include <QVariantMap>

class zorbXnatResourceCatalogXmlParserPrivate;

/** Reads an XNAT resource catalogue: one map {file name: digest} per entry that has both. */
class zorbXnatResourceCatalogXmlParser
{
public:
  zorbXnatResourceCatalogXmlParser();
  ~zorbXnatResourceCatalogXmlParser();

  /** Hands bytes to the reader, after any given before. */
  void setData(const QByteArray & data);
  /** Appends the maps of the catalogue's entries to `result`; malformed or incomplete XML keeps
   *  the entries read before the fault and logs a warning. */
  void parseXml(QList<QVariantMap> & result);

private:
  QScopedPointer<zorbXnatResourceCatalogXmlParserPrivate> d_ptr;
  Q_DISABLE_COPY(zorbXnatResourceCatalogXmlParser)
};

#endif
