#ifndef zorbStoredConfiguration_h
#define zorbStoredConfiguration_h

#include "zorbConfiguration.h"

#include <QPointer>

class zorbConfigurationAdminService;

/** A configuration handed out by zorbConfigurationAdminService: a handle on its record there. After
 *  the service is gone it reads empty and its changes do nothing. */
class zorbStoredConfiguration : public zorbConfiguration
{
public:
  zorbStoredConfiguration(zorbConfigurationAdminService * admin, const QString & pid);

  QString getPid() const override;
  zorbDictionary getProperties() const override;
  void update(const zorbDictionary & properties) override;
  void remove() override;
  QString getLocation() const override;
  void setLocation(const QString & location) override;

private:
  QPointer<zorbConfigurationAdminService> m_Admin;
  QString m_Pid;
};

#endif
