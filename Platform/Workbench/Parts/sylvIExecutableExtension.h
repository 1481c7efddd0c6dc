#ifndef sylvIExecutableExtension_h
#define sylvIExecutableExtension_h

#include "sylvConfigurationElement.h"

#include <QObject>

namespace sylv
{

/** An object that the workbench creates from a plugin.xml element (by its class name) and that
 *  wants to see that element: the workbench calls SetInitializationData once, right after
 *  creating the object, with the element, the attribute that named the class ("class") and no
 *  further data. */
class IExecutableExtension
{
public:
  virtual ~IExecutableExtension() = default;

  virtual void SetInitializationData(const ConfigurationElement::Pointer & config, const QString & propertyName,
                                     const Object::Pointer & data) = 0;
};

} // namespace sylv

Q_DECLARE_INTERFACE(sylv::IExecutableExtension, "org.sylvar.IExecutableExtension")

#endif
