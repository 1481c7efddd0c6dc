/*
 * Exercises the preference tree through its service: typed values and paths, change events,
 * restarts, and files that cannot be read or written. Each test works on a file in a temporary
 * folder of its own. Inner scopes end a service, which writes what was not flushed, before its
 * file is read again. Tests that provoke log messages switch standard error off and catch them
 * with a Recorder, then switch it on again for the tests that follow.
 */
#include "sylvISylvPreferences.h"
#include "sylvPreferencesService.h"

#include "lumlogLogger.h"
#include "lumlogRecorder.h"
#include "zorbRuntimeException.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

const QString XnatNode = QStringLiteral("org.orva.views.xnat.treebrowser");

// Gives an empty array when the file cannot be opened.
QByteArray ReadAll(const QString & path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Preferences, NodesKeepTypedValuesAndTheirStructure)
{
  QTemporaryDir folder;
  sylv::PreferencesService service(folder.filePath(QStringLiteral("preferences.xml")));
  sylv::IPreferences::Pointer root = service.GetSystemPreferences();
  EXPECT_EQ(root->AbsolutePath(), QStringLiteral("/"));

  sylv::IPreferences::Pointer node = root->Node(XnatNode);
  EXPECT_EQ(node->AbsolutePath(), QStringLiteral("/") + XnatNode);
  // Node makes a node on the first request and returns the same one afterwards, so the pointers
  // are equal.
  EXPECT_EQ(root->Node(XnatNode), node);
  EXPECT_EQ(node->Get(QStringLiteral("Server Address"), QStringLiteral("default")), QStringLiteral("default"));

  node->Put(QStringLiteral("Server Address"), QStringLiteral("https://central.xnat.org"));
  // Even a null string makes the key: Keys lists it, and Get does not fall back to the default.
  node->Put(QStringLiteral("Port"), QString());
  node->PutBool(QStringLiteral("Silent Mode"), true);
  node->PutInt(QStringLiteral("Count"), -7);
  node->PutDouble(QStringLiteral("Scale"), 0.1);
  // The length is given because the first byte is zero; taken as a C string, the array would be
  // empty.
  node->PutByteArray(QStringLiteral("Blob"), QByteArray("\0\1\2", 3));
  // The keys come back sorted by name and not in the order they were put.
  EXPECT_EQ(node->Keys(), (QStringList{ "Blob", "Count", "Port", "Scale", "Server Address", "Silent Mode" }));
  EXPECT_EQ(node->Get(QStringLiteral("Port"), QStringLiteral("80")), QString()); // empty, not absent
  EXPECT_TRUE(node->GetBool(QStringLiteral("Silent Mode"), false));
  EXPECT_TRUE(node->GetBool(QStringLiteral("Server Address"), true)); // not a bool: the default
  EXPECT_EQ(node->GetInt(QStringLiteral("Count"), 0), -7);
  EXPECT_EQ(node->GetInt(QStringLiteral("Server Address"), 5), 5);
  // Compared exactly, so the stored form has to keep enough digits of 0.1 to give the same double
  // back.
  EXPECT_EQ(node->GetDouble(QStringLiteral("Scale"), 0.0), 0.1);
  EXPECT_EQ(node->GetByteArray(QStringLiteral("Blob"), QByteArray()), QByteArray("\0\1\2", 3));
  EXPECT_EQ(node->GetByteArray(QStringLiteral("Server Address"), "x"), QByteArray("x")); // not Base64

  node->Remove(QStringLiteral("Count"));
  EXPECT_FALSE(node->Keys().contains(QStringLiteral("Count")));

  // Empty parts of a path are skipped: "a//b/" names the node b below a.
  sylv::IPreferences::Pointer deep = node->Node(QStringLiteral("a//b/"));
  EXPECT_EQ(deep->AbsolutePath(), QStringLiteral("/") + XnatNode + QStringLiteral("/a/b"));
  EXPECT_EQ(deep->Parent()->Name(), QStringLiteral("a"));
  EXPECT_TRUE(root->NodeExists(QStringLiteral("/") + XnatNode + QStringLiteral("/a")));
  // A leading slash starts at the root, even when asked of a node deep in the tree.
  EXPECT_EQ(deep->Node(QStringLiteral("/") + XnatNode), node);
  EXPECT_EQ(root->ChildrenNames(), QStringList(XnatNode));
}

