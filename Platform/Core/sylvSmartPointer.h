#ifndef sylvSmartPointer_h
#define sylvSmartPointer_h

#include <cstddef>
#include <functional>
#include <utility>

#ifdef SYLVAR_DEBUG_SMARTPOINTER
#include "sylvDebugUtil.h"
#endif

namespace sylv
{

/** An intrusive counted pointer to a sylv::Object (or a subclass): copying registers with the
 *  object, releasing unregisters, and the object deletes itself when the last pointer lets go.
 *  `T` may be const. In a build with object tracing (SYLVAR_DEBUG_SMARTPOINTER) every pointer
 *  that holds an object has an id of the tracing registry (sylv::DebugUtil), kept while it holds
 *  that object; in any other build the pointer is the bare object pointer. */
template <class T>
class SmartPointer
{
public:
  using ObjectType = T;

  SmartPointer() = default;
  SmartPointer(std::nullptr_t) {}

  SmartPointer(T * object)
    : m_Pointer(object)
  {
    Take();
  }

  SmartPointer(const SmartPointer & other)
    : m_Pointer(other.m_Pointer)
  {
    Take();
  }

  SmartPointer(SmartPointer && other) noexcept
    : m_Pointer(other.m_Pointer)
  {
    other.m_Pointer = nullptr;
#ifdef SYLVAR_DEBUG_SMARTPOINTER
    m_Id = std::exchange(other.m_Id, 0);
#endif
  }

  template <class U, typename = std::enable_if_t<std::is_convertible<U *, T *>::value>>
  SmartPointer(const SmartPointer<U> & other)
    : m_Pointer(other.GetPointer())
  {
    Take();
  }

  ~SmartPointer() { Release(); }

  SmartPointer & operator=(const SmartPointer & other)
  {
    SmartPointer(other).Swap(*this);
    return *this;
  }

  SmartPointer & operator=(SmartPointer && other) noexcept
  {
    SmartPointer(std::move(other)).Swap(*this);
    return *this;
  }

  SmartPointer & operator=(T * object)
  {
    SmartPointer(object).Swap(*this);
    return *this;
  }

  void Swap(SmartPointer & other) noexcept
  {
    std::swap(m_Pointer, other.m_Pointer);
#ifdef SYLVAR_DEBUG_SMARTPOINTER
    std::swap(m_Id, other.m_Id);
#endif
  }

  T * GetPointer() const { return m_Pointer; }
  T * operator->() const { return m_Pointer; }
  T & operator*() const { return *m_Pointer; }
  explicit operator bool() const { return m_Pointer != nullptr; }
  bool IsNull() const { return m_Pointer == nullptr; }
  bool IsNotNull() const { return m_Pointer != nullptr; }

  /** The same object as a `U` (dynamic cast); null when it is not one. */
  template <class U>
  SmartPointer<U> Cast() const
  {
    return SmartPointer<U>(dynamic_cast<U *>(m_Pointer));
  }

  template <class U>
  bool operator==(const SmartPointer<U> & other) const
  {
    return m_Pointer == other.GetPointer();
  }
  template <class U>
  bool operator!=(const SmartPointer<U> & other) const
  {
    return m_Pointer != other.GetPointer();
  }
  bool operator==(const T * object) const { return m_Pointer == object; }
  bool operator!=(const T * object) const { return m_Pointer != object; }
  bool operator==(std::nullptr_t) const { return m_Pointer == nullptr; }
  bool operator!=(std::nullptr_t) const { return m_Pointer != nullptr; }
  bool operator<(const SmartPointer & other) const { return std::less<T *>()(m_Pointer, other.m_Pointer); }

private:
  void Take()
  {
    if (m_Pointer)
    {
      m_Pointer->Register();
#ifdef SYLVAR_DEBUG_SMARTPOINTER
      m_Id = DebugUtil::RegisterSmartPointer(m_Pointer);
#endif
    }
  }

  void Release()
  {
    if (m_Pointer)
    {
      T * object = m_Pointer;
      m_Pointer = nullptr;
#ifdef SYLVAR_DEBUG_SMARTPOINTER
      DebugUtil::UnregisterSmartPointer(std::exchange(m_Id, 0), object); // while the object still lives
#endif
      object->UnRegister();
    }
  }

  T * m_Pointer = nullptr;

  // The tracing registry's id, in a build with object tracing; in any other build nothing at all.
#ifdef SYLVAR_DEBUG_SMARTPOINTER
public:
  /** The id of this pointer in the tracing registry; 0 while it holds nothing. */
  unsigned int GetId() const
  {
    return m_Id;
  }

private:
  unsigned int m_Id = 0;
#endif
};

} // namespace sylv

#endif
