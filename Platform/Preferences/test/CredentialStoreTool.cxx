// The second process of the credential store tests: writes or checks one secret of a preferences
// node through the credential store, as the workbench does.
//   CredentialStoreTool write  <preferences file> <node> <key> <secret>
//   CredentialStoreTool expect <preferences file> <node> <key> <secret>
// Both print "stored" or "memory only" (where the store keeps secrets). `write` also stores the
// preference "Username" in the node and checks that the secret reads back in this process;
// `expect` exits 0 when the secret read equals the one given, 1 when not. The secret itself is
// never printed; the log goes to standard error. Exit 2: wrong arguments; 3: the secret written did not read back.
#include "sylvPreferenceSecrets.h"
#include "sylvPreferencesService.h"
#include "sylvSecretServiceCredentialStore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char ** argv)
{
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() != 6 || (arguments[1] != QLatin1String("write") && arguments[1] != QLatin1String("expect")))
  {
    std::fprintf(stderr, "usage: CredentialStoreTool write|expect <preferences file> <node> <key> <secret>\n");
    return 2;
  }
  const QString & key = arguments[4];
  const QString & secret = arguments[5];

  sylv::PreferencesService preferences(arguments[2]);
  sylv::IPreferences::Pointer node = preferences.GetSystemPreferences()->Node(arguments[3]);
  sylv::SecretServiceCredentialStore store(QStringLiteral("TarvicTests"));

  int status = 0;
  if (arguments[1] == QLatin1String("write"))
  {
    node->Put(QStringLiteral("Username"), QStringLiteral("someone"));
    sylv::PreferenceSecrets::Write(store, *node, key, secret);
    node->Flush();
    status = sylv::PreferenceSecrets::Read(store, *node, key) == secret ? 0 : 3;
  }
  else
  {
    status = sylv::PreferenceSecrets::Read(store, *node, key) == secret ? 0 : 1;
  }
  std::printf("%s\n", store.IsPersistent() ? "stored" : "memory only");
  return status;
}
