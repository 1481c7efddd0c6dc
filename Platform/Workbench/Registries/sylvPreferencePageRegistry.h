#ifndef sylvPreferencePageRegistry_h
#define sylvPreferencePageRegistry_h

#include "sylvConfigurationElement.h"
#include "sylvExtensionRegistry.h"
#include "sylvIPreferencePage.h"

namespace sylv
{

/** The preference pages of the started plug-ins (point "org.sylvar.ui.preferencePages": `page`
 *  with id, name, class, optional category (the id of the parent page) and `keywordreference`
 *  children naming keywords of the point "org.sylvar.ui.keywords"). */
class PreferencePageRegistry
{
public:
  struct Page
  {
    QString id;
    QString name;
    QString category;
    /** The labels of the page's keywords, for searching. */
    QStringList keywords;
    ConfigurationElement::Pointer element;
  };

  explicit PreferencePageRegistry(const ExtensionRegistry * extensions);

  QList<Page> GetPages() const { return m_Pages; }
  /** The page of that id; a page with an empty id when there is none. */
  Page Find(const QString & id) const;
  /** A new instance of the page (null, with a warning, when it cannot be made). */
  static IQtPreferencePage::Pointer CreatePage(const Page & page);

private:
  QList<Page> m_Pages;
};

} // namespace sylv

#endif
