/*
 * Builds the HTML piece by piece in one string stream, top to bottom, and turns it into a QString
 * at the end.
 */
#include "AICPRegistrationReport.h"

#include <sstream>

QString AICPRegistrationReport(int iterations, double fre, std::optional<double> tre,
                               const orva::AnisotropicRegistrationCommon::Rotation & rotation,
                               const orva::AnisotropicRegistrationCommon::Translation & translation)
{
  std::ostringstream report;
  report << "<b>Iterations:</b> " << iterations << "<br><b>FRE:</b> " << fre << "<br><b>TRE:</b> ";
  // Tests whether a value is present, not whether it is non-zero: a TRE of 0.0 is printed as 0,
  // and only an empty optional gives N/A.
  if (tre)
  {
    report << *tre;
  }
  else
  {
    report << "N/A";
  }
  report << "<br><br><b>Rotation:</b><br>";
  for (unsigned int row = 0; row < 3; ++row)
  {
    for (unsigned int column = 0; column < 3; ++column)
    {
      report << rotation[row][column] << " ";
    }
    report << "<br>";
  }
  report << "<br><b>Translation:</b><br>"
         << "[" << translation[0] << ", " << translation[1] << ", " << translation[2] << "]<br>";
  return QString::fromStdString(report.str());
}
