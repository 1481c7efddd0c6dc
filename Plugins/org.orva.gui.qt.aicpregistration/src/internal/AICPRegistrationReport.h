#ifndef AICPRegistrationReport_h
#define AICPRegistrationReport_h

#include "orvaAnisotropicRegistrationCommon.h"

#include <QString>

#include <optional>

/** The outcome of one anisotropic ICP registration as the registration view reports it: an HTML
 *  fragment with the iterations, FRE, TRE ("N/A" without one), the rotation's rows and the
 *  translation, numbers in the default stream format (six significant digits). */
QString AICPRegistrationReport(int iterations, double fre, std::optional<double> tre,
                               const orva::AnisotropicRegistrationCommon::Rotation & rotation,
                               const orva::AnisotropicRegistrationCommon::Translation & translation);

#endif
