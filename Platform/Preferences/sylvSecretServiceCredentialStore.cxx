/*
 * Runs QtKeychain's asynchronous jobs as if they were plain calls. Reading, writing and deleting
 * each build a job for the key and hand it to Run, which waits for the result. An error other than
 * a missing entry ends in MarkUnreachable, and from then on requests are answered by m_Memory
 * alone and no further job is started.
 */
#include "sylvSecretServiceCredentialStore.h"

#include "lumlog.h"

#include <QEventLoop>

#include <qt5keychain/keychain.h>

namespace sylv
{

namespace
{
// A key that is never written: reading it tells whether the protected store answers.
const QString ProbeKey = QStringLiteral("org.sylvar.core.runtime.credentialstore.probe");
} // namespace

SecretServiceCredentialStore::SecretServiceCredentialStore(const QString & service, QObject * parent)
  : QObject(parent)
  , m_Service(service)
{
}

SecretServiceCredentialStore::~SecretServiceCredentialStore() = default;

QString SecretServiceCredentialStore::ItemService(const QString & key) const
{
  // The last marker decides: "/a/Password for me@host" gives "<service>: me@host".
  const QString marker = QStringLiteral(" for ");
  const int owner = key.lastIndexOf(marker);
  return owner < 0 ? m_Service : m_Service + QStringLiteral(": ") + key.mid(owner + marker.size());
}

int SecretServiceCredentialStore::Run(QKeychain::Job & job)
{
  // The job is a local of the caller, which still reads its text and error after Run, so it must
  // not delete itself.
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  QEventLoop loop;
  bool finished = false;
  connect(&job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
    finished = true;
    loop.quit();
  });
  job.start();
  // A job may finish inside start(). Its quit() would then come before exec() and be lost, and the
  // loop would wait forever.
  if (!finished)
  {
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  m_Asked = true;
  return job.error();
}

void SecretServiceCredentialStore::MarkUnreachable(const QString & reason)
{
  if (!m_Unreachable)
  {
    LUM_WARN << "The credential store (the desktop's Secret Service) is not reachable: " << reason
             << ". Passwords are kept in memory for this session only.";
  }
  m_Unreachable = true;
}

QString SecretServiceCredentialStore::ReadSecret(const QString & key)
{
  if (m_Memory.Contains(key) || m_Unreachable)
  {
    return m_Memory.ReadSecret(key);
  }
  QKeychain::ReadPasswordJob job(ItemService(key));
  job.setKey(key);
  switch (Run(job))
  {
    case QKeychain::NoError:
      return job.textData();
    case QKeychain::EntryNotFound:
      // No entry is a valid answer, so the store stays reachable.
      return QString();
    default:
      MarkUnreachable(job.errorString());
      return QString();
  }
}

ICredentialStore::Keeping SecretServiceCredentialStore::WriteSecret(const QString & key, const QString & secret)
{
  if (!m_Unreachable)
  {
    QKeychain::WritePasswordJob job(ItemService(key));
    job.setKey(key);
    job.setTextData(secret);
    if (Run(job) == QKeychain::NoError)
    {
      // ReadSecret looks in memory first and would otherwise return an older secret.
      m_Memory.DeleteSecret(key);
      return Keeping::Stored;
    }
    MarkUnreachable(job.errorString());
  }
  return m_Memory.WriteSecret(key, secret);
}

void SecretServiceCredentialStore::DeleteSecret(const QString & key)
{
  m_Memory.DeleteSecret(key);
  if (m_Unreachable)
  {
    return;
  }
  QKeychain::DeletePasswordJob job(ItemService(key));
  job.setKey(key);
  const int error = Run(job);
  if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
  {
    // The old secret may still be there: it must not be read back later.
    MarkUnreachable(job.errorString());
  }
}

bool SecretServiceCredentialStore::IsPersistent()
{
  if (!m_Asked && !m_Unreachable)
  {
    // EntryNotFound is the expected answer here and leaves m_Unreachable false.
    ReadSecret(ProbeKey);
  }
  return !m_Unreachable;
}

} // namespace sylv
