#ifndef sylvWeakPointer_h
#define sylvWeakPointer_h

#include "sylvObject.h"

namespace sylv
{

/** A pointer to a sylv::Object that does not keep it alive. `Lock` gives a counted pointer while
 *  the object lives and a null pointer once it has been destroyed. Thread-safe. */
template <class T>
class WeakPointer
{
public:
  WeakPointer() = default;

  WeakPointer(const SmartPointer<T> & object)
    : m_Pointer(object.GetPointer())
    , m_Anchor(object ? object->GetWeakAnchor() : nullptr)
  {
  }

  template <class U, typename = std::enable_if_t<std::is_convertible<U *, T *>::value>>
  WeakPointer(const WeakPointer<U> & other)
    : WeakPointer(other.Lock())
  {
  }

  WeakPointer(const WeakPointer & other)
    : m_Pointer(other.m_Pointer)
    , m_Anchor(other.m_Anchor)
  {
    if (m_Anchor)
    {
      m_Anchor->Acquire();
    }
  }

  ~WeakPointer() { Reset(); }

  WeakPointer & operator=(const WeakPointer & other)
  {
    WeakPointer copy(other);
    std::swap(m_Pointer, copy.m_Pointer);
    std::swap(m_Anchor, copy.m_Anchor);
    return *this;
  }

  WeakPointer & operator=(const SmartPointer<T> & object) { return *this = WeakPointer(object); }

  /** A counted pointer to the object, or null when it no longer exists. */
  SmartPointer<T> Lock() const
  {
    if (!m_Anchor || !m_Anchor->TryRegister())
    {
      return SmartPointer<T>();
    }
    SmartPointer<T> locked(m_Pointer); // counts twice ...
    m_Pointer->UnRegister();           // ... and gives back the count TryRegister took
    return locked;
  }

  bool Expired() const { return Lock().IsNull(); }

  void Reset()
  {
    if (m_Anchor)
    {
      m_Anchor->Release();
    }
    m_Anchor = nullptr;
    m_Pointer = nullptr;
  }

private:
  T * m_Pointer = nullptr;
  WeakAnchor * m_Anchor = nullptr; // one count of ours
};

} // namespace sylv

#endif
