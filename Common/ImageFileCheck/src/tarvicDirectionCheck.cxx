/*
 * Numeric tests on direction vectors and coordinates, with the text for reporting them; the
 * functions share no state, and those that measure return a number or a verdict and leave the
 * decision to the caller.
 */
#include "tarvicDirectionCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace tarvic
{
namespace imagecheck
{

double OrthonormalDeviation(const std::vector<std::vector<double>> & axes)
{
  double deviation = 0.0;
  for (std::size_t i = 0; i < axes.size(); ++i)
  {
    // Starts at i because the dot product is symmetric: each pair is measured once, each vector
    // also with itself.
    for (std::size_t j = i; j < axes.size(); ++j)
    {
      if (axes[i].size() != axes[j].size())
      {
        return std::numeric_limits<double>::infinity();
      }
      double dot = 0.0;
      for (std::size_t k = 0; k < axes[i].size(); ++k)
      {
        dot += axes[i][k] * axes[j][k];
      }
      const double stray = std::fabs(dot - (i == j ? 1.0 : 0.0));
      // Must precede std::max, which would keep the old deviation when given a NaN and so hide it.
      if (!std::isfinite(stray))
      {
        return std::numeric_limits<double>::infinity();
      }
      deviation = std::max(deviation, stray);
    }
  }
  return deviation;
}

bool WithinReach(const std::vector<double> & values)
{
  // A NaN fails this comparison, so it counts as out of reach like an infinity; exactly 1e9
  // passes, and so does an empty list.
  return std::all_of(values.begin(), values.end(), [](double v) { return std::fabs(v) <= LargestCoordinate; });
}

std::string BeyondReach(const std::string & what)
{
  std::ostringstream text;
  text << what << " lies beyond " << LargestCoordinate << " mm, farther than any image reaches";
  return text.str();
}

double LibraryLength(const std::vector<double> & vector)
{
  double squares = 0.0;
  for (const double value : vector)
  {
    // Squares can underflow too: a lone component of 1e-200 gives length 0.
    squares += value * value;
  }
  return std::sqrt(squares);
}

std::string VectorText(const std::vector<double> & values)
{
  std::ostringstream text;
  text << "(";
  for (std::size_t i = 0; i < values.size(); ++i)
  {
    text << (i ? "," : "") << values[i];
  }
  text << ")";
  return text.str();
}

} // namespace imagecheck
} // namespace tarvic