struct Listener
{
  std::vector<QString> events;
  void PropertyChanged(const sylv::ISylvPreferences::ChangeEvent & event)
  {
    events.push_back(event.property + QLatin1Char(':') +
                     (event.oldValue.isNull() ? QStringLiteral("<none>") : event.oldValue) + QStringLiteral("->") +
                     (event.newValue.isNull() ? QStringLiteral("<none>") : event.newValue));
  }
  void Changed(const sylv::ISylvPreferences * node) { events.push_back(QStringLiteral("flushed ") + node->Name()); }
};

TEST(Preferences, ListenersHearEachChangeAtOnceAndTheNodeAfterAFlush)
{
  QTemporaryDir folder;
  sylv::PreferencesService service(folder.filePath(QStringLiteral("preferences.xml")));
  // The events belong to ISylvPreferences, so the plain node pointer has to be cast before a
  // listener can be added.
  auto node = service.GetSystemPreferences()->Node(XnatNode).Cast<sylv::ISylvPreferences>();
  auto other = service.GetSystemPreferences()->Node(QStringLiteral("other")).Cast<sylv::ISylvPreferences>();
  ASSERT_TRUE(node);
  Listener listener;
  node->OnPropertyChanged +=
    sylv::MessageDelegate1<Listener, const sylv::ISylvPreferences::ChangeEvent &>(&listener, &Listener::PropertyChanged);
  node->OnChanged += sylv::MessageDelegate1<Listener, const sylv::ISylvPreferences *>(&listener, &Listener::Changed);
  // This node is never changed. Its listener shows that a flush tells changed nodes only, since
  // "flushed other" must not turn up.
  other->OnChanged += sylv::MessageDelegate1<Listener, const sylv::ISylvPreferences *>(&listener, &Listener::Changed);

  node->Put(QStringLiteral("Port"), QStringLiteral("80"));
  node->Put(QStringLiteral("Port"), QStringLiteral("80")); // same value: no event
  node->Put(QStringLiteral("Port"), QStringLiteral("8080"));
  node->Remove(QStringLiteral("Port"));
  node->Remove(QStringLiteral("Port")); // already gone: no event
  node->PutBool(QStringLiteral("Silent Mode"), false);
  node->Flush();
  node->Flush(); // nothing changed since
  // Eight calls give five events: the repeated Put, the second Remove and the second Flush add
  // none.
  EXPECT_EQ(listener.events, (std::vector<QString>{ "Port:<none>->80", "Port:80->8080", "Port:8080-><none>",
                                                    "Silent Mode:<none>->false", "flushed " + XnatNode }));
}

TEST(Preferences, SurviveARestartOfTheService)
{
  QTemporaryDir folder;
  // The folders config and Brantel do not exist yet, so saving has to make them.
  const QString file = folder.filePath(QStringLiteral("config/Brantel/preferences.xml"));
  // XML 1.0 does not allow \x01 or \x1f, and a parser turns a raw newline or tab in an attribute
  // into a blank. Values and keys must therefore be escaped to come back unchanged.
  const QString awkward = QStringLiteral("line one\nline two\t<&>\"' \x01\x1f end");
  {
    sylv::PreferencesService service(file);
    auto node = service.GetSystemPreferences()->Node(XnatNode);
    node->Put(QStringLiteral("Server Address"), QStringLiteral("http://localhost/xnat"));
    node->PutBool(QStringLiteral("Silent Mode"), true);
    node->Put(QStringLiteral("Awkward \x02 key"), awkward);
    service.GetSystemPreferences()->PutBool(QStringLiteral("SHOW_INTRO"), false);
    // Flushing the root also writes what was put into the nodes below it.
    service.GetSystemPreferences()->Flush();
    ASSERT_TRUE(QFile::exists(file));
    service.GetUserPreferences(QStringLiteral("alice"))
      ->Node(QStringLiteral("a/b"))
      ->Put(QStringLiteral("k"), QStringLiteral("v"));
    // not flushed: written when the service goes away
  }
  sylv::PreferencesService service(file);
  auto root = service.GetSystemPreferences();
  EXPECT_FALSE(root->GetBool(QStringLiteral("SHOW_INTRO"), true));
  auto node = root->Node(XnatNode);
  EXPECT_EQ(node->Get(QStringLiteral("Server Address"), QString()), QStringLiteral("http://localhost/xnat"));
  EXPECT_TRUE(node->GetBool(QStringLiteral("Silent Mode"), false));
  EXPECT_EQ(node->Get(QStringLiteral("Awkward \x02 key"), QString()), awkward);
  EXPECT_EQ(service.GetUsers(), QStringList(QStringLiteral("alice")));
  EXPECT_EQ(
    service.GetUserPreferences(QStringLiteral("alice"))->Node(QStringLiteral("a/b"))->Get(QStringLiteral("k"), QString()),
    QStringLiteral("v"));
}

