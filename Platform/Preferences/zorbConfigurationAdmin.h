#ifndef zorbConfigurationAdmin_h
#define zorbConfigurationAdmin_h

#include "zorbConfiguration.h"

#include <QList>
#include <QObject>

/** The configuration service, registered under "org.plexara.service.cm.ConfigurationAdmin". */
class zorbConfigurationAdmin
{
public:
  virtual ~zorbConfigurationAdmin() = default;

  /** The configuration of `pid`, made (empty) when there is none; a made configuration is bound to
   *  `location` (which may be null). */
  virtual zorbConfigurationPtr getConfiguration(const QString & pid, const QString & location) = 0;
  virtual zorbConfigurationPtr getConfiguration(const QString & pid) = 0;
  /** The configurations that hold properties (updated at least once), by pid. */
  virtual QList<zorbConfigurationPtr> listConfigurations() = 0;
};

Q_DECLARE_INTERFACE(zorbConfigurationAdmin, "org.plexara.service.cm.ConfigurationAdmin")

#endif
