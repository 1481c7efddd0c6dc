#ifndef nubServiceInterface_h
#define nubServiceInterface_h

#include <QHash>
#include <QObject>
#include <QString>

#include <type_traits>

namespace nub
{

/** The interface id under which services of type `I` are registered and looked up. By default
 *  the id Qt knows for `I` (Q_DECLARE_INTERFACE); NUB_DECLARE_SERVICE_INTERFACE names one for any
 *  other type, such as a QObject class used as a service. */
template <class I>
struct ServiceInterfaceTraits
{
  static QString Id()
  {
    const char * iid = qobject_interface_iid<I *>();
    return iid ? QString::fromLatin1(iid) : QString();
  }
};

template <class I>
QString ServiceInterfaceId()
{
  return ServiceInterfaceTraits<I>::Id();
}

/** A service as the registry keeps it: its pointer per interface id it was registered under. A
 *  null pointer means "ask the QObject of the service" (see ServicePointers). */
using InterfaceMap = QHash<QString, void *>;

/** What a lookup of one service yields: the pointer for the interface asked for and, when the
 *  service is a QObject, the QObject. */
struct ServicePointers
{
  void * pointer = nullptr;
  QObject * object = nullptr;
};

/** The service as an `I`: through Qt's cast when `I` is a QObject class or a Qt interface of the
 *  object, else the pointer registered for `I`'s id. */
template <class I>
I * ServiceCast(const ServicePointers & pointers)
{
  if constexpr (std::is_base_of<QObject, I>::value)
  {
    return qobject_cast<I *>(pointers.object);
  }
  else
  {
    if (pointers.pointer)
    {
      return static_cast<I *>(pointers.pointer);
    }
    if (pointers.object && qobject_interface_iid<I *>())
    {
      return static_cast<I *>(pointers.object->qt_metacast(qobject_interface_iid<I *>()));
    }
    return nullptr;
  }
}

/** The QObject of a service object, when it is one. */
template <class I>
QObject * ServiceObject(I * service)
{
  if constexpr (std::is_base_of<QObject, I>::value)
  {
    return service;
  }
  else if constexpr (std::is_polymorphic<I>::value)
  {
    return dynamic_cast<QObject *>(service);
  }
  else
  {
    return nullptr;
  }
}

} // namespace nub

/** Names the interface id of `Interface` for the registry; use it at global scope beside the
 *  class: NUB_DECLARE_SERVICE_INTERFACE(zorbXnatSession, "org.orva.services.XnatSession") */
#define NUB_DECLARE_SERVICE_INTERFACE(Interface, IdText)                                                                    \
  namespace nub                                                                                                             \
  {                                                                                                                         \
  template <>                                                                                                               \
  struct ServiceInterfaceTraits<Interface>                                                                                  \
  {                                                                                                                         \
    static QString Id() { return QStringLiteral(IdText); }                                                                  \
  };                                                                                                                        \
  }

#endif
