// The framework's readers and tables, without plug-ins.
#include "sylvExtensionType.h"
#include "sylvPluginXmlReader.h"
#include "zorbPluginManifest.h"
#include "zorbPluginOrder.h"
#include "zorbRuntimeException.h"

#include "lumlogLogger.h"
#include "lumlogRecorder.h"

#include <gtest/gtest.h>

namespace
{

// Each input must be refused by `read` with a zorbRuntimeException whose message holds the text.
template <typename Read>
void ExpectRefused(const std::vector<std::pair<QByteArray, QString>> & cases, Read read)
{
  // The cases run one after another, and a failed one does not stop the rest, since the checks
  // used here are non-fatal.
  for (const auto & entry : cases)
  {
    try
    {
      read(entry.first);
      // Reached only when the call above did not throw; the input is printed to tell which case it
      // was.
      ADD_FAILURE() << "accepted: " << entry.first.constData();
    }
    catch (const zorbRuntimeException & exception)
    {
      // Tests for a part of the message, so a case fixes the telling words and not the whole
      // wording. An exception of another type is not caught here and fails the test.
      EXPECT_TRUE(exception.message().contains(entry.second)) << exception.message().toStdString();
    }
  }
}

// Checks that keys keep their document order, that CRLF and LF line ends both work, and that a
// required plug-in is reduced to its bare name.
TEST(PluginManifest, ReadsKeysInOrderAndTheRequiredPlugins)
{
  const zorbPluginManifest manifest = zorbPluginManifest::parse(
    "Plugin-SymbolicName: org.orva.gui.qt.xnat\r\nPlugin-Name: XNAT Plugin\r\n"
    "Require-Plugin: org.orva.gui.qt.common,org.orva.gui.qt.datamanager;resolution:=optional\r\n"
    "Plugin-Vendor: Brantel, Lumarch\r\nPlugin-Version: 0.1\r\n\r\n");
  EXPECT_EQ(manifest.symbolicName(), QStringLiteral("org.orva.gui.qt.xnat"));
  EXPECT_EQ(manifest.keys(),
            (QStringList{ "Plugin-SymbolicName", "Plugin-Name", "Require-Plugin", "Plugin-Vendor", "Plugin-Version" }));
  // A comma splits the value only where a list is asked for: value returns "Brantel, Lumarch"
  // whole, while requiredPlugins cuts Require-Plugin at its comma.
  EXPECT_EQ(manifest.value(QStringLiteral("Plugin-Vendor")), QStringLiteral("Brantel, Lumarch"));
  // The part from the ";" on is dropped, so "org.orva.gui.qt.datamanager;resolution:=optional"
  // counts as a plain requirement.
  EXPECT_EQ(manifest.requiredPlugins(), (QStringList{ "org.orva.gui.qt.common", "org.orva.gui.qt.datamanager" }));
  // A key that is not in the manifest gives a null string, so callers can tell it from a key that
  // is there.
  EXPECT_TRUE(manifest.value(QStringLiteral("Plugin-ContactAddress")).isNull());

  // Plain LF line ends are read the same way.
  EXPECT_EQ(zorbPluginManifest::parse("Plugin-SymbolicName: a.b\nRequire-Plugin: c\n").requiredPlugins(), QStringList("c"));
}

TEST(PluginManifest, RefusesMalformedManifestsNamingTheFault)
{
  // The cases cover a line without a key, a repeated key, a symbolic name that is missing or
  // blank, and names with a path or an empty segment between dots. A name of spaces only is
  // reported as missing, not as malformed.
  const std::vector<std::pair<QByteArray, QString>> cases{
    { "Plugin-SymbolicName: a\r\nno key here\r\n\r\n", QStringLiteral("line 2 is not") },
    { "Plugin-SymbolicName: a\r\nPlugin-Name: x\r\nPlugin-Name: y\r\n\r\n", QStringLiteral("given twice") },
    { "Plugin-Name: x\r\n\r\n", QStringLiteral("no Plugin-SymbolicName") },
    { "Plugin-SymbolicName:   \r\n\r\n", QStringLiteral("no Plugin-SymbolicName") },
    { "", QStringLiteral("no Plugin-SymbolicName") },
    { "Plugin-SymbolicName: ../escape\r\n\r\n", QStringLiteral("\"../escape\" is not a dotted name") },
    { "Plugin-SymbolicName: org..orva\r\n\r\n", QStringLiteral("is not a dotted name") }
  };
  ExpectRefused(cases, [](const QByteArray & bytes) { zorbPluginManifest::parse(bytes); });
}

TEST(PluginXml, ReadsExtensionsWithTheirElementsAndUniqueIds)
{
  // The three extensions differ in their id: one with dots, one short and one without. The
  // extension-point between them must be passed over without ending the read or adding to the
  // result.
  const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?eclipse version=\"3.0\"?>\r\n<plugin>\r\n"
                         "<extension id=\"org.orva.qt.coreapplication\" point=\"org.sylvar.osgi.applications\">"
                         "<application><run class=\"QorvaCoreApplication\"/></application></extension>\r\n"
                         "<extension id=\"diffusion\" point=\"org.sylvar.core.runtime.products\">"
                         "<product name=\"ORVA Diffusion\" application=\"org.orva.qt.diffusionimagingapp\"/></extension>\r\n"
                         "<extension-point id=\"declared\" name=\"ignored\"/>\r\n"
                         "<extension point=\"org.sylvar.ui.views\"><view id=\"v\" class=\"V\">"
                         "<description> Search, browse </description></view></extension>\r\n</plugin>\r\n";
  const QList<sylv::Extension::Pointer> extensions =
    sylv::PluginXmlReader::Read(xml, QStringLiteral("org.orva.gui.qt.diffusionimagingapp"));
  // Fatal on a mismatch, because the lines below index into the list.
  ASSERT_EQ(extensions.size(), 3);
  EXPECT_EQ(extensions[0]->GetUniqueIdentifier(), QStringLiteral("org.orva.qt.coreapplication"));
  // The short id "diffusion" is completed with the contributor passed to Read, not with anything
  // from the XML.
  EXPECT_EQ(extensions[1]->GetUniqueIdentifier(), QStringLiteral("org.orva.gui.qt.diffusionimagingapp.diffusion"));
  EXPECT_TRUE(extensions[2]->GetUniqueIdentifier().isNull());

  const sylv::ConfigurationElement::Pointer run = extensions[0]->GetConfigurationElements()[0]->GetChildren(
    QStringLiteral("run"))[0];
  EXPECT_EQ(run->GetAttribute(QStringLiteral("class")), QStringLiteral("QorvaCoreApplication"));
  EXPECT_EQ(run->GetParent()->GetName(), QStringLiteral("application"));
  // The Extension constructor sets the link on its top elements only, so this checks that the
  // nested run element reports the same extension. It holds only while the list above keeps the
  // extension alive.
  EXPECT_EQ(run->GetDeclaringExtension(), extensions[0].GetPointer());
  EXPECT_EQ(run->GetContributor(), QStringLiteral("org.orva.gui.qt.diffusionimagingapp"));
  const sylv::ConfigurationElement::Pointer view = extensions[2]->GetConfigurationElements()[0];
  // Attribute names follow the order in which they are written in the XML.
  EXPECT_EQ(view->GetAttributeNames(), (QStringList{ "id", "class" }));
  EXPECT_TRUE(view->GetAttribute(QStringLiteral("icon")).isNull());
  // The blanks around the text are trimmed, while the one after the comma stays.
  EXPECT_EQ(view->GetChildren()[0]->GetValue(), QStringLiteral("Search, browse"));
}

TEST(PluginXml, RefusesMalformedDocumentsNamingWhere)
{
  // The mismatched tag and the second root are found by the XML reader itself, so those cases
  // check only the position that Read appends. The other texts come from messages that Read raises
  // for a wrong root, a missing point and a stray element.
  const std::vector<std::pair<QByteArray, QString>> cases{
    { "<plugin><extension point=\"p\"><view></extension></plugin>", QStringLiteral("line 1") },
    { "<plugins/>", QStringLiteral("not <plugin>") },
    { "<plugin><extension><view/></extension></plugin>", QStringLiteral("without a point") },
    { "<plugin><view/></plugin>", QStringLiteral("unexpected element <view>") },
    { "<plugin/><plugin/>", QStringLiteral("line 1") },
    { "", QStringLiteral("") }
  };
  ExpectRefused(cases, [](const QByteArray & bytes) { sylv::PluginXmlReader::Read(bytes, QStringLiteral("x")); });
}

TEST(PluginOrder, RequiredPluginsStartFirstAndUnmetRequirementsArePassedOn)
{
  // The second argument names what is already available: runtime has no entry of its own, yet it
  // satisfies base. The entries put addon before the base it needs, so keeping the input order
  // would fail.
  const zorbPluginOrder::Result result = zorbPluginOrder::Sort({ { "addon", { "base" } },
                                                                 { "base", { "runtime" } },
                                                                 { "orphan", { "base", "absent" } },
                                                                 { "child", { "orphan" } },
                                                                 { "loop1", { "loop2" } },
                                                                 { "loop2", { "loop1" } },
                                                                 { "free", {} } },
                                                               { "runtime" });
  // addon has to wait for base, and free needs nothing. The runtime plug-in is not listed, since
  // it is not among those to be sorted.
  EXPECT_EQ(result.order, (QStringList{ "base", "addon", "free" }));
  // The four are orphan, child, loop1 and loop2. The check is fatal because the entries are
  // indexed next.
  ASSERT_EQ(result.unstartable.size(), 4);
  EXPECT_EQ(result.unstartable[0].first, QStringLiteral("orphan"));
  EXPECT_EQ(result.unstartable[0].second, QStringLiteral("it requires absent, which is not installed"));
  // A failure is passed on with the direct cause: child names orphan, not the absent plug-in
  // behind it.
  EXPECT_EQ(result.unstartable[1].second, QStringLiteral("it requires orphan, which cannot start"));
  // loop1 and loop2 require each other, so neither can come first; the reason has to speak of a
  // cycle and not of a plug-in that is not installed.
  EXPECT_TRUE(result.unstartable[2].second.contains(QStringLiteral("cycle")));
}

QObject * MakeObject()
{
  return new QObject;
}

// Counts real deletions only, so a call with null leaves it unchanged.
int s_Destroyed = 0;
void DestroyObject(QObject * object)
{
  s_Destroyed += object ? 1 : 0;
  delete object;
}

// Follows one class through its whole life in the table: registered under an owner, refused a
// second time, created, destroyed and removed with its owner.
TEST(ExtensionTypes, RegisterCreateDestroyAndRefuseASecondRegistrationOfAName)
{
  // The refusals below log warnings on purpose. They are kept off the standard error output and
  // looked up in the recorder instead.
  lumlog::Logger::SetStandardErrorEnabled(false);
  lumlog::Recorder log;
  int id = 0;
  {
    // The braces end the scope right after the registration, so the second attempt further down is
    // made without an owner.
    sylv::ExtensionType::OwnerScope scope(QStringLiteral("org.tarvic.test.owner"));
    id = sylv::ExtensionType::registerType("TestRegisteredClass", DestroyObject, MakeObject);
  }
  ASSERT_GT(id, 0);
  EXPECT_EQ(sylv::ExtensionType::type("TestRegisteredClass"), id);
  EXPECT_EQ(sylv::ExtensionType::typeName(id), QStringLiteral("TestRegisteredClass"));
  EXPECT_EQ(sylv::ExtensionType::owner(id), QStringLiteral("org.tarvic.test.owner"));
  // The same functions under the same name are refused as well: only the name decides.
  EXPECT_EQ(sylv::ExtensionType::registerType("TestRegisteredClass", DestroyObject, MakeObject), 0);
  // The warning names the owner of the entry that stays, and is logged once for the one refused
  // attempt.
  EXPECT_EQ(log.Find(QStringLiteral("already registered by org.tarvic.test.owner"), lumlog::Warning).size(), 1u);
  EXPECT_EQ(sylv::ExtensionType::registerType("", DestroyObject, MakeObject), 0);

  QObject * object = sylv::ExtensionType::construct(id);
  ASSERT_NE(object, nullptr);
  sylv::ExtensionType::destroy(id, object);
  // Null is passed through to DestroyObject, which adds 0 to the counter. The total of 1 below
  // thus comes from the real object alone.
  sylv::ExtensionType::destroy(id, nullptr);
  EXPECT_EQ(s_Destroyed, 1);

  // create looks up the name first and gets id 0, so it logs the warning and returns null without
  // calling construct.
  EXPECT_EQ(sylv::ExtensionType::create(QStringLiteral("NoSuchClass")), nullptr);
  EXPECT_EQ(log.Find(QStringLiteral("No plug-in registered the class NoSuchClass"), lumlog::Warning).size(), 1u);

  // The table lasts as long as the process, so the class is taken out again, by way of its owner.
  sylv::ExtensionType::unregisterTypesOf(QStringLiteral("org.tarvic.test.owner"));
  lumlog::Logger::SetStandardErrorEnabled(true);
  EXPECT_EQ(sylv::ExtensionType::type("TestRegisteredClass"), 0);
  EXPECT_FALSE(sylv::ExtensionType::isRegistered(id));
  // The old id stays invalid after the removal, and construct answers null for it without calling
  // the function that was registered.
  EXPECT_EQ(sylv::ExtensionType::construct(id), nullptr);
}

} // namespace
