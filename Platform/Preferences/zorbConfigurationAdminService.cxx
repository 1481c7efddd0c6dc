/*
 * Holds the configurations as records in a map keyed by pid and writes a record through to a
 * preferences node once it has been updated. The constructor fills the map from that node; after
 * that, reads are answered from the map alone. The handles given to callers come back through
 * Properties, Update, Remove, Location and SetLocation with their pid, so handles of one pid share
 * one record. One mutex guards the map together with the writes and is released before a signal
 * goes out.
 */
#include "zorbConfigurationAdminService.h"

#include "zorbStoredConfiguration.h"

#include "sylvIPreferencesService.h"

#include <QDataStream>
#include <QIODevice>

namespace
{

const QString Node = QStringLiteral("org.plexara.service.cm");
const QString LocationKey = QStringLiteral("location");
const QString PropertiesKey = QStringLiteral("properties");

} // namespace

zorbConfigurationAdminService::zorbConfigurationAdminService(sylv::IPreferencesService * preferences, QObject * parent)
  : QObject(parent)
  , m_Node(preferences->GetSystemPreferences()->Node(Node))
{
  for (const QString & pid : m_Node->Keys())
  {
    QByteArray bytes = m_Node->GetByteArray(pid, QByteArray());
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    QVariantMap kept;
    stream >> kept;
    // An entry that does not decode, an empty one included, is left out of the map, so its pid
    // counts as having no configuration.
    if (stream.status() != QDataStream::Ok)
    {
      continue;
    }
    Record record;
    record.location = kept.value(LocationKey).toString();
    record.properties = kept.value(PropertiesKey).toHash();
    // Keep runs just for updated records, so whatever was stored had been updated.
    record.updated = true;
    m_Records.insert(pid, record);
  }
}

zorbConfigurationAdminService::~zorbConfigurationAdminService() = default;

zorbConfigurationPtr zorbConfigurationAdminService::getConfiguration(const QString & pid, const QString & location)
{
  {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // An existing record keeps its own location and the argument is ignored. A new one stays in
    // memory until its first Update, so until then it is not listed and does not survive a
    // restart.
    if (!m_Records.contains(pid))
    {
      Record record;
      record.location = location;
      m_Records.insert(pid, record);
    }
  }
  return zorbConfigurationPtr(new zorbStoredConfiguration(this, pid));
}

zorbConfigurationPtr zorbConfigurationAdminService::getConfiguration(const QString & pid)
{
  return getConfiguration(pid, QString());
}

QList<zorbConfigurationPtr> zorbConfigurationAdminService::listConfigurations()
{
  QList<zorbConfigurationPtr> configurations;
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  for (auto record = m_Records.cbegin(); record != m_Records.cend(); ++record)
  {
    if (record.value().updated)
    {
      configurations << zorbConfigurationPtr(new zorbStoredConfiguration(this, record.key()));
    }
  }
  return configurations;
}

zorbDictionary zorbConfigurationAdminService::Properties(const QString & pid) const
{
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  return m_Records.value(pid).properties;
}

void zorbConfigurationAdminService::Update(const QString & pid, const zorbDictionary & properties)
{
  {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // Indexing makes the record anew when a handle is used after Remove; its location is then
    // null.
    Record & record = m_Records[pid];
    record.properties = properties;
    record.updated = true;
    Keep(pid, record);
  }
  // Sent after the lock is released, so a slot may wait for another thread that uses the service.
  // That thread may already have changed the record again.
  emit configurationUpdated(pid);
}

void zorbConfigurationAdminService::Remove(const QString & pid)
{
  {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // An unknown pid, such as on a second removal, ends here without a signal.
    if (!m_Records.remove(pid))
    {
      return;
    }
    m_Node->Remove(pid);
    m_Node->Flush();
  }
  emit configurationRemoved(pid);
}

QString zorbConfigurationAdminService::Location(const QString & pid) const
{
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  return m_Records.value(pid).location;
}

void zorbConfigurationAdminService::SetLocation(const QString & pid, const QString & location)
{
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  Record & record = m_Records[pid];
  record.location = location;
  // Before the first Update the location is held in memory alone; that Update then writes it with
  // the properties.
  if (record.updated)
  {
    Keep(pid, record);
  }
}

// Callers hold m_Mutex, which keeps the node in step with the map.
void zorbConfigurationAdminService::Keep(const QString & pid, const Record & record)
{
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  stream << QVariantMap{ { LocationKey, record.location }, { PropertiesKey, record.properties } };
  m_Node->PutByteArray(pid, bytes);
  m_Node->Flush();
}
