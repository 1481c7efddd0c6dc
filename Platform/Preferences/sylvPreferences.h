#ifndef sylvPreferences_h
#define sylvPreferences_h

#include "sylvISylvPreferences.h"

#include <QMap>

#include <memory>
#include <mutex>

namespace sylv
{

class PreferencesStore;

/** The preferences node of the preferences service (see IPreferences, ISylvPreferences). All nodes
 *  of one file share one lock; the file itself is written by their PreferencesStore. */
class Preferences : public ISylvPreferences
{
public:
  sylvObjectMacro(sylv::Preferences)

    /** A root node (`parent` null) or a child of `parent`. Made by the store and by Node. */
    Preferences(const QString & name, Preferences * parent, std::shared_ptr<std::recursive_mutex> mutex,
                std::weak_ptr<PreferencesStore> store);
  ~Preferences() override;

  QString AbsolutePath() const override;
  QString Name() const override;
  QStringList ChildrenNames() const override;
  QStringList Keys() const override;

  QString Get(const QString & key, const QString & defaultValue) const override;
  bool GetBool(const QString & key, bool defaultValue) const override;
  int GetInt(const QString & key, int defaultValue) const override;
  double GetDouble(const QString & key, double defaultValue) const override;
  QByteArray GetByteArray(const QString & key, const QByteArray & defaultValue) const override;

  void Put(const QString & key, const QString & value) override;
  void PutBool(const QString & key, bool value) override;
  void PutInt(const QString & key, int value) override;
  void PutDouble(const QString & key, double value) override;
  void PutByteArray(const QString & key, const QByteArray & value) override;

  void Remove(const QString & key) override;
  void Clear() override;

  IPreferences::Pointer Node(const QString & path) override;
  bool NodeExists(const QString & path) const override;
  IPreferences::Pointer Parent() const override;
  void RemoveNode() override;

  void Flush() override;

  // For the store: raw access under the shared lock, and the change bookkeeping of a flush.
  const QMap<QString, QString> & Values() const { return m_Values; }
  const QMap<QString, Pointer> & Children() const { return m_Children; }
  void SetLoadedValue(const QString & key, const QString & value) { m_Values.insert(key, value); }
  Pointer LoadedChild(const QString & name);
  /** Appends this node and its descendants that changed since the last flush, and clears their marks. */
  void TakeChanged(std::vector<Pointer> & changed);
  /** Cuts this node and everything below it off the tree. */
  void Detach();

private:
  void Change(const QString & key, const QString & value); // a null value removes the key
  Preferences * Find(const QString & path) const;
  void MarkStoreChanged() const;

  std::shared_ptr<std::recursive_mutex> m_Mutex;
  std::weak_ptr<PreferencesStore> m_Store;
  QString m_Name;
  QString m_Path;
  Preferences * m_Parent;
  QMap<QString, Pointer> m_Children;
  QMap<QString, QString> m_Values;
  bool m_Detached = false;
  bool m_Changed = false;
};

} // namespace sylv

#endif
