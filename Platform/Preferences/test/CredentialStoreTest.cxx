// The credential store against a real Secret Service (each case runs in a D-Bus session of its
// own with an unlocked gnome-keyring, see Testing/SecretService), and its memory fallback in a
// process without a D-Bus session.
#include "sylvPreferenceSecrets.h"
#include "sylvPreferencesService.h"
#include "sylvSecretServiceCredentialStore.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace
{

const QString Service = QStringLiteral("TarvicTests"); // the tool's service name
const QString Node = QStringLiteral("org.orva.views.xnat.treebrowser");
// The name under which the node's "Password" is kept: the node's absolute path, a slash and the
// key. A test below compares it with what EntryName gives.
const QString Entry = QStringLiteral("/org.orva.views.xnat.treebrowser/Password");
// Holds blanks, punctuation and a letter outside ASCII, so a mistake in encoding or quoting on the
// way through a process or the keyring shows up.
const QString Secret = QStringLiteral("quill-Marbled 7319 ü!");

// How a child process ended. The status stays -1 for one that did not start, crashed or was
// killed, which no test takes for an expected exit code.
struct ProcessRun
{
  int status = -1;
  QString out;
  QString err;
};

// Blocks until the program ends and then collects its output. A program that cannot start or runs
// for over a minute is reported with ADD_FAILURE, but the caller goes on, with status -1 and empty
// texts. Standard output is trimmed so that the final newline does not disturb comparisons;
// standard error is left as it came.
ProcessRun RunProgram(const QString & program, const QStringList & arguments,
                      const QProcessEnvironment & environment = QProcessEnvironment::systemEnvironment())
{
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  ProcessRun run;
  if (!process.waitForFinished(60000)) // watchdog
  {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << program.toStdString() << " did not end";
    return run;
  }
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// Runs the helper program on the fixed node and the key "Password". As it is a process of its own,
// nothing this process holds in memory can answer for the store.
ProcessRun Tool(const QString & mode, const QString & preferencesFile, const QString & secret,
                const QProcessEnvironment & environment = QProcessEnvironment::systemEnvironment())
{
  return RunProgram(QStringLiteral(TARVIC_CREDENTIAL_STORE_TOOL),
                    { mode, preferencesFile, Node, QStringLiteral("Password"), secret }, environment);
}

/** What the Secret Service itself holds for the entry, read by libsecret's own tool. */
QString SecretToolLookup(const QString & entry)
{
  // Looks up by the attributes the store writes, with the plain service name as "server", so it
  // finds only entries that name no owner. The output is trimmed, so use it for secrets without
  // blanks at either end.
  return RunProgram(QStringLiteral("secret-tool"),
                    { QStringLiteral("lookup"), QStringLiteral("server"), Service, QStringLiteral("user"), entry })
    .out;
}

/** The files below `folder` that hold `secret` in clear: as UTF-8, UTF-16 or Base64 text. */
QStringList FilesHolding(const QString & folder, const QString & secret)
{
  const QByteArray utf8 = secret.toUtf8();
  // utf16() points at the string's own 16-bit units, so the byte length is twice size(), without
  // the terminator.
  const QByteArray utf16(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2);
  const QList<QByteArray> forms{ utf8, utf16, utf8.toBase64() };
  QStringList holding;
  // Without the Hidden filter the iterator would pass over dot folders, where programs commonly
  // keep their data below a home folder.
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    QFile file(it.next());
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    for (const QByteArray & form : forms)
    {
      if (bytes.contains(form))
      {
        holding << it.filePath();
        // One matching form is enough; the file is listed once.
        break;
      }
    }
  }
  return holding;
}

// A file that cannot be opened reads as empty. A test that something is absent therefore needs a
// second check that the file exists or holds its other values.
QByteArray ReadAll(const QString & path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** Writes a preferences file whose node holds the password as text (as an older version did). */
void WriteClearTextPassword(const QString & file, const QString & password)
{
  sylv::PreferencesService preferences(file);
  sylv::IPreferences::Pointer node = preferences.GetSystemPreferences()->Node(Node);
  node->Put(QStringLiteral("Server Address"), QStringLiteral("https://xnat.example.org"));
  node->Put(QStringLiteral("Password"), password);
  // Written before the function returns, so that the tool's process finds the text in the file.
  node->Flush();
}

/** An environment with no D-Bus session (and no display to start one from), its home folders in
 *  `home`. */
QProcessEnvironment WithoutDBus(const QString & home)
{
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char * name : { "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY" })
  {
    environment.remove(QString::fromLatin1(name));
  }
  environment.insert(QStringLiteral("HOME"), home);
  for (const char * name : { "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" })
  {
    // XDG_RUNTIME_DIR is redirected too because D-Bus clients may look for the session's socket
    // there when no address is set.
    environment.insert(QString::fromLatin1(name), home);
  }
  return environment;
}

TEST(SecretServiceCredentialStore, KeepsReplacesAndForgetsSecretsByKey)
{
  sylv::SecretServiceCredentialStore store(Service);
  // The first call on a fresh store, so it goes through the probe and shows that the keyring
  // answers before anything is written.
  EXPECT_TRUE(store.IsPersistent());

  // Covers two keys below one path, the same key below two paths, blanks at both ends, a long
  // value and text outside Latin-1.
  const QList<QPair<QString, QString>> entries{ { QStringLiteral("/a/Password"), Secret },
                                                { QStringLiteral("/a/Proxy Password"),
                                                  QStringLiteral(" with blanks and \"quotes\" ") },
                                                { QStringLiteral("/b/Password"), QString(500, QLatin1Char('k')) },
                                                { QStringLiteral("unicode"), QStringLiteral("pässwörd ✓ 密码") } };
  for (const auto & entry : entries)
  {
    EXPECT_EQ(store.WriteSecret(entry.first, entry.second), sylv::ICredentialStore::Keeping::Stored);
  }
  // Reading starts only after all the writes, so an entry that overwrote another would be noticed.
  for (const auto & entry : entries)
  {
    EXPECT_EQ(store.ReadSecret(entry.first), entry.second) << entry.first.toStdString();
  }
  // Asking the keyring directly shows that the secret is there and not just in the store's memory.
  EXPECT_EQ(SecretToolLookup(QStringLiteral("/a/Password")), Secret);

  EXPECT_EQ(store.WriteSecret(QStringLiteral("/a/Password"), QStringLiteral("second")),
            sylv::ICredentialStore::Keeping::Stored);
  EXPECT_EQ(store.ReadSecret(QStringLiteral("/a/Password")), QStringLiteral("second"));
  store.DeleteSecret(QStringLiteral("/a/Password"));
  // Null, not merely empty: this is how the store says that there is no entry.
  EXPECT_TRUE(store.ReadSecret(QStringLiteral("/a/Password")).isNull());
  EXPECT_EQ(store.ReadSecret(QStringLiteral("/a/Proxy Password")), entries[1].second); // the others stay
  // Deleting a missing key ends in EntryNotFound, which must not count as a failure; the last
  // IsPersistent check would turn false if it did.
  store.DeleteSecret(QStringLiteral("never written"));
  EXPECT_TRUE(store.ReadSecret(QStringLiteral("never written")).isNull());
  EXPECT_TRUE(store.IsPersistent());
}

TEST(SecretServiceCredentialStore, APasswordSavedByOneProcessIsReadByAnotherAndNeverReachesAFileInClear)
{
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("preferences.xml"));

  const ProcessRun write = Tool(QStringLiteral("write"), file, Secret);
  EXPECT_EQ(write.status, 0) << write.err.toStdString();
  EXPECT_EQ(write.out, QStringLiteral("stored"));
  ASSERT_TRUE(QFile::exists(file));
  // "someone" is the Username that the tool puts into the same node, so its presence shows that
  // the node was really written.
  EXPECT_TRUE(ReadAll(file).contains("someone"));   // the node's other values are in the file ...
  EXPECT_FALSE(ReadAll(file).contains("Password")); // ... the password is not

  const ProcessRun read = Tool(QStringLiteral("expect"), file, Secret);
  EXPECT_EQ(read.status, 0) << read.err.toStdString();
  EXPECT_EQ(read.out, QStringLiteral("stored"));
  EXPECT_EQ(SecretToolLookup(Entry), Secret);
  // A wrong secret has to give 1, which proves that the 0 above came from a comparison.
  EXPECT_EQ(Tool(QStringLiteral("expect"), file, QStringLiteral("another")).status, 1);

  // Nothing on disk holds it in clear: neither the preferences nor the keyring's own files.
  EXPECT_EQ(FilesHolding(folder.path(), Secret), QStringList());
  EXPECT_EQ(FilesHolding(qEnvironmentVariable("HOME"), Secret), QStringList());
  EXPECT_FALSE((write.err + read.err).contains(Secret));
}

