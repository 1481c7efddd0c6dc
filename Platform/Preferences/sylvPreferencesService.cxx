/*
 * Offers one preferences store as a service: the constructor opens and loads it, and the getters
 * pass their calls on. The destructor first flushes what is unsaved and then detaches the trees,
 * so that nodes still held elsewhere answer from memory and no longer reach the store.
 */
#include "sylvPreferencesService.h"

#include "sylvPreferencesStore.h"

#include "lumlog.h"
#include "zorbException.h"

#include <QDir>
#include <QStandardPaths>

namespace sylv
{

PreferencesService::PreferencesService(const QString & file, QObject * parent)
  : QObject(parent)
  , m_Store(PreferencesStore::Open(file.isEmpty() ? DefaultFile() : file))
{
}

PreferencesService::~PreferencesService()
{
  if (m_Store->HasUnsavedChanges())
  {
    try
    {
      m_Store->Flush();
    }
    catch (const zorbException & exception)
    {
      // A destructor is noexcept by default, so an exception leaving it would end the program; the
      // failed write is logged instead.
      LUM_ERROR << "Preferences changed since the last flush are lost: " << exception.message();
    }
  }
  m_Store->DetachAll();
}

QString PreferencesService::DefaultFile()
{
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
    .filePath(QStringLiteral("preferences.xml"));
}

QString PreferencesService::GetFile() const
{
  return m_Store->File();
}

IPreferences::Pointer PreferencesService::GetSystemPreferences()
{
  return m_Store->System();
}

IPreferences::Pointer PreferencesService::GetUserPreferences(const QString & name)
{
  return m_Store->User(name);
}

QStringList PreferencesService::GetUsers() const
{
  return m_Store->Users();
}

} // namespace sylv
