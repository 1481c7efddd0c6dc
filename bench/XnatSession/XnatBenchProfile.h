#ifndef XnatBenchProfile_h
#define XnatBenchProfile_h

#include "zorbXnatLoginProfile.h"

#include <QUrl>

/** The login profile of a benchmark run: the server URL given, the credentials from the
 *  environment variables XNAT_USER and XNAT_PASSWORD (never on the command line, which every
 *  process listing shows). */
inline zorbXnatLoginProfile XnatBenchProfile(const QString & serverUrl)
{
  zorbXnatLoginProfile profile;
  profile.setServerUrl(QUrl(serverUrl));
  profile.setUserName(QString::fromUtf8(qgetenv("XNAT_USER")));
  profile.setPassword(QString::fromUtf8(qgetenv("XNAT_PASSWORD")));
  return profile;
}

#endif