TEST(SecretServiceCredentialStore, APasswordFoundAsTextInTheNodeMovesIntoTheStoreOnFirstRead)
{
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("preferences.xml"));
  WriteClearTextPassword(file, Secret);
  // Makes sure the text is in the file to begin with; otherwise the later check for its absence
  // would prove nothing.
  ASSERT_TRUE(ReadAll(file).contains(Secret.toUtf8()));

  const ProcessRun first = Tool(QStringLiteral("expect"), file, Secret);
  EXPECT_EQ(first.status, 0) << first.err.toStdString();
  // A single read was enough to take the key out of the node and rewrite the file, while the
  // server address beside it stayed.
  EXPECT_FALSE(ReadAll(file).contains("Password"));
  EXPECT_TRUE(ReadAll(file).contains("xnat.example.org"));
  EXPECT_EQ(SecretToolLookup(Entry), Secret);
  EXPECT_FALSE(first.err.contains(Secret));

  const ProcessRun second = Tool(QStringLiteral("expect"), file, Secret); // now from the store
  EXPECT_EQ(second.status, 0) << second.err.toStdString();
  EXPECT_EQ(FilesHolding(folder.path(), Secret), QStringList());
}

TEST(SecretServiceCredentialStore, WritingAPasswordRemovesTextLeftInTheNodeAndAnEmptyOneTheEntry)
{
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("preferences.xml"));
  WriteClearTextPassword(file, QStringLiteral("old clear text"));

  sylv::SecretServiceCredentialStore store(Service);
  {
    sylv::PreferencesService preferences(file);
    sylv::IPreferences::Pointer node = preferences.GetSystemPreferences()->Node(Node);
    EXPECT_EQ(sylv::PreferenceSecrets::EntryName(*node, QStringLiteral("Password")), Entry);
    // The node still holds the old text at this point. Write has to put the new secret into the
    // store and also drop the key from the node.
    EXPECT_EQ(sylv::PreferenceSecrets::Write(store, *node, QStringLiteral("Password"), Secret),
              sylv::ICredentialStore::Keeping::Stored);
    EXPECT_FALSE(node->Keys().contains(QStringLiteral("Password")));
  }
  EXPECT_FALSE(ReadAll(file).contains("old clear text")); // flushed at once
  EXPECT_EQ(store.ReadSecret(Entry), Secret);

  sylv::PreferencesService preferences(file);
  sylv::IPreferences::Pointer node = preferences.GetSystemPreferences()->Node(Node);
  // An empty secret means removal: the entry itself goes, and no empty one is kept in its place.
  sylv::PreferenceSecrets::Write(store, *node, QStringLiteral("Password"), QString());
  EXPECT_TRUE(store.ReadSecret(Entry).isNull());
  EXPECT_TRUE(sylv::PreferenceSecrets::Read(store, *node, QStringLiteral("Password")).isEmpty());
}

