#ifndef orvaIDataStorageService_h
#define orvaIDataStorageService_h

#include "orvaIDataStorageReference.h"

#include <QtPlugin>

#include <vector>

namespace orva
{

/** The data-storage service of the workbench, registered under the interface id
 *  "org.orva.service.IDataStorageService": it keeps the data storages of the session, among them
 *  a default one, and knows which one is active (the one views work on). */
class IDataStorageService
{
public:
  /** The interface id the service is registered and looked up under. */
  static constexpr const char * ID = "org.orva.service.IDataStorageService";

  virtual ~IDataStorageService() = default;

  /** Makes a new, empty storage with this label and keeps it. */
  virtual IDataStorageReference::Pointer CreateDataStorage(const std::string & label) = 0;
  /** Every storage kept, the default one first. */
  virtual std::vector<IDataStorageReference::Pointer> GetDataStorageReferences() const = 0;
  virtual IDataStorageReference::Pointer GetDefaultDataStorage() const = 0;
  /** The active storage (the default one until another is made active). */
  virtual IDataStorageReference::Pointer GetActiveDataStorage() const = 0;
  /** The active storage, as GetActiveDataStorage. */
  virtual IDataStorageReference::Pointer GetDataStorage() const = 0;
  /** Makes a kept storage active; a null or unknown reference makes the default one active. */
  virtual void SetActiveDataStorage(IDataStorageReference::Pointer reference) = 0;
  /** Keeps a storage made elsewhere. */
  virtual void AddDataStorageReference(IDataStorageReference::Pointer reference) = 0;
  /** Forgets a storage; the default one cannot be removed. Returns whether it was removed. When the
   *  active storage is removed, the default one becomes active. */
  virtual bool RemoveDataStorageReference(IDataStorageReference::Pointer reference) = 0;
};

} // namespace orva

Q_DECLARE_INTERFACE(orva::IDataStorageService, "org.orva.service.IDataStorageService")

#endif
