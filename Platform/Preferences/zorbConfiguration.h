#ifndef zorbConfiguration_h
#define zorbConfiguration_h

#include "zorbDictionary.h"

#include <QSharedPointer>

/** One configuration of the configuration service, named by its pid: a property table that the
 *  configuring code updates and the configured code reads. */
class zorbConfiguration
{
public:
  virtual ~zorbConfiguration() = default;

  virtual QString getPid() const = 0;
  /** The properties of the last update; empty before the first. */
  virtual zorbDictionary getProperties() const = 0;
  /** Replaces the properties, keeps them (they survive a restart) and tells listeners. */
  virtual void update(const zorbDictionary & properties) = 0;
  /** Deletes the configuration. */
  virtual void remove() = 0;
  /** The location (plug-in) the configuration is bound to; null when unbound. */
  virtual QString getLocation() const = 0;
  virtual void setLocation(const QString & location) = 0;
};

using zorbConfigurationPtr = QSharedPointer<zorbConfiguration>;

#endif
