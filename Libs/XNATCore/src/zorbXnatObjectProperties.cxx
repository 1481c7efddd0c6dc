/*
 * Answers from one of two stores. While m_InMap is false, the short list m_Set is searched first
 * and m_Row answers for the other keys; after all() has merged both into m_All, just the map is
 * read and written. The switch happens inside a const method through mutable members and is never
 * undone.
 */
#include "zorbXnatObjectProperties.h"

QString zorbXnatObjectProperties::value(const QString & key) const
{
  if (m_InMap)
  {
    return m_All.value(key);
  }
  for (const auto & set : m_Set)
  {
    if (set.first == key)
    {
      return set.second;
    }
  }
  return m_Row.value(key);
}

void zorbXnatObjectProperties::set(const QString & key, const QVariant & value)
{
  QString * stored = nullptr;
  if (m_InMap)
  {
    stored = &m_All[key];
  }
  else
  {
    for (auto & set : m_Set)
    {
      if (set.first == key)
      {
        stored = &set.second;
        break;
      }
    }
    if (!stored)
    {
      // The present value: the row's, or a null text for a new key.
      const int column = m_Row.indexOf(key);
      const QString present = column >= 0 ? m_Row.value(column) : QString();
      if (QVariant(present) == value)
      {
        // A new key set to an empty text equals the null text, yet it is appended so that all()
        // lists it.
        if (column < 0)
        {
          m_Set.append({ key, present });
        }
        return;
      }
      m_Set.append({ key, value.toString() });
      return;
    }
  }
  if (QVariant(*stored) != value)
  {
    *stored = value.toString();
  }
}

const QMap<QString, QString> & zorbXnatObjectProperties::all() const
{
  if (!m_InMap)
  {
    for (int column = 0; column < m_Row.size(); ++column)
    {
      m_All.insert(m_Row.key(column), m_Row.value(column));
    }
    // These go in after the row, so that they overwrite its values under the same keys.
    for (const auto & set : qAsConst(m_Set))
    {
      m_All.insert(set.first, set.second);
    }
    m_Set.clear();
    m_Set.squeeze();
    m_InMap = true;
  }
  return m_All;
}

void zorbXnatObjectProperties::setListingRow(const zorbXnatListingRow & row)
{
  if (m_InMap || !m_Row.isEmpty())
  {
    // Keys the new row lacks must keep their old values, so the old state is merged before the new
    // row is written over it.
    all();
    for (int column = 0; column < row.size(); ++column)
    {
      m_All.insert(row.key(column), row.value(column));
    }
  }
  else
  {
    // Backwards, because remove() shifts the later entries down and a forward loop would skip one.
    for (int index = m_Set.size() - 1; index >= 0; --index)
    {
      if (row.indexOf(m_Set.at(index).first) >= 0)
      {
        m_Set.remove(index);
      }
    }
  }
  m_Row = row;
}

const zorbXnatListingRow & zorbXnatObjectProperties::listingRow() const
{
  return m_Row;
}
