// The fixture plug-in library as the build makes it, looked at without the framework.
#include "zorbPluginActivator.h"
#include "zorbPluginConstants.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

#include <gtest/gtest.h>

namespace
{

const QString BaseLibrary = QStringLiteral(TARVIC_FIXTURE_PLUGIN_DIR "/liborg_tarvic_fixture_base.so");

// Reads the metadata that moc put into the library; this needs no activator object.
TEST(PluginLibrary, CarriesTheQtMetadataOfItsSymbolicName)
{
  ASSERT_TRUE(QFileInfo::exists(BaseLibrary));
  const QJsonObject metaData = QPluginLoader(BaseLibrary).metaData();
  // The symbolic name with its dots turned into underscores; the class name adds "_Activator" and
  // leaves out the namespace.
  EXPECT_EQ(metaData.value(QStringLiteral("IID")).toString(), QStringLiteral("org_tarvic_fixture_base"));
  EXPECT_EQ(metaData.value(QStringLiteral("className")).toString(), QStringLiteral("org_tarvic_fixture_base_Activator"));
#ifdef QT_NO_DEBUG
  EXPECT_EQ(metaData.value(QStringLiteral("debug")), QJsonValue(false)); // the project's Release build
#else
  EXPECT_EQ(metaData.value(QStringLiteral("debug")), QJsonValue(true)); // moc marks debug builds
#endif
  // Filled in by moc: the Qt version the plug-in was built with (major and minor; Qt 5.15 writes
  // the patch level as 0) and, since Qt 5.15, the architecture requirements "archreq".
  EXPECT_EQ(metaData.value(QStringLiteral("version")).toInt() >> 8, QT_VERSION >> 8);
  // No metadata file is attached, so MetaData reads as an empty object (Qt leaves the key out).
  EXPECT_TRUE(metaData.value(QStringLiteral("MetaData")).toObject().isEmpty());
  // Guards against extra keys: each one found has to be in this list, but not every listed one has
  // to be present.
  for (const QString & key : metaData.keys())
  {
    EXPECT_TRUE((QStringList{ "IID", "MetaData", "className", "debug", "version", "archreq" }).contains(key))
      << key.toStdString();
  }
}

// Calls the library's exported entry point directly, the one QPluginLoader uses to get the
// plug-in's object.
TEST(PluginLibrary, QtPluginInstanceKeepsOneActivatorUntilItIsDestroyed)
{
  QLibrary library(BaseLibrary);
  ASSERT_TRUE(library.load()) << library.errorString().toStdString();
  using InstanceFunction = QObject * (*)();
  auto instance = reinterpret_cast<InstanceFunction>(library.resolve("qt_plugin_instance"));
  ASSERT_NE(instance, nullptr);
  EXPECT_NE(library.resolve("qt_plugin_query_metadata"), nullptr);

  QObject * first = instance();
  ASSERT_NE(first, nullptr);
  // A second call returns the same object and does not make another.
  EXPECT_EQ(instance(), first);
  EXPECT_EQ(first->parent(), nullptr);
  // Unlike the className in the metadata, the meta-object's name includes the namespace.
  EXPECT_STREQ(first->metaObject()->className(), "tarvicfixture::org_tarvic_fixture_base_Activator");
  EXPECT_NE(first->qt_metacast("tarvicfixture::org_tarvic_fixture_base_Activator"), nullptr);
  // The interface can be reached by its class name and by the id declared for it; qobject_cast
  // relies on the id.
  EXPECT_NE(first->qt_metacast("zorbPluginActivator"), nullptr);
  EXPECT_NE(first->qt_metacast("org.plexara.pluginfw.pluginactivator"), nullptr);
  EXPECT_NE(qobject_cast<zorbPluginActivator *>(first), nullptr);

  // The new activator may get the old one's address, so comparing pointers would prove nothing;
  // the guard turning null does.
  QPointer<QObject> guard(first);
  delete first;
  QObject * second = instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(instance(), second);
  EXPECT_TRUE(guard.isNull());
}

TEST(PluginLibrary, ItsManifestIsACrLfResourceEndedByOneEmptyLine)
{
  QLibrary library(BaseLibrary);
  // Loading the library registers the resources compiled into it, so the ":/" paths below work
  // only after this.
  ASSERT_TRUE(library.load());
  QFile file(QStringLiteral(":/org.tarvic.fixture.base/META-INF/MANIFEST.MF"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));
  // Without its last two bytes the text ends in a single line end, so a match here would mean an
  // empty line further up.
  EXPECT_FALSE(bytes.chopped(2).contains("\r\n\r\n"));

  const QList<QByteArray> lines = bytes.split('\n');
  QStringList keys;
  for (const QByteArray & line : lines)
  {
    // Splitting at '\n' leaves an empty piece after the final one, which has no '\r' to check.
    if (!line.isEmpty())
    {
      ASSERT_TRUE(line.endsWith('\r')) << line.constData();
    }
    // The closing empty line is a lone '\r' of size 1 and holds no key.
    if (line.size() > 1)
    {
      keys << QString::fromUtf8(line.left(line.indexOf(':')));
    }
  }
  EXPECT_EQ(keys, (QStringList{ zorbPluginConstants::PLUGIN_SYMBOLICNAME, zorbPluginConstants::PLUGIN_CONTACTADDRESS,
                                zorbPluginConstants::PLUGIN_NAME, zorbPluginConstants::REQUIRE_PLUGIN,
                                zorbPluginConstants::PLUGIN_VENDOR, zorbPluginConstants::PLUGIN_VERSION }));
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/org.tarvic.fixture.base/plugin.xml")));
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/org.tarvic.fixture.base/resources/icon.xpm")));
}

} // namespace
