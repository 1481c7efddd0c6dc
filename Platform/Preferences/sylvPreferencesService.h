#ifndef sylvPreferencesService_h
#define sylvPreferencesService_h

#include "sylvIPreferencesService.h"

#include <QObject>

#include <memory>

namespace sylv
{

class PreferencesStore;

/** The preferences service, kept in one XML file. The file is read when the service is made and
 *  written by every Flush; changes not yet flushed are written when the service is destroyed. */
class PreferencesService : public QObject, public IPreferencesService
{
  Q_OBJECT
  Q_INTERFACES(sylv::IPreferencesService)

public:
  /** Keeps the preferences in `file` (DefaultFile() when empty). */
  explicit PreferencesService(const QString & file = QString(), QObject * parent = nullptr);
  ~PreferencesService() override;

  /** "preferences.xml" in the user's configuration folder of this application (Qt's
   *  AppConfigLocation: the organisation and application names set on the application). */
  static QString DefaultFile();

  QString GetFile() const;

  IPreferences::Pointer GetSystemPreferences() override;
  IPreferences::Pointer GetUserPreferences(const QString & name) override;
  QStringList GetUsers() const override;

private:
  std::shared_ptr<PreferencesStore> m_Store;
};

} // namespace sylv

#endif
