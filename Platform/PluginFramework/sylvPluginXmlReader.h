#ifndef sylvPluginXmlReader_h
#define sylvPluginXmlReader_h

#include "sylvExtension.h"

#include <QByteArray>

namespace sylv
{

/** Reads a plug-in's plugin.xml: an XML document whose root element `plugin` holds `extension`
 *  elements (attribute `point`, optional `id` and `name`) with the contributed elements inside.
 *  Processing instructions are ignored, and so are `extension-point` declarations. */
class PluginXmlReader
{
public:
  /** The extensions in document order. Throws zorbRuntimeException naming the line and column
   *  when the document is not well-formed, its root is not `plugin`, an extension has no point or
   *  another element stands beside the extensions. */
  static QList<Extension::Pointer> Read(const QByteArray & xml, const QString & contributor);
};

} // namespace sylv

#endif
