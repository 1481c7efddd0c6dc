#ifndef orvaDataStorageService_h
#define orvaDataStorageService_h

#include "orvaIDataStorageService.h"

#include <QObject>

#include <mutex>

namespace orva
{

/** The default data-storage service object: a QObject implementing IDataStorageService, ready to be
 *  registered in the service registry under IDataStorageService::ID. It starts with one default
 *  storage labelled "Default DataStorage", which is active. */
class DataStorageService : public QObject, public IDataStorageService
{
  Q_OBJECT
  Q_INTERFACES(orva::IDataStorageService)

public:
  explicit DataStorageService(QObject * parent = nullptr);
  ~DataStorageService() override;

  IDataStorageReference::Pointer CreateDataStorage(const std::string & label) override;
  std::vector<IDataStorageReference::Pointer> GetDataStorageReferences() const override;
  IDataStorageReference::Pointer GetDefaultDataStorage() const override;
  IDataStorageReference::Pointer GetActiveDataStorage() const override;
  IDataStorageReference::Pointer GetDataStorage() const override;
  void SetActiveDataStorage(IDataStorageReference::Pointer reference) override;
  void AddDataStorageReference(IDataStorageReference::Pointer reference) override;
  bool RemoveDataStorageReference(IDataStorageReference::Pointer reference) override;

private:
  mutable std::mutex m_Mutex;
  int m_NextId = 0;
  IDataStorageReference::Pointer m_Default;
  IDataStorageReference::Pointer m_Active;
  std::vector<IDataStorageReference::Pointer> m_References;
};

} // namespace orva

#endif
