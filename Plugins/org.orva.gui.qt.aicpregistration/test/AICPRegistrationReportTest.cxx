// The registration view's report, to the character: the identity without TRE, and a turned
// transform with TRE in six significant digits.
#include "AICPRegistrationReport.h"

#include <gtest/gtest.h>

namespace
{

using Rotation = orva::AnisotropicRegistrationCommon::Rotation;
using Translation = orva::AnisotropicRegistrationCommon::Translation;

Rotation RotationOf(std::initializer_list<double> rows)
{
  Rotation rotation;
  auto value = rows.begin();
  for (unsigned int r = 0; r < 3; ++r)
  {
    for (unsigned int c = 0; c < 3; ++c)
    {
      rotation(r, c) = *value++;
    }
  }
  return rotation;
}

Translation TranslationOf(double x, double y, double z)
{
  Translation translation;
  translation[0] = x;
  translation[1] = y;
  translation[2] = z;
  return translation;
}

TEST(AICPRegistrationReport, TextOfTheIdentityAndOfATurnedTransformWithTRE)
{
  Rotation identity;
  identity.SetIdentity();
  EXPECT_EQ(AICPRegistrationReport(0, 0.0, std::nullopt, identity, TranslationOf(0, 0, 0)),
            "<b>Iterations:</b> 0<br><b>FRE:</b> 0<br><b>TRE:</b> N/A<br><br><b>Rotation:</b><br>"
            "1 0 0 <br>0 1 0 <br>0 0 1 <br><br><b>Translation:</b><br>[0, 0, 0]<br>");

  const Rotation turned = RotationOf({ 0.99619469809, -0.0871557427, 0.0, 0.0871557427, 0.99619469809, 0.0, 0.0, 0.0,
                                       1.0 });
  EXPECT_EQ(AICPRegistrationReport(17, 0.123456789, 0.5, turned, TranslationOf(3.25, -2.0, 1234567.0)),
            "<b>Iterations:</b> 17<br><b>FRE:</b> 0.123457<br><b>TRE:</b> 0.5<br><br><b>Rotation:</b><br>"
            "0.996195 -0.0871557 0 <br>0.0871557 0.996195 0 <br>0 0 1 <br><br><b>Translation:</b><br>"
            "[3.25, -2, 1.23457e+06]<br>");
}

} // namespace
