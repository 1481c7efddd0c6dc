#ifndef orvaIDataStorageReference_h
#define orvaIDataStorageReference_h

#include "orvaDataStorage.h"

#include <itkLightObject.h>

#include <string>

namespace orva
{

/** A handle on one data storage kept by the data-storage service, with a label and an id. */
class IDataStorageReference : public itk::LightObject
{
public:
  using Self = IDataStorageReference;
  using Superclass = itk::LightObject;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(IDataStorageReference, itk::LightObject);

  virtual DataStorage::Pointer GetDataStorage() const = 0;
  /** Whether this is the service's default storage (which is never removed). */
  virtual bool IsDefault() const = 0;
  virtual std::string GetLabel() const = 0;
  virtual void SetLabel(const std::string & label) = 0;
  /** A number unique among the service's references. */
  virtual int GetId() const = 0;

protected:
  IDataStorageReference() = default;
  ~IDataStorageReference() override = default;
};

} // namespace orva

#endif
