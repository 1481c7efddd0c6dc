#ifndef nubServiceProperties_h
#define nubServiceProperties_h

#include <QHash>
#include <QString>
#include <QVariant>

namespace nub
{

/** The properties of a registered service: text keys, variant values. */
using ServiceProperties = QHash<QString, QVariant>;

/** Property keys the registry fills in itself. */
namespace ServiceConstants
{
/** The interface ids the service was registered under (QStringList). */
inline const QString OBJECTCLASS = QStringLiteral("objectclass");
/** The registry's number for the service (qlonglong), counted from 1 in registration order. */
inline const QString SERVICE_ID = QStringLiteral("service.id");
/** An int given by the registering code; a higher ranking is preferred by single lookups (0 when
 *  absent; equal rankings prefer the service registered first). */
inline const QString SERVICE_RANKING = QStringLiteral("service.ranking");
} // namespace ServiceConstants

} // namespace nub

#endif
