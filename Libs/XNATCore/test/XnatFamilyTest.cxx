// The XNAT exceptions, the login profile and the settings interface.
#include "zorbXnatAuthenticationException.h"
#include "zorbXnatException.h"
#include "zorbXnatInvalidSessionException.h"
#include "zorbXnatLoginProfile.h"
#include "zorbXnatProtocolFailureException.h"
#include "zorbXnatRequestFailure.h"
#include "zorbXnatSettings.h"
#include "zorbXnatTimeoutException.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

namespace
{

// One row of the table below: the class name expected from name(), and a maker that lets a single
// loop create objects of different classes.
struct FamilyMember
{
  const char * name;
  // Returns a new object on the heap through the base pointer; the caller owns it.
  std::function<zorbException *(const QString &)> make;
};

// The name is passed as a text of its own rather than taken from the class, so the test compares
// name() with an independent value.
template <class Exception>
FamilyMember Member(const char * name)
{
  return { name, [](const QString & message) { return new Exception(message); } };
}

TEST(XnatExceptions, NameCloneAndRethrowKeepTheMostDerivedClass)
{
  const FamilyMember family[] = { Member<zorbXnatException>("zorbXnatException"),
                                  Member<zorbXnatAuthenticationException>("zorbXnatAuthenticationException"),
                                  Member<zorbXnatInvalidSessionException>("zorbXnatInvalidSessionException"),
                                  Member<zorbXnatProtocolFailureException>("zorbXnatProtocolFailureException"),
                                  Member<zorbXnatTimeoutException>("zorbXnatTimeoutException") };
  for (const FamilyMember & member : family)
  {
    SCOPED_TRACE(member.name);
    // The object is deleted through a pointer to the root class, which needs a virtual destructor
    // there.
    const std::unique_ptr<zorbException> original(member.make(QStringLiteral("Request failed.")));
    EXPECT_STREQ(original->name(), member.name);
    // These casts stand for the handlers a caller may write: each class has to be caught as a
    // zorbRuntimeException and as a zorbXnatException.
    EXPECT_NE(dynamic_cast<zorbRuntimeException *>(original.get()), nullptr);
    EXPECT_NE(dynamic_cast<zorbXnatException *>(original.get()), nullptr);

    const std::unique_ptr<zorbException> copy(original->clone());
    // typeid of a dereferenced pointer to a polymorphic class gives the class of the object
    // itself, so a clone cut down to a base class would differ here.
    EXPECT_EQ(typeid(*copy), typeid(*original));
    EXPECT_STREQ(copy->what(), "Request failed.");
    try
    {
      copy->rethrow();
    }
    catch (const zorbException & thrown)
    {
      EXPECT_EQ(typeid(thrown), typeid(*original));
      // A throw expression copies its operand, so the object caught is not the one that copy owns,
      // and each is destroyed on its own.
      EXPECT_NE(&thrown, copy.get());
    }
  }
  // A clone through the family's root keeps its class.
  const zorbXnatAuthenticationException rejected(QStringLiteral("Could not get a session id."));
  const zorbXnatException & held = rejected;
  // The assignment to this pointer type compiles only because clone() called on a
  // zorbXnatException returns a pointer of that class and not one to the root.
  const std::unique_ptr<zorbXnatException> clone(held.clone());
  EXPECT_STREQ(clone->name(), "zorbXnatAuthenticationException");
  EXPECT_EQ(clone->message(), QStringLiteral("Could not get a session id."));
}

TEST(XnatExceptions, WhatARequestCameToTravelsAsTheCauseThroughClonesAndRethrows)
{
  qFolioFailure notFound;
  notFound.kind = qFolioAPI::ErrorNetwork;
  notFound.httpStatus = 404;
  notFound.serverText = QStringLiteral("No such project");
  // The failure is wrapped in a temporary that ends with this statement, so the outer exception
  // must keep a cause of its own for the checks below to read.
  const zorbRuntimeException thrown(QStringLiteral("Http request failed. {...}: 203: ..."),
                                    zorbXnatRequestFailure(QStringLiteral("{...}: 203: ..."), notFound));
  const std::unique_ptr<zorbException> copy(thrown.clone());
  try
  {
    copy->rethrow();
  }
  catch (const zorbException & caught)
  {
    // of() is given the outer exception and finds the failure in its cause, so callers get kind,
    // status and server text without parsing the message. Where there is no such cause, it returns
    // a failure whose kind is ErrorNone, as the last check shows.
    const qFolioFailure carried = zorbXnatRequestFailure::of(caught);
    EXPECT_EQ(carried.kind, qFolioAPI::ErrorNetwork);
    EXPECT_EQ(carried.httpStatus, 404);
    EXPECT_EQ(carried.serverText, QStringLiteral("No such project"));
  }
  EXPECT_STREQ(thrown.cause()->name(), "zorbXnatRequestFailure");
  // A failure of the library's own carries none.
  EXPECT_EQ(zorbXnatRequestFailure::of(zorbXnatException(QStringLiteral("Upload failed!"))).kind, qFolioAPI::ErrorNone);
}

TEST(XnatLoginProfile, DefaultsAndCopiesOfTheirOwn)
{
  zorbXnatLoginProfile profile;
  EXPECT_TRUE(profile.name().isEmpty());
  EXPECT_TRUE(profile.serverUrl().isEmpty());
  EXPECT_TRUE(profile.userName().isEmpty());
  EXPECT_TRUE(profile.password().isEmpty());
  EXPECT_FALSE(profile.isDefault());
  EXPECT_FALSE(profile.allowUnencryptedConnection());
  EXPECT_TRUE(profile.caBundle().isEmpty());

  // The setters run on the copy only; the original must still show its defaults afterwards, so the
  // two may not share their data.
  zorbXnatLoginProfile copy(profile);
  copy.setName(QStringLiteral("Default"));
  copy.setServerUrl(QUrl(QStringLiteral("https://xnat.example.org")));
  copy.setUserName(QStringLiteral("tarvic"));
  copy.setPassword(QStringLiteral("Pa55:w0rd"));
  copy.setDefault(true);
  copy.setAllowUnencryptedConnection(true);
  copy.setCaBundle(QStringLiteral("/etc/ca.pem"));
  EXPECT_TRUE(profile.name().isEmpty());
  EXPECT_TRUE(profile.password().isEmpty());
  EXPECT_FALSE(profile.isDefault());

  zorbXnatLoginProfile assigned;
  assigned = copy;
  // Changing the source after the assignment shows that the target holds values of its own: its
  // password is still the earlier one.
  copy.setPassword(QStringLiteral("changed"));
  EXPECT_EQ(assigned.name(), QStringLiteral("Default"));
  EXPECT_EQ(assigned.serverUrl(), QUrl(QStringLiteral("https://xnat.example.org")));
  EXPECT_EQ(assigned.userName(), QStringLiteral("tarvic"));
  EXPECT_EQ(assigned.password(), QStringLiteral("Pa55:w0rd"));
  EXPECT_TRUE(assigned.isDefault());
  EXPECT_TRUE(assigned.allowUnencryptedConnection());
  EXPECT_EQ(assigned.caBundle(), QStringLiteral("/etc/ca.pem"));
}

TEST(XnatLoginProfile, PlainHttpToAnotherMachineIsTold)
{
  const struct
  {
    const char * url;
    bool plainToRemote;
  } cases[] = {
    { "http://xnat.example.org", true },   { "HTTP://10.0.0.7:8080/xnat", true },
    { "http://127.0.0.1:8080", false },    { "http://127.8.9.10", false },
    { "http://[::1]/xnat", false },        { "http://LocalHost", false },
    { "https://xnat.example.org", false }, { "", false },
  };
  for (const auto & c : cases)
  {
    zorbXnatLoginProfile profile;
    profile.setServerUrl(QUrl(QString::fromLatin1(c.url)));
    EXPECT_EQ(profile.isPlainHttpToRemoteHost(), c.plainToRemote) << c.url;
  }
}

// Supplies only the work directory; workSubdirectory() comes from the base class and builds on
// this override.
class FolderSettings : public zorbXnatSettings
{
public:
  explicit FolderSettings(const QString & folder)
    : m_Folder(folder)
  {
  }
  QString workDirectory() const override { return m_Folder; }

private:
  QString m_Folder;
};

TEST(XnatSettings, EachWorkSubdirectoryIsNewAndMissingParentsGiveNone)
{
  QTemporaryDir work;
  const std::unique_ptr<zorbXnatSettings> settings(new FolderSettings(work.path()));
  const QString first = settings->workSubdirectory();
  const QString second = settings->workSubdirectory();
  EXPECT_NE(first, second);
  for (const QString & folder : { first, second })
  {
    EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
    // absolutePath() leaves out the last part of the path, so this checks that the new folder lies
    // directly in the work directory.
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(work.path()).absoluteFilePath());
    // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(QFileInfo(folder).fileName().size(), 38); // a braced unique id
  }
  // Parents are not created on the way: a work directory that does not exist gives an empty path,
  // which callers have to check for.
  EXPECT_TRUE(FolderSettings(work.filePath(QStringLiteral("missing/deeper"))).workSubdirectory().isEmpty());

  // An empty work directory stands for the current one. That setting belongs to the whole process,
  // so it is put back before the check, and a failed check cannot leave it changed for later
  // tests. It also means that the path returned must be absolute, since a relative one would now
  // be resolved against the old directory.
  const QString current = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(work.path()));
  const QString here = FolderSettings(QString()).workSubdirectory();
  QDir::setCurrent(current);
  EXPECT_EQ(QFileInfo(here).absolutePath(), QFileInfo(work.path()).absoluteFilePath());
}

} // namespace
