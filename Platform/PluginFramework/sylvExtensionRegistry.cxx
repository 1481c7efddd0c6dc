/*
 * Keeps one list of contributor and extensions pairs and answers lookups by walking it in the
 * order of insertion. GetExtensions does the filtering by point, and both
 * GetConfigurationElementsFor and GetExtension build on the list it returns. The mutex guards the
 * list and is not recursive, so a method that holds it must not call another one that locks.
 */
#include "sylvExtensionRegistry.h"

namespace sylv
{

QList<ConfigurationElement::Pointer> ExtensionRegistry::GetConfigurationElementsFor(const QString & extensionPointId) const
{
  QList<ConfigurationElement::Pointer> elements;
  for (const Extension::Pointer & extension : GetExtensions(extensionPointId))
  {
    elements << extension->GetConfigurationElements();
  }
  return elements;
}

QList<Extension::Pointer> ExtensionRegistry::GetExtensions(const QString & extensionPointId) const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  QList<Extension::Pointer> extensions;
  for (const auto & contribution : m_Contributions)
  {
    for (const Extension::Pointer & extension : contribution.second)
    {
      if (extension->GetExtensionPointUniqueIdentifier() == extensionPointId)
      {
        extensions << extension;
      }
    }
  }
  // The result is a separate list of smart pointers, so callers walk it without the lock, and its
  // extensions stay alive even if their contribution is removed meanwhile.
  return extensions;
}

Extension::Pointer ExtensionRegistry::GetExtension(const QString & extensionPointId, const QString & extensionId) const
{
  for (const Extension::Pointer & extension : GetExtensions(extensionPointId))
  {
    if (extension->GetUniqueIdentifier() == extensionId)
    {
      return extension;
    }
  }
  return Extension::Pointer();
}

QStringList ExtensionRegistry::GetExtensionPointIds() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  QStringList ids;
  for (const auto & contribution : m_Contributions)
  {
    for (const Extension::Pointer & extension : contribution.second)
    {
      if (!ids.contains(extension->GetExtensionPointUniqueIdentifier()))
      {
        ids << extension->GetExtensionPointUniqueIdentifier();
      }
    }
  }
  return ids;
}

QStringList ExtensionRegistry::GetContributors() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  QStringList contributors;
  for (const auto & contribution : m_Contributions)
  {
    contributors << contribution.first;
  }
  return contributors;
}

void ExtensionRegistry::AddContribution(const QString & contributor, const QList<Extension::Pointer> & extensions)
{
  // Adding replaces what the contributor had before and moves it to the end of the order. This
  // call takes the mutex itself, so it has to come before the lock below.
  RemoveContribution(contributor);
  if (extensions.isEmpty())
  {
    // A contributor without extensions gets no entry, so GetContributors does not list it.
    return;
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Contributions << qMakePair(contributor, extensions);
}

void ExtensionRegistry::RemoveContribution(const QString & contributor)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (int i = 0; i < m_Contributions.size(); ++i)
  {
    if (m_Contributions[i].first == contributor)
    {
      m_Contributions.removeAt(i);
      // The first match is enough, because AddContribution removes an earlier entry before it
      // appends. Going on after removeAt would also skip the entry that moved into index i.
      return;
    }
  }
}

} // namespace sylv
