#ifndef sylvRegisterExtensionType_h
#define sylvRegisterExtensionType_h

#include "sylvExtensionType.h"

#include <new>

namespace sylv
{

/** The creation function of one registered class: a new default-constructed instance, or null
 *  when memory runs out. */
template <class T>
QObject * CreateExtensionObject()
{
  return new (std::nothrow) T();
}

/** Registers the class `T` (a QObject with Q_OBJECT) under its meta-object class name, as
 *  activators do in `start` for each class their plugin.xml names. `destroy` is the plug-in's own
 *  DestroyExtensionObject:
 *
 *    namespace { void DestroyExtensionObject(QObject * object) { delete object; } }
 *    void MyActivator::start(zorbPluginContext *) { sylv::RegisterExtensionType<MyView>(DestroyExtensionObject); }
 */
template <class T>
int RegisterExtensionType(ExtensionType::Destructor destroy)
{
  return ExtensionType::registerType(QString::fromUtf8(T::staticMetaObject.className()).toLatin1().constData(), destroy,
                                     &CreateExtensionObject<T>);
}

} // namespace sylv

#endif
