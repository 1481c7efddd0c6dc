/*
 * Checks the shared registry through its two faces, the module context and the plug-in context,
 * with services that are registered through one and looked up through the other. The cases cover
 * lookup by type and by id, use counts, preference order, and what is left when a service, its
 * owner or its module goes. All tests work on the same process-wide registry, so each has to leave
 * it without its services, by unregistering them or by letting the owning context go. Service
 * objects are declared before the context that owns their registration where that context does the
 * cleaning up.
 */
#include "TestServices.h"

#include "lumlogLogger.h"
#include "lumlogRecorder.h"
#include "nubGetModuleContext.h"
#include "nubModuleContext.h"
#include "nubServiceRegistry.h"
#include "zorbInvalidArgumentException.h"
#include "zorbPluginContext.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{

std::unique_ptr<zorbPluginContext> MakePluginContext(const QString & name)
{
  return std::make_unique<zorbPluginContext>(name, QString(), zorbDictionary());
}

TEST(ServiceRegistry, OneRegistryServesBothFaces)
{
  auto plugin = MakePluginContext(QStringLiteral("org.tarvic.test.a"));
  nub::ModuleContext * module = nub::GetModuleContext();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetModule()->GetName(), QStringLiteral("PlatformServicesTests"));

  Greeter greeter(QStringLiteral("hello"));
  zorbServiceRegistration registration = plugin->registerService<IGreeter>(&greeter);
  ASSERT_TRUE(registration);

  // Through the module face, typed.
  nub::ServiceReference<IGreeter> typed = module->GetServiceReference<IGreeter>();
  ASSERT_TRUE(typed);
  IGreeter * found = module->GetService(typed);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Greet(), QStringLiteral("hello"));
  // Uses are counted per user, here the module context, so the plug-in context's uses further down
  // do not mix with these.
  EXPECT_EQ(nub::ServiceRegistry::Instance().UseCount(typed, module), 1);
  EXPECT_TRUE(module->UngetService(typed));
  // The single use was given back above, so there is nothing left to return.
  EXPECT_FALSE(module->UngetService(typed));

  // Through the plug-in face, by id, with the registry's own properties.
  zorbServiceReference reference = plugin->getServiceReference(QStringLiteral("org.tarvic.test.IGreeter"));
  ASSERT_TRUE(reference);
  EXPECT_EQ(reference.getProperty(nub::ServiceConstants::OBJECTCLASS).toStringList(),
            QStringList(QStringLiteral("org.tarvic.test.IGreeter")));
  EXPECT_GT(reference.getProperty(nub::ServiceConstants::SERVICE_ID).toLongLong(), 0);
  EXPECT_EQ(plugin->getService(reference), &greeter);
  EXPECT_EQ(plugin->getService<IGreeter>(reference), static_cast<IGreeter *>(&greeter));
  // Both getService calls above counted, the plain and the typed one, so two uses can be given
  // back.
  EXPECT_TRUE(plugin->ungetService(reference));
  EXPECT_TRUE(plugin->ungetService(reference));

  // A plain interface registered through the module face is found typed, but has no QObject.
  Counter counter;
  nub::ServiceRegistration<ICounter> counting = module->RegisterService<ICounter>(&counter);
  nub::ServiceReference<ICounter> counterReference = module->GetServiceReference<ICounter>();
  EXPECT_EQ(module->GetService(counterReference)->Next(), 1);
  EXPECT_EQ(plugin->getService(plugin->getServiceReference(QStringLiteral("org.tarvic.test.ICounter"))), nullptr);

  counting.Unregister();
  registration.unregister();
  EXPECT_FALSE(registration);
  // The reference was not touched; it turns false because it shares the entry whose state has
  // changed.
  EXPECT_FALSE(reference);
  EXPECT_EQ(plugin->getService(reference), nullptr); // gone: nothing, not an error
  // The same mistake is reported by each face in its own way: a zorb exception here,
  // std::logic_error from the module face.
  EXPECT_THROW(registration.unregister(), zorbRuntimeException);
  EXPECT_THROW(counting.Unregister(), std::logic_error);
}

TEST(ServiceRegistry, AMissingServiceGivesAReferenceThatTestsFalse)
{
  auto plugin = MakePluginContext(QStringLiteral("org.tarvic.test.b"));
  nub::ModuleContext * module = nub::GetModuleContext();

  const zorbServiceReference missing = plugin->getServiceReference(
    QStringLiteral("org.plexara.service.cm.ConfigurationAdmin"));
  EXPECT_FALSE(missing);
  EXPECT_TRUE(plugin->getServiceReferences(QStringLiteral("org.plexara.service.cm.ConfigurationAdmin")).isEmpty());
  // A reference that was never set is an error, unlike one whose service has gone, which gives
  // null.
  EXPECT_THROW(plugin->getService(missing), zorbInvalidArgumentException);

  const nub::ServiceReference<Session> none = module->GetServiceReference<Session>();
  EXPECT_FALSE(none);
  EXPECT_THROW(module->GetService(none), std::invalid_argument);
  // Giving back through an unset reference is merely refused with false, while getting through it
  // throws.
  EXPECT_FALSE(module->UngetService(none));
}

