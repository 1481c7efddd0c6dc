#ifndef sylvPreferencesStore_h
#define sylvPreferencesStore_h

#include "sylvPreferences.h"

#include <QMap>

#include <memory>
#include <mutex>

namespace sylv
{

/** The preference trees of one file (the system tree and one tree per user) and the lock they
 *  share. Reads the file when made; writes it whole, through a temporary file that replaces it
 *  only once complete. A file that cannot be read as preferences is moved aside to
 *  "<file>.unreadable" (with a warning in the log) and the trees start empty, so nothing of it is
 *  overwritten. */
class PreferencesStore : public std::enable_shared_from_this<PreferencesStore>
{
public:
  static std::shared_ptr<PreferencesStore> Open(const QString & file);
  ~PreferencesStore();

  QString File() const { return m_File; }

  Preferences::Pointer System();
  Preferences::Pointer User(const QString & name);
  QStringList Users() const;

  /** Something changed since the last write. */
  void MarkChanged();
  bool HasUnsavedChanges() const;

  /** Writes the file and then tells each changed node's OnChanged listeners. Throws
   *  zorbRuntimeException when the file cannot be written. */
  void Flush();

  /** Cuts every node off (the service is going away). */
  void DetachAll();

private:
  explicit PreferencesStore(const QString & file);
  void Load();
  void Save() const;
  Preferences::Pointer MakeRoot(const QString & name);

  QString m_File;
  std::shared_ptr<std::recursive_mutex> m_Mutex;
  Preferences::Pointer m_System;
  QMap<QString, Preferences::Pointer> m_Users;
  bool m_Changed = false;
};

} // namespace sylv

#endif
