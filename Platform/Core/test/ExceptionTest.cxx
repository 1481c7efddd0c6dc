/*
 * Checks that exceptions keep their most derived type, message and cause when seen through a base
 * reference. The fixture class goes through the declare and implement macros, so the overrides
 * they generate are tested too. The cases cover name reporting, copying and re-raising, and the
 * printed trace.
 */
#include "zorbInvalidArgumentException.h"

#include <gtest/gtest.h>

#include <memory>

// A family member declared the way later libraries declare theirs.
ZORB_DECLARE_EXCEPTION(zorbFixtureTimeoutException, zorbRuntimeException)
ZORB_IMPLEMENT_EXCEPTION(zorbFixtureTimeoutException, zorbRuntimeException, "zorbFixtureTimeoutException")

namespace
{

TEST(Exceptions, NameClassNameAndWhatReportTheDynamicType)
{
  const zorbFixtureTimeoutException thrown(QStringLiteral("Request timed out."));
  // The checks below go through the base reference, so each answer has to come from a virtual
  // override or from state stored in the base.
  const zorbException & held = thrown;
  EXPECT_STREQ(held.what(), "Request timed out.");
  EXPECT_STREQ(held.name(), "zorbFixtureTimeoutException");
  EXPECT_STREQ(held.className(), "zorbFixtureTimeoutException");
  EXPECT_EQ(held.message(), QStringLiteral("Request timed out."));
  EXPECT_EQ(held.cause(), nullptr);

  EXPECT_STREQ(zorbException(QStringLiteral("x")).name(), "zorbException");
  EXPECT_STREQ(zorbRuntimeException(QStringLiteral("x")).name(), "zorbRuntimeException");
  EXPECT_STREQ(zorbInvalidArgumentException(QStringLiteral("x")).name(), "zorbInvalidArgumentException");
  EXPECT_STREQ(zorbInvalidArgumentException(QStringLiteral("x")).className(), "zorbInvalidArgumentException");
}

TEST(Exceptions, CloneAndRethrowKeepTheDynamicTypeAndTheCause)
{
  const zorbInvalidArgumentException cause(QStringLiteral("Unknown query id"));
  const zorbFixtureTimeoutException original(QStringLiteral("Fetch failed"), cause);
  const zorbRuntimeException & held = original;

  // The covariant clone returns a heap object that the caller owns, so the unique_ptr takes it at
  // once.
  std::unique_ptr<zorbRuntimeException> copy(held.clone());
  ASSERT_NE(dynamic_cast<zorbFixtureTimeoutException *>(copy.get()), nullptr);
  EXPECT_STREQ(copy->what(), "Fetch failed");
  ASSERT_NE(copy->cause(), nullptr);
  EXPECT_NE(copy->cause(), original.cause()); // a deep copy
  EXPECT_STREQ(copy->cause()->name(), "zorbInvalidArgumentException");

  try
  {
    // rethrow is called through the root class; a plain throw of base would slice the object to
    // zorbException and miss the first handler.
    const zorbException & base = *copy;
    base.rethrow();
  }
  catch (const zorbFixtureTimeoutException & caught)
  {
    EXPECT_NE(&caught, copy.get()); // a copy, so the handler may delete the original
    EXPECT_STREQ(caught.what(), "Fetch failed");
    return;
  }
  catch (...)
  {
  }
  // Reached through the catch-all, when the thrown type was not the fixture class.
  ADD_FAILURE() << "rethrow did not throw the most derived class";
}

TEST(Exceptions, StackTracePrintsTheChainOfCauses)
{
  const zorbRuntimeException cause(QStringLiteral("inner"));
  const zorbRuntimeException outer(QStringLiteral("outer"), cause);
  QString text;
  outer.printStackTrace(QDebug(&text));
  EXPECT_TRUE(text.startsWith(QStringLiteral("zorbRuntimeException: outer"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Caused by: zorbRuntimeException: inner"))) << text.toStdString();
  // Neither exception was thrown: the frames are recorded on construction.
  EXPECT_GT(outer.stackSize(), 0);
}

} // namespace
