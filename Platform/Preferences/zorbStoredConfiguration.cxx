/*
 * Passes calls on to the service with the stored pid and holds no properties or location itself,
 * so a change made through one handle shows in the others of that pid.
 */
#include "zorbStoredConfiguration.h"

#include "zorbConfigurationAdminService.h"

zorbStoredConfiguration::zorbStoredConfiguration(zorbConfigurationAdminService * admin, const QString & pid)
  : m_Admin(admin)
  , m_Pid(pid)
{
}

QString zorbStoredConfiguration::getPid() const
{
  return m_Pid;
}

zorbDictionary zorbStoredConfiguration::getProperties() const
{
  // QPointer turns null when the service is destroyed, which selects the empty result.
  return m_Admin ? m_Admin->Properties(m_Pid) : zorbDictionary();
}

void zorbStoredConfiguration::update(const zorbDictionary & properties)
{
  if (m_Admin)
  {
    m_Admin->Update(m_Pid, properties);
  }
}

void zorbStoredConfiguration::remove()
{
  if (m_Admin)
  {
    m_Admin->Remove(m_Pid);
  }
}

QString zorbStoredConfiguration::getLocation() const
{
  return m_Admin ? m_Admin->Location(m_Pid) : QString();
}

void zorbStoredConfiguration::setLocation(const QString & location)
{
  if (m_Admin)
  {
    m_Admin->SetLocation(m_Pid, location);
  }
}
