/*
 * Checks that configurations kept through the preferences service come back from the file with the
 * same properties and value types. Each test updates in an inner scope, so the first service is
 * gone before a second one reads the same file. The admin is given a pointer to the service, so
 * the service is made first and destroyed last.
 */
#include "sylvPreferencesService.h"
#include "zorbConfigurationAdminService.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

const QString HelpPid = QStringLiteral("org.sylvar.services.help");
const QString HomePage = QStringLiteral("qthelp://org.orva.gui.qt.diffusionimagingapp/bundle/index.html");

TEST(ConfigurationAdmin, UpdatesAPidWithAPropertyTableThatSurvivesARestart)
{
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("preferences.xml"));
  {
    sylv::PreferencesService preferences(file);
    zorbConfigurationAdminService admin(&preferences);
    QObject * service = &admin;
    auto * asInterface = qobject_cast<zorbConfigurationAdmin *>(service);
    ASSERT_NE(asInterface, nullptr);
    // qt_metacast looks interfaces up by their id string, so a changed id fails here even when the
    // cast by type works.
    EXPECT_NE(service->qt_metacast("org.plexara.service.cm.ConfigurationAdmin"), nullptr);

    zorbConfigurationPtr help = asInterface->getConfiguration(HelpPid, QString());
    EXPECT_EQ(help->getPid(), HelpPid);
    EXPECT_TRUE(help->getProperties().isEmpty());
    EXPECT_TRUE(asInterface->listConfigurations().isEmpty()); // made, but not updated

    QSignalSpy updated(&admin, &zorbConfigurationAdminService::configurationUpdated);
    help->update({ { QStringLiteral("homePage"), HomePage } });
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(asInterface->getConfiguration(HelpPid)->getProperties(),
              (zorbDictionary{ { QStringLiteral("homePage"), HomePage } }));

    zorbConfigurationPtr other = asInterface->getConfiguration(QStringLiteral("org.tarvic.other"),
                                                               QStringLiteral("org.tarvic.plugin"));
    other->update({ { QStringLiteral("count"), 3 }, { QStringLiteral("names"), QStringList{ "a", "b" } } });
    // Removed before the restart, so the second admin may list the help configuration only.
    other->remove();
    EXPECT_TRUE(other->getProperties().isEmpty());
  }
  sylv::PreferencesService preferences(file);
  zorbConfigurationAdminService admin(&preferences);
  const QList<zorbConfigurationPtr> kept = admin.listConfigurations();
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept.front()->getPid(), HelpPid);
  const zorbDictionary properties = kept.front()->getProperties();
  EXPECT_EQ(properties, (zorbDictionary{ { QStringLiteral("homePage"), HomePage } }));
  EXPECT_EQ(properties.value(QStringLiteral("homePage")).type(), QVariant::String);
}

TEST(ConfigurationAdmin, TypesOfValuesSurviveAsTheyWere)
{
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("preferences.xml"));
  const zorbDictionary values{ { QStringLiteral("count"), 3 },
                               { QStringLiteral("ratio"), 0.5 },
                               { QStringLiteral("on"), true },
                               { QStringLiteral("names"), QStringList{ "a", "b" } } };
  {
    sylv::PreferencesService preferences(file);
    // The admin is a temporary that lasts until the end of the statement, so the update still runs
    // with it alive.
    zorbConfigurationAdminService(&preferences).getConfiguration(QStringLiteral("typed"))->update(values);
  }
  sylv::PreferencesService preferences(file);
  const zorbDictionary read =
    zorbConfigurationAdminService(&preferences).getConfiguration(QStringLiteral("typed"))->getProperties();
  EXPECT_EQ(read, values);
  // In Qt 5 a QVariant converts before it compares, so an int that came back as the text "3" would
  // still equal 3. The type check tells them apart.
  EXPECT_EQ(read.value(QStringLiteral("count")).type(), QVariant::Int);
}

} // namespace
