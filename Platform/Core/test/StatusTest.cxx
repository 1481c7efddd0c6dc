/*
 * Builds one error status and checks the parts it carries, then the ready-made OK and cancel
 * statuses.
 */
#include "sylvStatus.h"
#include "zorbRuntimeException.h"

#include <gtest/gtest.h>

namespace
{

TEST(Statuses, CarrySeverityCodePluginMessageAndACopyOfTheException)
{
  // Declared outside the block: the cause is gone when the checks run, so the status has to own a
  // copy of it.
  sylv::IStatus::Pointer status;
  {
    const zorbRuntimeException cause(QStringLiteral("NullPointerException"));
    status = new sylv::Status(sylv::IStatus::ERROR_TYPE, QStringLiteral("org.sylvar.core.jobs"), 2,
                              QStringLiteral("An internal error occurred while executing the job: Import"), cause,
                              SYLV_STATUS_LOC);
  }
  EXPECT_EQ(status->GetSeverity(), sylv::IStatus::ERROR_TYPE);
  EXPECT_EQ(status->GetCode(), 2);
  EXPECT_EQ(status->GetPluginId(), QStringLiteral("org.sylvar.core.jobs"));
  ASSERT_NE(status->GetException(), nullptr);
  EXPECT_STREQ(status->GetException()->what(), "NullPointerException");
  // Severities are bit flags, so a mask asks whether the status has one of several.
  EXPECT_TRUE(status->Matches(sylv::IStatus::WARNING_TYPE | sylv::IStatus::ERROR_TYPE));
  EXPECT_FALSE(status->IsOK());
  // GoogleTest compiles the body of a TEST into a member function called TestBody, which is the
  // name SYLV_STATUS_LOC picks up.
  EXPECT_EQ(status->GetMethodName(), QStringLiteral("TestBody"));
  EXPECT_TRUE(status->ToString().startsWith(QStringLiteral("Status ERROR: org.sylvar.core.jobs code=2 An internal")));

  EXPECT_TRUE(sylv::Status::OK_STATUS(SYLV_STATUS_LOC)->IsOK());
  EXPECT_FALSE(sylv::Status::OK_STATUS()->Matches(sylv::IStatus::WARNING_TYPE | sylv::IStatus::ERROR_TYPE));
  EXPECT_EQ(sylv::Status::CANCEL_STATUS()->GetSeverity(), sylv::IStatus::CANCEL_TYPE);
}

} // namespace
