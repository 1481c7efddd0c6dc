/*
 * Keeps a map from id to name plus the chosen id, and accepts a choice only when the map contains
 * it. Choosing by name first resolves the name to an id, then follows the same path as choosing by
 * id.
 */
#include "orvaEnumerationProperty.h"

namespace orva
{

bool EnumerationProperty::AddEnum(const std::string & name, IdType id)
{
  IdType existing = 0;
  // Both id and name must be free, so that a lookup in either direction has one answer.
  if (m_Entries.count(id) != 0 || this->GetIdOf(name, existing))
  {
    return false;
  }
  // The initial value 0 need not be an entry: if the first entry added has id 1, the value moves
  // from 0 to 1 here.
  if (m_Entries.empty())
  {
    m_Value = id;
  }
  m_Entries[id] = name;
  this->Modified();
  return true;
}

bool EnumerationProperty::SetValue(const std::string & name)
{
  IdType id = 0;
  return this->GetIdOf(name, id) && this->SetValue(id);
}

bool EnumerationProperty::SetValue(IdType id)
{
  if (m_Entries.count(id) == 0)
  {
    return false;
  }
  if (id != m_Value)
  {
    m_Value = id;
    this->Modified();
  }
  return true;
}

std::string EnumerationProperty::GetValueAsString() const
{
  const auto it = m_Entries.find(m_Value);
  return it == m_Entries.end() ? std::string() : it->second;
}

bool EnumerationProperty::IsValidEnumerationValue(IdType id) const
{
  return m_Entries.count(id) != 0;
}

bool EnumerationProperty::IsValidEnumerationValue(const std::string & name) const
{
  IdType id = 0;
  return this->GetIdOf(name, id);
}

bool EnumerationProperty::GetIdOf(const std::string & name, IdType & id) const
{
  for (const auto & entry : m_Entries)
  {
    // The match is exact and case-sensitive; id is written only on success.
    if (entry.second == name)
    {
      id = entry.first;
      return true;
    }
  }
  return false;
}

bool EnumerationProperty::IsEqual(const BaseProperty & other) const
{
  const auto & theirs = static_cast<const EnumerationProperty &>(other);
  return m_Value == theirs.m_Value && m_Entries == theirs.m_Entries;
}

void EnumerationProperty::Assign(const BaseProperty & other)
{
  const auto & theirs = static_cast<const EnumerationProperty &>(other);
  m_Entries = theirs.m_Entries;
  m_Value = theirs.m_Value;
}

} // namespace orva
