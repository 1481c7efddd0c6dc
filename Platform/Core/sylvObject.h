#ifndef sylvObject_h
#define sylvObject_h

#include "sylvMessage.h"
#include "sylvSmartPointer.h"

#include <QDebug>
#include <QString>

#include <atomic>
#include <mutex>

namespace sylv
{

class Object;
template <class T>
class WeakPointer;

/** Indentation for Object::Print. */
class Indent
{
public:
  explicit Indent(int indent = 0)
    : m_Indent(indent)
  {
  }
  Indent GetNextIndent() const { return Indent(m_Indent + 2); }
  int Width() const { return m_Indent; }

private:
  int m_Indent;
};

QDebug operator<<(QDebug dbg, const Indent & indent);

/** The shared part between an object and its weak pointers: it outlives the object and tells
 *  whether the object can still be counted. Internal to Object and WeakPointer. */
class WeakAnchor
{
public:
  explicit WeakAnchor(const Object * object);
  void Acquire();
  void Release();
  bool TryRegister();
  void Detach();

private:
  std::atomic<int> m_Count{ 1 }; // the object's own count plus one per weak pointer
  std::mutex m_Mutex;            // held while the object is counted or detached
  const Object * m_Object;
};

/** The framework's reference-counted object. Held by SmartPointer (which counts) and WeakPointer
 *  (which does not); deletes itself when the count falls to zero after having been counted.
 *  Subclasses declare `sylvObjectMacro(ClassName)` (and `sylvNewMacro(ClassName)` for a `New`).
 *  Interfaces derive from it virtually, so one object has one count whatever its bases. */
class Object
{
public:
  using Self = Object;
  using Pointer = SmartPointer<Self>;
  using ConstPointer = SmartPointer<const Self>;

  static const char * GetStaticClassName() { return "sylv::Object"; }

  virtual QString GetClassName() const;
  virtual QString ToString() const;
  virtual uint HashCode() const;
  virtual bool operator<(const Object * other) const;
  virtual void Register() const;
  virtual void UnRegister(bool deleteIfUnused = true) const;
  virtual bool operator==(const Object * other) const;
  virtual ~Object();

  int GetReferenceCount() const { return m_ReferenceCount.load(); }

  /** Writes header, own state and trailer. */
  void Print(QDebug dbg, Indent indent = Indent()) const;

  /** Listeners called once, when the object is destroyed (from the thread that releases it). */
  void AddDestroyListener(const MessageAbstractDelegate<> & listener) const;
  void RemoveDestroyListener(const MessageAbstractDelegate<> & listener) const;

  /** For WeakPointer: counts the object only while it is still alive (count above zero). */
  bool TryRegister() const;
  WeakAnchor * GetWeakAnchor() const;

protected:
  Object();
  Object(const Object &);
  Object & operator=(const Object &);

  virtual void PrintSelf(QDebug dbg, Indent indent) const;
  virtual void PrintHeader(QDebug dbg, Indent indent) const;
  virtual void PrintTrailer(QDebug dbg, Indent indent) const;

private:
  void NotifyDestroyed() const;

  mutable std::atomic<int> m_ReferenceCount{ 0 };
  mutable std::atomic<WeakAnchor *> m_Anchor{ nullptr };
  mutable Message<> m_DestroyMessage;
  mutable std::atomic<bool> m_DestroyNotified{ false };
#ifdef SYLVAR_DEBUG_SMARTPOINTER
public:
  /** The object's id in the tracing registry (sylv::DebugUtil), given in creation order; the
   *  registry keeps it (the object has no member for it), so it reads 0 once destruction began. */
  unsigned int GetTraceId() const;
#endif
};

QDebug operator<<(QDebug dbg, const Object & object);

} // namespace sylv

/** Type names and pointer types of a sylv::Object subclass; put it in the public part. */
#define sylvObjectMacro(ClassName)                                                                                          \
  using Self = ClassName;                                                                                                   \
  using Pointer = ::sylv::SmartPointer<Self>;                                                                               \
  using ConstPointer = ::sylv::SmartPointer<const Self>;                                                                    \
  using WeakPtr = ::sylv::WeakPointer<Self>;                                                                                \
  using ConstWeakPtr = ::sylv::WeakPointer<const Self>;                                                                     \
  static const char * GetStaticClassName()                                                                                  \
  {                                                                                                                         \
    return #ClassName;                                                                                                      \
  }                                                                                                                         \
  QString GetClassName() const override                                                                                     \
  {                                                                                                                         \
    return QString::fromLatin1(GetStaticClassName());                                                                       \
  }

/** A static `New` that makes a default-constructed object and returns it counted. */
#define sylvNewMacro(ClassName)                                                                                             \
  static Pointer New()                                                                                                      \
  {                                                                                                                         \
    return Pointer(new ClassName());                                                                                        \
  }

#include "sylvWeakPointer.h"

#endif