TEST(SecretServiceCredentialStore, ASecretOfThePlainEntryMovesToTheEntryNamingItsOwner)
{
  QTemporaryDir folder;
  sylv::SecretServiceCredentialStore store(Service);
  sylv::PreferencesService preferences(folder.filePath(QStringLiteral("preferences.xml")));
  sylv::IPreferences::Pointer node = preferences.GetSystemPreferences()->Node(Node);
  // ItemService splits this name at " for ", so the part after it becomes the end of the "server"
  // attribute, while the plain entry keeps the bare service name.
  const QString owned = Entry + QStringLiteral(" for tarvic@https://xnat.example.org");
  EXPECT_EQ(store.ItemService(owned), Service + QStringLiteral(": tarvic@https://xnat.example.org"));
  EXPECT_EQ(store.ItemService(Entry), Service);

  store.WriteSecret(Entry, Secret); // as a version that named no owner kept it
  // Nothing is stored under the owned name yet, so Read falls back to the plain entry. The two
  // checks that follow show a move and not a copy.
  EXPECT_EQ(sylv::PreferenceSecrets::Read(store, *node, QStringLiteral("Password"), owned), Secret);
  EXPECT_TRUE(store.ReadSecret(Entry).isNull());
  EXPECT_EQ(store.ReadSecret(owned), Secret);

  // Another owner has none: the plain entry is gone, and no other owner's secret is handed out.
  const QString other = Entry + QStringLiteral(" for guest@https://xnat.example.org");
  EXPECT_TRUE(sylv::PreferenceSecrets::Read(store, *node, QStringLiteral("Password"), other).isNull());
  // With an owner's entry given, the empty secret removes that entry.
  sylv::PreferenceSecrets::Write(store, *node, QStringLiteral("Password"), QString(), owned);
  EXPECT_TRUE(store.ReadSecret(owned).isNull());
}

