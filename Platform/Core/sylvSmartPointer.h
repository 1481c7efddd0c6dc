#ifndef sylvSmartPointer_h
#define sylvSmartPointer_h

#include <cstddef>
#include <functional>
#include <utility>

namespace sylv
{

/** An intrusive counted pointer to a sylv::Object (or a subclass): copying registers with the
 *  object, releasing unregisters, and the object deletes itself when the last pointer lets go.
 *  `T` may be const. */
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

  void Swap(SmartPointer & other) noexcept { std::swap(m_Pointer, other.m_Pointer); }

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
    }
  }

  void Release()
  {
    if (m_Pointer)
    {
      T * object = m_Pointer;
      m_Pointer = nullptr;
      object->UnRegister();
    }
  }

  T * m_Pointer = nullptr;
};

} // namespace sylv

#endif
