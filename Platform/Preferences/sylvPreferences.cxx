/*
 * Implements a tree node that keeps text values and child nodes in maps, guarded by a recursive
 * mutex shared with the other nodes of its store. The typed setters turn their value into text for
 * Put; Put and Remove both end in Change, which updates the map, marks node and store as changed
 * and tells listeners. A node owns its children, but refers to its parent by raw pointer and to
 * the store weakly. Detach clears those parent pointers when a part is cut off, and from then on
 * its changes no longer mark the store.
 */
#include "sylvPreferences.h"

#include "sylvPreferencesStore.h"

namespace sylv
{

using Lock = std::lock_guard<std::recursive_mutex>;

// The root's "/" counts as an empty prefix, so child "a" gets "/a" and its child "b" gets "/a/b"
// without a double slash. The path is fixed here and stays the same after detaching.
Preferences::Preferences(const QString & name, Preferences * parent, std::shared_ptr<std::recursive_mutex> mutex,
                         std::weak_ptr<PreferencesStore> store)
  : m_Mutex(std::move(mutex))
  , m_Store(std::move(store))
  , m_Name(name)
  , m_Path(parent ? (parent->m_Path == QLatin1String("/") ? QString() : parent->m_Path) + QLatin1Char('/') + name
                  : QStringLiteral("/"))
  , m_Parent(parent)
{
}

Preferences::~Preferences() = default;

QString Preferences::AbsolutePath() const
{
  return m_Path;
}

QString Preferences::Name() const
{
  return m_Name;
}

QStringList Preferences::ChildrenNames() const
{
  Lock lock(*m_Mutex);
  return m_Children.keys();
}

QStringList Preferences::Keys() const
{
  Lock lock(*m_Mutex);
  return m_Values.keys();
}

QString Preferences::Get(const QString & key, const QString & defaultValue) const
{
  Lock lock(*m_Mutex);
  return m_Values.value(key, defaultValue);
}

bool Preferences::GetBool(const QString & key, bool defaultValue) const
{
  // A missing key gives a null text, which matches neither word and so ends at the default, as do
  // texts such as "yes" or "1".
  const QString text = Get(key, QString());
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
  {
    return true;
  }
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
  {
    return false;
  }
  return defaultValue;
}

int Preferences::GetInt(const QString & key, int defaultValue) const
{
  bool ok = false;
  const int value = Get(key, QString()).toInt(&ok);
  return ok ? value : defaultValue;
}

double Preferences::GetDouble(const QString & key, double defaultValue) const
{
  bool ok = false;
  const double value = Get(key, QString()).toDouble(&ok);
  return ok ? value : defaultValue;
}

QByteArray Preferences::GetByteArray(const QString & key, const QByteArray & defaultValue) const
{
  Lock lock(*m_Mutex);
  if (!m_Values.contains(key))
  {
    return defaultValue;
  }
  // Decoding is strict: text that is not valid Base64 gives the default and not a partly decoded
  // array.
  auto decoded = QByteArray::fromBase64Encoding(m_Values.value(key).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  return decoded ? *decoded : defaultValue;
}

void Preferences::Put(const QString & key, const QString & value)
{
  // Change takes a null value as a removal, so a null text is turned into an empty one and the key
  // stays present.
  Change(key, value.isNull() ? QString(QLatin1String("")) : value);
}

void Preferences::PutBool(const QString & key, bool value)
{
  Put(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void Preferences::PutInt(const QString & key, int value)
{
  Put(key, QString::number(value));
}

void Preferences::PutDouble(const QString & key, double value)
{
  // With 17 significant digits every finite double reads back as the same value.
  Put(key, QString::number(value, 'g', 17));
}

void Preferences::PutByteArray(const QString & key, const QByteArray & value)
{
  Put(key, QString::fromLatin1(value.toBase64()));
}

void Preferences::Remove(const QString & key)
{
  Change(key, QString());
}

void Preferences::Clear()
{
  // Keys returns a list of its own, so Remove may alter the map during the loop. Each key sends
  // its own change event.
  for (const QString & key : Keys())
  {
    Remove(key);
  }
}

IPreferences::Pointer Preferences::Node(const QString & path)
{
  Lock lock(*m_Mutex);
  Preferences * node = this;
  if (path.startsWith(QLatin1Char('/')))
  {
    // Climbs to the top for an absolute path. A detached node has no parent, so there the path
    // starts at that node itself.
    while (node->m_Parent)
    {
      node = node->m_Parent;
    }
  }
  bool created = false;
  for (const QString & name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
  {
    // The operator inserts a null pointer for an unknown name; being a reference, `child` fills
    // that slot directly.
    Pointer & child = node->m_Children[name];
    if (!child)
    {
      child = new Preferences(name, node, m_Mutex, m_Store);
      // A child made below a detached node must be detached too, or its changes would mark the
      // store.
      child->m_Detached = node->m_Detached;
      created = true;
    }
    node = child.GetPointer();
  }
  // Save writes nodes even when they hold no values, so creating one is an unsaved change, while
  // finding an existing one is not.
  if (created && !m_Detached)
  {
    MarkStoreChanged();
  }
  return IPreferences::Pointer(node);
}

bool Preferences::NodeExists(const QString & path) const
{
  Lock lock(*m_Mutex);
  return Find(path) != nullptr;
}

IPreferences::Pointer Preferences::Parent() const
{
  Lock lock(*m_Mutex);
  return IPreferences::Pointer(m_Parent);
}

void Preferences::RemoveNode()
{
  // Removal from the parent's map may drop the last other reference to this node. Being declared
  // before the lock, this pointer is released after it, so the node and its mutex outlast the
  // unlocking.
  Pointer keep(this);
  Lock lock(*m_Mutex);
  if (m_Detached)
  {
    return;
  }
  if (!m_Parent)
  {
    Clear();
    for (const Pointer & child : m_Children)
    {
      child->Detach();
    }
    m_Children.clear();
  }
  else
  {
    // Detach sets m_Parent to null, so the parent is fetched beforehand.
    Preferences * parent = m_Parent;
    Detach();
    parent->m_Children.remove(m_Name);
  }
  MarkStoreChanged();
}

void Preferences::Flush()
{
  // The weak pointer yields null once the store is gone; the call then does nothing, as on a
  // detached node.
  if (std::shared_ptr<PreferencesStore> store = m_Store.lock())
  {
    if (!m_Detached)
    {
      store->Flush();
    }
  }
}

Preferences::Pointer Preferences::LoadedChild(const QString & name)
{
  // Unlike Node, this leaves the store unmarked, because content read from the file is not a
  // change.
  Pointer & child = m_Children[name];
  if (!child)
  {
    child = new Preferences(name, this, m_Mutex, m_Store);
  }
  return child;
}

void Preferences::TakeChanged(std::vector<Pointer> & changed)
{
  if (m_Changed)
  {
    changed.emplace_back(this);
    m_Changed = false;
  }
  for (const Pointer & child : m_Children)
  {
    child->TakeChanged(changed);
  }
}

void Preferences::Detach()
{
  // Each level of the recursion locks again, which only a recursive mutex permits.
  Lock lock(*m_Mutex);
  m_Detached = true;
  m_Parent = nullptr;
  for (const Pointer & child : m_Children)
  {
    child->Detach();
  }
}

// Null stands for "absent" on both sides. On an empty node, setting "a" to "1" sends old null and
// new "1"; setting "1" again returns early without an event; removing "a" sends old "1" and new
// null.
void Preferences::Change(const QString & key, const QString & value)
{
  QString old;
  {
    Lock lock(*m_Mutex);
    old = m_Values.value(key);
    if (old.isNull() && value.isNull())
    {
      return;
    }
    if (!old.isNull() && !value.isNull() && old == value)
    {
      return;
    }
    if (value.isNull())
    {
      m_Values.remove(key);
    }
    else
    {
      m_Values.insert(key, value);
    }
    m_Changed = true;
    if (!m_Detached)
    {
      MarkStoreChanged();
    }
  }
  // The block above has given up its lock, so unless a caller holds it, listeners run unlocked and
  // other threads can go on using the tree.
  OnPropertyChanged.Send(ChangeEvent{ this, key, old, value });
}

Preferences * Preferences::Find(const QString & path) const
{
  const Preferences * node = this;
  if (path.startsWith(QLatin1Char('/')))
  {
    while (node->m_Parent)
    {
      node = node->m_Parent;
    }
  }
  for (const QString & name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
  {
    // Looks up with value(), which inserts nothing, so that a query does not create nodes as Node
    // does.
    const Pointer child = node->m_Children.value(name);
    if (!child)
    {
      return nullptr;
    }
    node = child.GetPointer();
  }
  return const_cast<Preferences *>(node);
}

void Preferences::MarkStoreChanged() const
{
  if (std::shared_ptr<PreferencesStore> store = m_Store.lock())
  {
    store->MarkChanged();
  }
}

} // namespace sylv
