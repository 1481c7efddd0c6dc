#ifndef sylvIPreferencesService_h
#define sylvIPreferencesService_h

#include "sylvIPreferences.h"

#include <QObject>

namespace sylv
{

/** The preferences service: the system preferences (the application's own settings) and one tree
 *  per named user, all kept in one file. Registered by the plug-in framework under the interface
 *  id of this class; sylv::Platform::GetPreferencesService returns it. */
class IPreferencesService
{
public:
  virtual ~IPreferencesService() = default;

  /** The root of the system preferences. */
  virtual IPreferences::Pointer GetSystemPreferences() = 0;
  /** The root of one user's preferences, created when missing. */
  virtual IPreferences::Pointer GetUserPreferences(const QString & name) = 0;
  virtual QStringList GetUsers() const = 0;
};

} // namespace sylv

Q_DECLARE_INTERFACE(sylv::IPreferencesService, "org.sylvar.core.runtime.IPreferencesService")

#endif