TEST(ServiceRegistry, LookupsPreferHigherRankingThenTheOlderService)
{
  Greeter first(QStringLiteral("first"));
  Greeter second(QStringLiteral("second"));
  Greeter ranked(QStringLiteral("ranked"));
  auto plugin = MakePluginContext(QStringLiteral("org.tarvic.test.c")); // goes first, with its services
  const char * id = "org.tarvic.test.IGreeter";
  zorbServiceRegistration a = plugin->registerService(id, &first);
  zorbServiceRegistration b = plugin->registerService(id, &second);
  // Neither service has a ranking, so both count as 0 and the one registered first is chosen.
  EXPECT_EQ(plugin->getService<IGreeter>(plugin->getServiceReference(id))->Greet(), QStringLiteral("first"));

  zorbServiceRegistration c = plugin->registerService(id, &ranked, { { nub::ServiceConstants::SERVICE_RANKING, 10 } });
  EXPECT_EQ(plugin->getService<IGreeter>(plugin->getServiceReference(id))->Greet(), QStringLiteral("ranked"));

  // Changing the ranking of a registered service reorders later lookups: second has 20, ranked 10
  // and first 0, which is the order expected below.
  b.setProperties({ { nub::ServiceConstants::SERVICE_RANKING, 20 } });
  const QList<zorbServiceReference> all = plugin->getServiceReferences(id);
  ASSERT_EQ(all.size(), 3);
  EXPECT_EQ(plugin->getService<IGreeter>(all[0])->Greet(), QStringLiteral("second"));
  EXPECT_EQ(plugin->getService<IGreeter>(all[1])->Greet(), QStringLiteral("ranked"));
  EXPECT_EQ(plugin->getService<IGreeter>(all[2])->Greet(), QStringLiteral("first"));
  // The replacing properties held only a ranking, so the interface ids must have been carried over
  // by the registry.
  EXPECT_EQ(all[0].getProperty(nub::ServiceConstants::OBJECTCLASS).toStringList(), QStringList(QString::fromLatin1(id)));
}

TEST(ServiceRegistry, AContextThatGoesAwayTakesItsServicesAndUsesWithIt)
{
  Greeter greeter(QStringLiteral("owned"));
  auto user = MakePluginContext(QStringLiteral("org.tarvic.test.user"));
  zorbServiceReference reference;
  {
    auto owner = MakePluginContext(QStringLiteral("org.tarvic.test.owner"));
    // The returned handle is dropped on purpose: that does not unregister the service, which stays
    // until its owner goes.
    owner->registerService<IGreeter>(&greeter);
    reference = user->getServiceReference<IGreeter>();
    ASSERT_TRUE(reference);
    // This use is still held when the owner goes, which shows that a use does not keep a service
    // registered.
    user->getService(reference);
  }
  EXPECT_FALSE(reference);
  EXPECT_FALSE(user->getServiceReference<IGreeter>());
}

TEST(ServiceRegistry, AQObjectServiceDestroyedWhileRegisteredIsUnregistered)
{
  lumlog::Logger::SetStandardErrorEnabled(false);
  lumlog::Recorder log;
  auto plugin = MakePluginContext(QStringLiteral("org.tarvic.test.d"));
  auto * session = new Session;
  zorbServiceRegistration registration = plugin->registerService<Session>(session);
  ASSERT_TRUE(plugin->getServiceReference<Session>());
  // The destroyed signal runs the registry's handler within this statement, so the service is
  // already unregistered when delete returns.
  delete session;
  lumlog::Logger::SetStandardErrorEnabled(true);
  EXPECT_FALSE(registration);
  EXPECT_FALSE(plugin->getServiceReference<Session>());
  // The recorder must hold exactly one such warning, since the handler logs once before it
  // unregisters.
  EXPECT_EQ(log.Find(QStringLiteral("destroyed while registered"), lumlog::Warning).size(), 1u);
}

TEST(ModuleRegistry, AModuleRegisteredTwiceLivesUntilBothAreGoneAndTakesItsServices)
{
  nub::Module * module = nub::ModuleRegistry::Register(QStringLiteral("org_tarvic_test_module"));
  // Registering the same name again gives the existing module and has to be matched by a second
  // Unregister.
  EXPECT_EQ(nub::ModuleRegistry::Register(QStringLiteral("org_tarvic_test_module")), module);
  EXPECT_EQ(nub::ModuleRegistry::GetModule(QStringLiteral("org_tarvic_test_module")), module);

  Counter counter;
  module->GetModuleContext()->RegisterService<ICounter>(&counter);
  nub::ModuleRegistry::Unregister(QStringLiteral("org_tarvic_test_module"));
  // One registration is left, so the module and its service stay, and another module's context can
  // find the service.
  EXPECT_TRUE(nub::GetModuleContext()->GetServiceReference<ICounter>());
  nub::ModuleRegistry::Unregister(QStringLiteral("org_tarvic_test_module"));
  EXPECT_EQ(nub::ModuleRegistry::GetModule(QStringLiteral("org_tarvic_test_module")), nullptr);
  // The last Unregister took the service along, although nobody unregistered it through its
  // handle.
  EXPECT_FALSE(nub::GetModuleContext()->GetServiceReference<ICounter>());
}

} // namespace
