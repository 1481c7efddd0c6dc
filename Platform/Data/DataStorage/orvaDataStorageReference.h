/*
 * Ties one data storage to an id, a default flag and a label. Id, flag and storage are set in the
 * constructor and read without a lock; the label can change later, so both its accessors take the
 * mutex.
 */
#ifndef orvaDataStorageReference_h
#define orvaDataStorageReference_h

#include "orvaIDataStorageReference.h"

#include <mutex>

namespace orva
{

/** The service's reference: a standalone data storage made with the reference. */
class DataStorageReference : public IDataStorageReference
{
public:
  using Self = DataStorageReference;
  using Superclass = IDataStorageReference;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(DataStorageReference, IDataStorageReference);

  // Written by hand because itkNewMacro makes objects without constructor arguments.
  static Pointer New(int id, const std::string & label, bool isDefault);

  DataStorage::Pointer GetDataStorage() const override { return m_DataStorage; }
  bool IsDefault() const override { return m_Default; }
  std::string GetLabel() const override;
  void SetLabel(const std::string & label) override;
  int GetId() const override { return m_Id; }

protected:
  DataStorageReference(int id, const std::string & label, bool isDefault);
  ~DataStorageReference() override = default;

private:
  const int m_Id;
  const bool m_Default;
  // Mutable so that the const GetLabel can lock it.
  mutable std::mutex m_Mutex;
  std::string m_Label;
  DataStorage::Pointer m_DataStorage;
};

} // namespace orva

#endif
