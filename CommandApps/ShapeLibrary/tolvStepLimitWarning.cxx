/*
 * Builds the warning once and sends the same text to standard output and to the Boost log; the run
 * goes on afterwards.
 */
#include "tolvStepLimitWarning.h"

#include <boost/log/trivial.hpp>

#include <iostream>
#include <sstream>

namespace tolv
{

void WarnStepLimitReached(int limit)
{
  std::ostringstream message;
  message << "Warning: the deformation reached its limit of " << limit
          << " steps before every surface settled; the surfaces are kept as they stand";
  std::cout << message.str() << std::endl;
  BOOST_LOG_TRIVIAL(warning) << message.str();
}

} // namespace tolv
