// Sets up the tool log with the stem given as first argument and writes one record per further argument.
#include "tolvInitLogger.h"

#include <boost/log/trivial.hpp>

int main(int argc, char * argv[])
{
  if (argc < 2)
  {
    return 2;
  }
  if (!tolv::InitLogger(argv[1]))
  {
    return 1;
  }
  for (int i = 2; i < argc; ++i)
  {
    BOOST_LOG_TRIVIAL(info) << argv[i];
  }
  return tolv::FinishLog(0);
}
