/*
 * Keeps the reference count of an object, deletes the object when UnRegister takes the count from
 * one to zero (unless told not to), and tells its listeners once. Weak pointers go through a
 * separately allocated anchor, made on first demand, that outlives the object; its mutex orders
 * TryRegister against the Detach done in the object's destructor. Print writes header, own state
 * and trailer through virtual methods, and ToString and the stream operator both end there.
 */
#include "sylvObject.h"

#include <functional>

namespace sylv
{

QDebug operator<<(QDebug dbg, const Indent & indent)
{
  QDebugStateSaver saver(dbg);
  dbg.noquote().nospace() << QString(indent.Width(), QLatin1Char(' '));
  return dbg;
}

WeakAnchor::WeakAnchor(const Object * object)
  : m_Object(object)
{
}

void WeakAnchor::Acquire()
{
  m_Count.fetch_add(1);
}

void WeakAnchor::Release()
{
  if (m_Count.fetch_sub(1) == 1)
  {
    delete this;
  }
}

bool WeakAnchor::TryRegister()
{
  // While this lock is held the object's destructor cannot get past Detach, so m_Object still
  // points to memory that may be read.
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Object && m_Object->TryRegister();
}

void WeakAnchor::Detach()
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Object = nullptr;
  }
  // Comes after the lock's scope has ended, because Release may delete this anchor together with
  // its mutex.
  Release();
}

#ifdef SYLVAR_DEBUG_SMARTPOINTER
Object::Object()
{
  DebugUtil::RegisterObject(this);
}

unsigned int Object::GetTraceId() const
{
  return DebugUtil::GetTraceId(this);
}
#else
Object::Object() = default;
#endif

Object::Object(const Object &)
  : Object()
{
}

Object & Object::operator=(const Object &)
{
  return *this; // the count and the listeners belong to the object, not to its value
}

Object::~Object()
{
#ifdef SYLVAR_DEBUG_SMARTPOINTER
  DebugUtil::UnregisterObject(this);
#endif
  // Reaches the listeners of an object deleted without UnRegister; after UnRegister the flag is
  // already set and this does nothing.
  NotifyDestroyed();
  if (WeakAnchor * anchor = m_Anchor.load())
  {
    anchor->Detach();
  }
}

QString Object::GetClassName() const
{
  return QString::fromLatin1(GetStaticClassName());
}

QString Object::ToString() const
{
  QString text;
  QDebug dbg(&text);
  Print(dbg);
  return text;
}

uint Object::HashCode() const
{
  return static_cast<uint>(std::hash<const void *>()(this));
}

bool Object::operator<(const Object * other) const
{
  return std::less<const Object *>()(this, other);
}

void Object::Register() const
{
  m_ReferenceCount.fetch_add(1);
}

void Object::UnRegister(bool deleteIfUnused) const
{
  if (m_ReferenceCount.fetch_sub(1) == 1 && deleteIfUnused)
  {
    // Listeners see the whole object, before any destructor runs.
    NotifyDestroyed();
    delete this;
  }
}

bool Object::operator==(const Object * other) const
{
  return this == other;
}

void Object::Print(QDebug dbg, Indent indent) const
{
  PrintHeader(dbg, indent);
  PrintSelf(dbg, indent.GetNextIndent());
  PrintTrailer(dbg, indent);
}

void Object::AddDestroyListener(const MessageAbstractDelegate<> & listener) const
{
  m_DestroyMessage.AddListener(listener);
}

void Object::RemoveDestroyListener(const MessageAbstractDelegate<> & listener) const
{
  m_DestroyMessage.RemoveListener(listener);
}

bool Object::TryRegister() const
{
  int count = m_ReferenceCount.load();
  while (count > 0)
  {
    // A failed exchange puts the current value into count and the loop tests it again: if the last
    // holder let go meanwhile, count is 0 and the answer is false, so a dying object is not
    // revived.
    if (m_ReferenceCount.compare_exchange_weak(count, count + 1))
    {
      return true;
    }
  }
  return false;
}

WeakAnchor * Object::GetWeakAnchor() const
{
  WeakAnchor * anchor = m_Anchor.load();
  if (!anchor)
  {
    // Starts with a count of 1 that belongs to the object and is given back by Detach.
    auto * created = new WeakAnchor(this);
    if (m_Anchor.compare_exchange_strong(anchor, created))
    {
      anchor = created;
    }
    else
    {
      delete created; // another thread was first; `anchor` now holds its anchor
    }
  }
  anchor->Acquire(); // the caller's count
  return anchor;
}

void Object::PrintSelf(QDebug dbg, Indent indent) const
{
  QDebugStateSaver saver(dbg);
#ifdef SYLVAR_DEBUG_SMARTPOINTER
  dbg.nospace() << indent << "Reference count: " << GetReferenceCount() - DebugUtil::PrintingReferences(this) << "\n";
  dbg.nospace() << indent << "Trace id: " << DebugUtil::GetTraceId(this) << "\n";
#else
  dbg.nospace() << indent << "Reference count: " << GetReferenceCount() << "\n";
#endif
}

void Object::PrintHeader(QDebug dbg, Indent indent) const
{
  QDebugStateSaver saver(dbg);
  dbg.noquote().nospace() << indent << GetClassName() << " (" << static_cast<const void *>(this) << ")\n";
}

void Object::PrintTrailer(QDebug, Indent) const {}

void Object::NotifyDestroyed() const
{
  if (!m_DestroyNotified.exchange(true))
  {
    m_DestroyMessage.Send();
  }
}

QDebug operator<<(QDebug dbg, const Object & object)
{
  object.Print(dbg);
  return dbg;
}

} // namespace sylv