TEST(Preferences, AnUnreadableFileIsKeptAsideAndThePreferencesStartEmpty)
{
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("preferences.xml"));
  // Starts as a proper file but never closes its elements, so the error comes after the entry "a"
  // has been seen. That entry must not remain in the tree.
  const QByteArray broken("<preferences version=\"1\"><system><entry key=\"a\" value=\"1\"/>");
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(broken);
  }
  lumlog::Logger::SetStandardErrorEnabled(false);
  lumlog::Recorder log;
  {
    // The end of this scope writes "b" to the original path, which is free because the broken file
    // was moved aside.
    sylv::PreferencesService service(file);
    EXPECT_TRUE(service.GetSystemPreferences()->Keys().isEmpty());
    service.GetSystemPreferences()->Put(QStringLiteral("b"), QStringLiteral("2"));
  }
  lumlog::Logger::SetStandardErrorEnabled(true);
  EXPECT_EQ(log.Find(QStringLiteral("cannot be read"), lumlog::Warning).size(), 1u);
  EXPECT_EQ(ReadAll(file + QStringLiteral(".unreadable")), broken);
  sylv::PreferencesService reread(file);
  EXPECT_EQ(reread.GetSystemPreferences()->Get(QStringLiteral("b"), QString()), QStringLiteral("2"));
}

TEST(Preferences, AFailedWriteIsReportedAndTheChangesStay)
{
  QTemporaryDir folder;
  // A plain file stands where the folder should be, so the write fails whatever rights the user
  // running the test has.
  const QString blocker = folder.filePath(QStringLiteral("not-a-folder"));
  {
    QFile out(blocker);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  }
  lumlog::Logger::SetStandardErrorEnabled(false);
  lumlog::Recorder log;
  {
    sylv::PreferencesService service(blocker + QStringLiteral("/preferences.xml"));
    auto root = service.GetSystemPreferences();
    root->Put(QStringLiteral("k"), QStringLiteral("v"));
    // The failed flush leaves the value in the node and the change still pending, so the service
    // tries again when it goes away and logs the loss.
    EXPECT_THROW(root->Flush(), zorbRuntimeException);
    EXPECT_EQ(root->Get(QStringLiteral("k"), QString()), QStringLiteral("v"));
  }
  lumlog::Logger::SetStandardErrorEnabled(true);
  EXPECT_EQ(log.Find(QStringLiteral("are lost"), lumlog::Error).size(), 1u); // said when the service went away
}

TEST(Preferences, ARemovedNodeLeavesTheTreeAndItsWeakPointersExpire)
{
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("preferences.xml"));
  sylv::PreferencesService service(file);
  sylv::IPreferences::WeakPtr weak;
  {
    // Once removed from the tree, the node is held by this pointer alone, so it has to go out of
    // scope before the weak pointer can expire.
    auto node = service.GetSystemPreferences()->Node(XnatNode);
    node->Put(QStringLiteral("k"), QStringLiteral("v"));
    node->Node(QStringLiteral("child"));
    weak = node;
    node->RemoveNode();
    // A removed node is cut off from its parent but stays usable for whoever still holds it.
    EXPECT_EQ(node->Parent(), nullptr);
    EXPECT_EQ(node->Get(QStringLiteral("k"), QString()), QStringLiteral("v")); // still answers from memory
  }
  EXPECT_TRUE(weak.Expired());
  EXPECT_FALSE(service.GetSystemPreferences()->NodeExists(XnatNode));
  service.GetSystemPreferences()->Flush();
  EXPECT_FALSE(ReadAll(file).contains("treebrowser"));
}

} // namespace
