/*
 * Compares, hashes and prints a two-part name, with both parts fixed by a constructor that rejects
 * an empty local name.
 */
#include "sylvQualifiedName.h"

#include <Poco/Bugcheck.h>
#include <Poco/Hash.h>

namespace sylv
{

QualifiedName::QualifiedName(std::string qualifier, std::string localName)
{
  // Checked before the moves below, while the parameter still holds its text.
  poco_assert(!localName.empty());
  m_Qualifier = std::move(qualifier);
  m_LocalName = std::move(localName);
}

bool QualifiedName::operator==(const QualifiedName & other) const
{
  return this == &other || (m_Qualifier == other.m_Qualifier && m_LocalName == other.m_LocalName);
}

bool QualifiedName::operator<(const QualifiedName & other) const
{
  if (m_Qualifier != other.m_Qualifier)
  {
    return m_Qualifier < other.m_Qualifier;
  }
  return m_LocalName < other.m_LocalName;
}

Poco::UInt64 QualifiedName::HashCode() const
{
  // Names without a qualifier share hash 0, so in a hashed container only operator== tells them
  // apart.
  if (m_Qualifier.empty())
  {
    return 0;
  }
  return static_cast<Poco::UInt64>(Poco::hash(m_Qualifier)) + static_cast<Poco::UInt64>(Poco::hash(m_LocalName));
}

std::string QualifiedName::ToString() const
{
  return m_Qualifier.empty() ? m_LocalName : m_Qualifier + ':' + m_LocalName;
}

} // namespace sylv
