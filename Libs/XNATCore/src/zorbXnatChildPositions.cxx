/*
 * Finds the positions of children in a list by id, or by name for those without an id. Two
 * open-addressing hash tables hold the head position of a chain per key, and `m_Next` links
 * positions that share one. `take` removes the matching chains from the tables, and `file` enters
 * a chain again under its current key.
 */
#include "zorbXnatChildPositions.h"

#include "zorbXnatObject.h"

#include <QHash>

namespace
{
/** The table size for `count` keys: a power of two with at least a quarter of it free. */
int tableSize(int count)
{
  int size = 16;
  // Twelve keys need 12 + 4 = 16 slots and fit the smallest table; 13 need 17 and get 32. `slotOf`
  // masks hashes, which requires a power of two.
  while (size < count + count / 3)
  {
    size *= 2;
  }
  return size;
}
} // namespace

QVector<zorbXnatChildKey> zorbXnatChildPositions::keysOf(const QList<zorbXnatObject *> & children)
{
  QVector<zorbXnatChildKey> keys;
  keys.reserve(children.size());
  for (const zorbXnatObject * child : children)
  {
    const QString id = child->id();
    keys.append({ id, id.isEmpty() ? child->name() : QString() });
  }
  return keys;
}

zorbXnatChildPositions::zorbXnatChildPositions(const QVector<zorbXnatChildKey> & keys, int expected)
  : m_Keys(keys)
  , m_ById(tableSize(keys.size() + expected))
  , m_Capacity(m_ById.size())
{
  m_Keys.reserve(keys.size() + expected);
  m_Next.reserve(keys.size() + expected);
  for (int position = 0; position < keys.size(); ++position)
  {
    single(position);
    const zorbXnatChildKey & key = keys.at(position);
    file(position, key.id, key.name);
  }
}

QString zorbXnatChildPositions::keyAt(int position, bool byName) const
{
  const zorbXnatChildKey & key = m_Keys.at(position);
  return byName ? key.name : key.id;
}

// Probes linearly and stops only at the key or an Empty slot, so the table must keep one Empty.
// Without `find`, it returns the key's slot or else the first reusable one.
int zorbXnatChildPositions::slotOf(const QVector<Slot> & table, bool byName, const QString & key, uint hash, bool find) const
{
  const int mask = table.size() - 1;
  int free = -1;
  for (int slot = int(hash) & mask;; slot = (slot + 1) & mask)
  {
    const Slot & entry = table.at(slot);
    if (entry.first == Empty)
    {
      return find ? -1 : (free >= 0 ? free : slot);
    }
    if (entry.first == Removed)
    {
      // A removed slot can't end the search, as the key may lie further along.
      free = free >= 0 ? free : slot;
    }
    else if (entry.hash == hash && keyAt(entry.first, byName) == key)
    {
      return slot;
    }
  }
}

int zorbXnatChildPositions::takeChain(QVector<Slot> & table, bool byName, const QString & key)
{
  if (table.isEmpty())
  {
    return -1;
  }
  const int slot = slotOf(table, byName, key, qHash(key), true);
  if (slot < 0)
  {
    return -1;
  }
  const int first = table.at(slot).first;
  // Marked Removed, not Empty, which would cut off keys that probed past this slot.
  table[slot].first = Removed;
  if (byName)
  {
    --m_WithoutId;
  }
  return first;
}

void zorbXnatChildPositions::fileChain(QVector<Slot> & table, bool byName, const QString & key, int first)
{
  if (table.isEmpty())
  {
    table.resize(m_Capacity);
  }
  const uint hash = qHash(key);
  const int slot = slotOf(table, byName, key, hash, false);
  Slot & entry = table[slot];
  if (entry.first >= 0)
  {
    // The key is filed already (a list that holds one object twice): one chain for both.
    entry.first = join(entry.first, first);
    return;
  }
  entry.first = first;
  entry.hash = hash;
  if (byName)
  {
    ++m_WithoutId;
  }
}

int zorbXnatChildPositions::take(const QString & id, const QString & name)
{
  // The name chain comes first in the joined result.
  int first = m_WithoutId > 0 ? takeChain(m_ByName, true, name) : -1;
  if (!id.isEmpty())
  {
    first = join(first, takeChain(m_ById, false, id));
  }
  return first;
}

bool zorbXnatChildPositions::hasChildrenWithoutId() const
{
  return m_WithoutId > 0;
}

void zorbXnatChildPositions::file(int first, const QString & id, const QString & name)
{
  // Slots hold no key text: `keyAt` reads it through the chain's head, so the head's key must be
  // current before filing.
  m_Keys[first] = { id, id.isEmpty() ? name : QString() };
  if (id.isEmpty())
  {
    fileChain(m_ByName, true, name, first);
  }
  else
  {
    fileChain(m_ById, false, id, first);
  }
}

int zorbXnatChildPositions::single(int position)
{
  if (position >= m_Next.size())
  {
    m_Next.resize(position + 1);
  }
  if (position >= m_Keys.size())
  {
    m_Keys.resize(position + 1);
  }
  m_Next[position] = -1;
  return position;
}

int zorbXnatChildPositions::next(int position) const
{
  return m_Next.at(position);
}

// Joining 2→5 with 7 gives 2→5→7; -1 stands for an empty chain on either side.
int zorbXnatChildPositions::join(int first, int second)
{
  if (first < 0)
  {
    return second;
  }
  int last = first;
  while (m_Next.at(last) >= 0)
  {
    last = m_Next.at(last);
  }
  m_Next[last] = second;
  return first;
}
