#ifndef sylvKeywordRegistry_h
#define sylvKeywordRegistry_h

#include "sylvExtensionRegistry.h"

#include <QHash>
#include <QStringList>

namespace sylv
{

/** The keywords of the started plug-ins (point "org.sylvar.ui.keywords": `keyword` elements with
 *  id and label; several elements may share one id, each adding a label). Views name them in
 *  `keywordReference` children, preference pages in `keywordreference` children; searches match
 *  their labels. */
class KeywordRegistry
{
public:
  explicit KeywordRegistry(const ExtensionRegistry * extensions);

  /** The labels of the keywords of these ids, in contribution order; unknown ids add nothing. */
  QStringList GetLabels(const QStringList & ids) const;

private:
  QHash<QString, QStringList> m_Labels;
};

} // namespace sylv

#endif
