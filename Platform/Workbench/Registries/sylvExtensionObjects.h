#ifndef sylvExtensionObjects_h
#define sylvExtensionObjects_h

#include "sylvConfigurationElement.h"
#include "sylvIExecutableExtension.h"

#include "lumlog.h"

#include <exception>

namespace sylv
{

/** Creating the workbench's counted objects (parts, pages) from plugin.xml elements. */
class ExtensionObjects
{
public:
  /** A new object of the class that the element's `class` attribute names, as a `T`, given its
   *  initialisation data when it wants it (IExecutableExtension). Null, with a line in the log,
   *  when the class is not registered, is no `T` or its constructor throws. The counted pointer
   *  owns the object. */
  template <class T>
  static SmartPointer<T> Create(const ConfigurationElement::Pointer & element, const char * kind)
  {
    QObject * object = nullptr;
    try
    {
      object = element->CreateExecutableExtension();
    }
    catch (const std::exception & exception)
    {
      LUM_ERROR << "The " << kind << " " << element->GetAttribute(QStringLiteral("class")) << " of "
                << element->GetContributor() << " could not be made: " << exception.what();
      return SmartPointer<T>();
    }
    if (!object)
    {
      return SmartPointer<T>();
    }
    T * typed = dynamic_cast<T *>(object);
    if (!typed)
    {
      LUM_WARN << "The class " << element->GetAttribute(QStringLiteral("class")) << " of " << element->GetContributor()
               << " is no " << kind << "; it is not used.";
      element->DestroyExecutableExtension(object);
      return SmartPointer<T>();
    }
    SmartPointer<T> counted(typed);
    if (auto * extension = dynamic_cast<IExecutableExtension *>(object))
    {
      extension->SetInitializationData(element, QStringLiteral("class"), Object::Pointer());
    }
    return counted;
  }
};

} // namespace sylv

#endif
