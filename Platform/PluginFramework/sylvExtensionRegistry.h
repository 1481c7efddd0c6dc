#ifndef sylvExtensionRegistry_h
#define sylvExtensionRegistry_h

#include "sylvExtension.h"

#include <mutex>

namespace sylv
{

/** The contributions of the started plug-ins, from their plugin.xml files: the framework adds a
 *  plug-in's extensions once its activator has started and removes them before it stops it, so
 *  every class named here can be created. Lists follow the order in which the plug-ins started,
 *  then the document order. Thread-safe. */
class ExtensionRegistry : public Object
{
public:
  sylvObjectMacro(sylv::ExtensionRegistry) sylvNewMacro(ExtensionRegistry)

    /** The elements of every extension of a point (sylv::ExtensionPointIds). */
    QList<ConfigurationElement::Pointer> GetConfigurationElementsFor(const QString & extensionPointId) const;
  QList<Extension::Pointer> GetExtensions(const QString & extensionPointId) const;
  /** The extension of a point with that unique id (Extension::GetUniqueIdentifier), or null. */
  Extension::Pointer GetExtension(const QString & extensionPointId, const QString & extensionId) const;
  /** The points that have extensions, in first-contribution order. */
  QStringList GetExtensionPointIds() const;
  /** The plug-ins that contributed extensions, in order. */
  QStringList GetContributors() const;

  void AddContribution(const QString & contributor, const QList<Extension::Pointer> & extensions);
  void RemoveContribution(const QString & contributor);

private:
  mutable std::mutex m_Mutex;
  QList<QPair<QString, QList<Extension::Pointer>>> m_Contributions;
};

} // namespace sylv

#endif
