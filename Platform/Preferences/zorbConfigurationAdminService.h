#ifndef zorbConfigurationAdminService_h
#define zorbConfigurationAdminService_h

#include "zorbConfigurationAdmin.h"

#include "sylvIPreferences.h"

#include <QMap>

#include <mutex>

namespace sylv
{
class IPreferencesService;
}

/** The configuration service. Configurations are kept in the preferences (system node
 *  "org.plexara.service.cm", one key per pid) so that they survive a restart; every update and
 *  removal is flushed at once. Thread-safe; the signals are emitted on the thread that changed
 *  the configuration, without any lock held. */
class zorbConfigurationAdminService : public QObject, public zorbConfigurationAdmin
{
  Q_OBJECT
  Q_INTERFACES(zorbConfigurationAdmin)

public:
  /** Reads the kept configurations from `preferences` (which must outlive this service). */
  explicit zorbConfigurationAdminService(sylv::IPreferencesService * preferences, QObject * parent = nullptr);
  ~zorbConfigurationAdminService() override;

  zorbConfigurationPtr getConfiguration(const QString & pid, const QString & location) override;
  zorbConfigurationPtr getConfiguration(const QString & pid) override;
  QList<zorbConfigurationPtr> listConfigurations() override;

  // For the configurations it hands out.
  zorbDictionary Properties(const QString & pid) const;
  void Update(const QString & pid, const zorbDictionary & properties);
  void Remove(const QString & pid);
  QString Location(const QString & pid) const;
  void SetLocation(const QString & pid, const QString & location);

signals:
  void configurationUpdated(const QString & pid);
  void configurationRemoved(const QString & pid);

private:
  struct Record
  {
    QString location;
    zorbDictionary properties;
    bool updated = false;
  };

  void Keep(const QString & pid, const Record & record);

  mutable std::recursive_mutex m_Mutex;
  sylv::IPreferences::Pointer m_Node;
  QMap<QString, Record> m_Records;
};

#endif
