// The registration view's report, to the character: the identity without TRE, and a turned
// transform with TRE in six significant digits.
#include "AICPRegistrationReport.h"

#include <gtest/gtest.h>

namespace
{

using Rotation = orva::AnisotropicRegistrationCommon::Rotation;
using Translation = orva::AnisotropicRegistrationCommon::Translation;

TEST(AICPRegistrationReport, TextOfTheIdentityAndOfATurnedTransformWithTRE)
{
  Rotation identity;
  identity.SetIdentity();
  EXPECT_EQ(AICPRegistrationReport(0, 0.0, std::nullopt, identity, Translation(0.0)),
            "<b>Iterations:</b> 0<br><b>FRE:</b> 0<br><b>TRE:</b> N/A<br><br><b>Rotation:</b><br>"
            "1 0 0 <br>0 1 0 <br>0 0 1 <br><br><b>Translation:</b><br>[0, 0, 0]<br>");

  // Five degrees about z.
  const double rows[9] = { 0.99619469809, -0.0871557427, 0.0, 0.0871557427, 0.99619469809, 0.0, 0.0, 0.0, 1.0 };
  const double shift[3] = { 3.25, -2.0, 1234567.0 };
  EXPECT_EQ(AICPRegistrationReport(17, 0.123456789, 0.5, Rotation(vnl_matrix_fixed<double, 3, 3>(rows)), Translation(shift)),
            "<b>Iterations:</b> 17<br><b>FRE:</b> 0.123457<br><b>TRE:</b> 0.5<br><br><b>Rotation:</b><br>"
            "0.996195 -0.0871557 0 <br>0.0871557 0.996195 0 <br>0 0 1 <br><br><b>Translation:</b><br>"
            "[3.25, -2, 1.23457e+06]<br>");
}

} // namespace
