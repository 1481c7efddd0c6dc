// One client run of the REST client benchmark, timed by its driver (restclient-vs-curl.py):
//   RestClientBench download <server url> <resource> <file>
//   RestClientBench upload   <server url> <file> <resource>
//   RestClientBench gets     <server url> <resource> <count>
//   RestClientBench listing  <server url> <resource>
// Every request carries the Cookie header given in the environment variable XNAT_COOKIE. When
// XNAT_CA_BUNDLE names a PEM file, the client trusts its certificates (for an https server URL);
// certificate checks stay on.
// Prints one line: what was done, and the seconds it took inside the process.
#include "qFolioAPI.h"
#include "zorbXnatAPI.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

int main(int argc, char ** argv)
{
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() < 5 && !(arguments.size() == 4 && arguments.at(1) == QLatin1String("listing")))
  {
    std::fprintf(stderr, "usage: RestClientBench download|upload|gets|listing <server url> ...\n");
    return 2;
  }
  zorbXnatAPI client;
  client.setServerUrl(arguments.at(2));
  client.setDefaultRawHeaders({ { "Cookie", qgetenv("XNAT_COOKIE") } });
  const QString caBundle = QString::fromLocal8Bit(qgetenv("XNAT_CA_BUNDLE"));
  if (!caBundle.isEmpty() && !client.setCaBundle(caBundle))
  {
    std::fprintf(stderr, "no certificate in %s\n", qPrintable(caBundle));
    return 2;
  }
  const QString mode = arguments.at(1);
  QElapsedTimer clock;
  clock.start();
  bool succeeded = true;
  QString done;
  if (mode == QLatin1String("download"))
  {
    succeeded = client.sync(client.download(arguments.at(4), arguments.at(3)));
    done = QStringLiteral("downloaded ") + arguments.at(3);
  }
  else if (mode == QLatin1String("upload"))
  {
    succeeded = client.sync(client.upload(arguments.at(3), arguments.at(4),
                                          { { QStringLiteral("inbody"), QStringLiteral("true") },
                                            { QStringLiteral("overwrite"), QStringLiteral("true") } }));
    done = QStringLiteral("uploaded ") + arguments.at(3);
  }
  else if (mode == QLatin1String("gets"))
  {
    const int count = arguments.at(4).toInt();
    for (int i = 0; i < count && succeeded; ++i)
    {
      succeeded = client.sync(client.get(arguments.at(3)));
    }
    done = QStringLiteral("%1 GETs of ").arg(count) + arguments.at(3);
  }
  else if (mode == QLatin1String("listing"))
  {
    QList<QVariantMap> rows;
    succeeded = client.sync(client.get(arguments.at(3)), rows);
    done = QStringLiteral("listed %1 rows of ").arg(rows.size()) + arguments.at(3);
  }
  if (!succeeded)
  {
    std::fprintf(stderr, "failed: %s\n", qPrintable(client.errorString()));
    return 1;
  }
  QTextStream(stdout) << done << " in " << clock.nsecsElapsed() / 1e9 << " s\n";
  return 0;
}
