#ifndef sylvExtensionPointIds_h
#define sylvExtensionPointIds_h

#include <QString>

namespace sylv
{

/** The extension points that the workbench's plug-ins contribute to, with the elements they use:
 *  VIEWS               `view` (id, name, class, icon; children `description`, `keywordReference`), `category`
 *  PERSPECTIVES        `perspective` (id, name, class, optional icon)
 *  EDITORS             `editor` (id, name, class, optional icon, optional default="true")
 *  APPLICATIONS        extension id = the application id; `application` holding `run` (class)
 *  PRODUCTS            extension id = the product's short id; `product` (name, application, description)
 *  INTRO               `intro` (id, class, role); `introProductBinding` (productId, introId)
 *  PREFERENCE_PAGES    `page` (id, name, class; child `keywordreference`)
 *  KEYWORDS            `keyword` (id, label)
 *  DATAMANAGER_CONTEXT_MENU_ACTIONS  `contextMenuAction` (nodeDescriptorName, label, icon, class) */
namespace ExtensionPointIds
{
inline const QString VIEWS = QStringLiteral("org.sylvar.ui.views");
inline const QString PERSPECTIVES = QStringLiteral("org.sylvar.ui.perspectives");
inline const QString EDITORS = QStringLiteral("org.sylvar.ui.editors");
inline const QString APPLICATIONS = QStringLiteral("org.sylvar.osgi.applications");
inline const QString PRODUCTS = QStringLiteral("org.sylvar.core.runtime.products");
inline const QString INTRO = QStringLiteral("org.sylvar.ui.intro");
inline const QString PREFERENCE_PAGES = QStringLiteral("org.sylvar.ui.preferencePages");
inline const QString KEYWORDS = QStringLiteral("org.sylvar.ui.keywords");
inline const QString DATAMANAGER_CONTEXT_MENU_ACTIONS = QStringLiteral("org.orva.gui.qt.datamanager.contextMenuActions");
} // namespace ExtensionPointIds

} // namespace sylv

#endif