TEST(MemoryCredentialFallback, WithoutADBusSessionPasswordsLiveInTheProcessOnlyAndNothingIsWrittenInClear)
{
  QTemporaryDir home;
  QTemporaryDir folder;
  const QProcessEnvironment environment = WithoutDBus(home.path());
  const QString file = folder.filePath(QStringLiteral("preferences.xml"));

  // Only the tool runs without a bus; this process keeps its own session. The write still
  // succeeds, as the store falls back to memory, and the tool's output and log both say so.
  const ProcessRun write = Tool(QStringLiteral("write"), file, Secret, environment);
  EXPECT_EQ(write.status, 0) << write.err.toStdString(); // read back in the same process
  EXPECT_EQ(write.out, QStringLiteral("memory only"));
  EXPECT_TRUE(write.err.contains("Passwords are kept in memory for this session only")) << write.err.toStdString();
  EXPECT_TRUE(ReadAll(file).contains("someone"));

  const ProcessRun read = Tool(QStringLiteral("expect"), file, Secret, environment);
  EXPECT_EQ(read.status, 1); // gone with the process
  EXPECT_EQ(read.out, QStringLiteral("memory only"));

  // A password left as text is moved out of the file even so.
  const QString legacy = folder.filePath(QStringLiteral("legacy.xml"));
  WriteClearTextPassword(legacy, Secret);
  // Read moves the text from the node into the store's memory, which can still answer within this
  // process, hence status 0. A later process would no longer find it.
  const ProcessRun moved = Tool(QStringLiteral("expect"), legacy, Secret, environment);
  EXPECT_EQ(moved.status, 0) << moved.err.toStdString();
  EXPECT_FALSE(ReadAll(legacy).contains("Password"));

  EXPECT_EQ(FilesHolding(folder.path(), Secret), QStringList());
  EXPECT_EQ(FilesHolding(home.path(), Secret), QStringList());
  EXPECT_FALSE((write.err + read.err + moved.err).contains(Secret));
}

} // namespace

// Refuses to start outside the fixture, with a failing exit code so that such a run does not pass
// for a success.
int main(int argc, char ** argv)
{
  // These tests write into the Secret Service of their session: never into a user's own keyring.
  if (!qEnvironmentVariableIsSet("TARVIC_SECRET_SERVICE_FIXTURE"))
  {
    std::fprintf(stderr, "Run these tests through Testing/SecretService/with-secret-service.sh (ctest does).\n");
    return 2;
  }
  // The store's event loop and QtKeychain's D-Bus calls need an application object, so it is made
  // before the tests and outlives them.
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
