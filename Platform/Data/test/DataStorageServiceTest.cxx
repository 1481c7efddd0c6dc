/*
 * Checks that the service always has a default storage, which is active until another is chosen,
 * and that further storages can be created, removed and added again. The steps build on each other
 * within one test, so their order matters. The local reference to the second storage keeps it
 * usable after the service has dropped it.
 */
#include "orvaDataStorageService.h"

#include <gtest/gtest.h>

namespace
{

TEST(DataStorageService, DefaultActiveAndCreatedStorages)
{
  orva::DataStorageService service;
  QObject * asObject = &service;
  auto * viaInterface = qobject_cast<orva::IDataStorageService *>(asObject);
  // The interface is a base of the service at its own address, so the cast through QObject is
  // compared with the static cast rather than with the object pointer.
  ASSERT_EQ(viaInterface, static_cast<orva::IDataStorageService *>(&service));
  EXPECT_STREQ(qobject_interface_iid<orva::IDataStorageService *>(), "org.orva.service.IDataStorageService");
  EXPECT_STREQ(orva::IDataStorageService::ID, "org.orva.service.IDataStorageService");

  auto defaultReference = service.GetDefaultDataStorage();
  ASSERT_TRUE(defaultReference);
  EXPECT_TRUE(defaultReference->IsDefault());
  EXPECT_EQ(defaultReference->GetLabel(), "Default DataStorage");
  ASSERT_TRUE(defaultReference->GetDataStorage());
  EXPECT_EQ(service.GetActiveDataStorage(), defaultReference);
  EXPECT_EQ(service.GetDataStorage(), defaultReference);

  auto second = service.CreateDataStorage("Second");
  EXPECT_FALSE(second->IsDefault());
  EXPECT_NE(second->GetId(), defaultReference->GetId());
  EXPECT_NE(second->GetDataStorage(), defaultReference->GetDataStorage());
  EXPECT_EQ(service.GetDataStorageReferences().size(), 2u);
  EXPECT_EQ(service.GetDataStorageReferences().front(), defaultReference);

  service.SetActiveDataStorage(second);
  EXPECT_EQ(service.GetActiveDataStorage(), second);
  // The default storage cannot be removed, even while another one is active.
  EXPECT_FALSE(service.RemoveDataStorageReference(defaultReference));
  EXPECT_TRUE(service.RemoveDataStorageReference(second));
  EXPECT_FALSE(service.RemoveDataStorageReference(second));
  EXPECT_EQ(service.GetActiveDataStorage(), defaultReference); // the removed one was active
  service.SetActiveDataStorage(second);                        // no longer kept: default stays
  EXPECT_EQ(service.GetActiveDataStorage(), defaultReference);
  service.AddDataStorageReference(second);
  service.AddDataStorageReference(second);
  // Default plus second: adding the same reference twice keeps it once.
  EXPECT_EQ(service.GetDataStorageReferences().size(), 2u);
}

} // namespace
