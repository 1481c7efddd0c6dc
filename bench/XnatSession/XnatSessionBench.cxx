// One client run of the XNAT session benchmark, timed by its driver (xnatsession-vs-curl.py):
//   XnatSessionBench login  <server url>
//   XnatSessionBench exists <server url> <object path> <count>
// The credentials come from the environment variables XNAT_USER and XNAT_PASSWORD.
// "login" opens a session in a fresh process (no connection yet) and prints the seconds open()
// took; "exists" opens a session, then asks `count` times whether the object exists and prints
// the requests per second of those calls.
#include "XnatBenchProfile.h"
#include "zorbException.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatObject.h"
#include "zorbXnatSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

namespace
{
/** The object at a given server path (the benchmark asks only whether it exists). */
class ObjectAtPath : public zorbXnatObject
{
public:
  ObjectAtPath(zorbXnatObject * parent, const QString & path)
    : zorbXnatObject(parent)
    , m_Path(path)
  {
  }
  QString resourceUri() const override { return m_Path; }

private:
  void fetchImpl() override {}
  void downloadImpl(const QString &) override {}
  QString m_Path;
};
} // namespace

int main(int argc, char ** argv)
{
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  const bool login = arguments.size() == 3 && arguments.at(1) == QLatin1String("login");
  const bool exists = arguments.size() == 5 && arguments.at(1) == QLatin1String("exists");
  if (!login && !exists)
  {
    std::fprintf(stderr, "usage: XnatSessionBench login <server url> | exists <server url> <path> <count>\n");
    return 2;
  }
  try
  {
    zorbXnatSession session(XnatBenchProfile(arguments.at(2)));
    QElapsedTimer clock;
    clock.start();
    session.open();
    if (login)
    {
      QTextStream(stdout) << "opened a session in " << clock.nsecsElapsed() / 1e9 << " s\n";
      return 0;
    }
    const int count = arguments.at(4).toInt();
    const auto object = new ObjectAtPath(session.dataModel(), arguments.at(3)); // the data model owns it
    clock.restart();
    for (int i = 0; i < count; ++i)
    {
      if (!session.exists(object))
      {
        std::fprintf(stderr, "%s does not exist\n", qPrintable(arguments.at(3)));
        return 1;
      }
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    QTextStream(stdout) << count << " exists calls in " << seconds << " s: " << count / seconds << " per second\n";
  }
  catch (const zorbException & failure)
  {
    std::fprintf(stderr, "failed: %s\n", failure.what());
    return 1;
  }
  return 0;
}
