#ifndef OrvaDataTesting_h
#define OrvaDataTesting_h

// What the data library's tests share.

#include "orvaException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orva::testing
{

/** Expects `action` to throw an orva::Exception whose description holds each of `texts`. */
inline void ExpectThrowMentioning(const std::function<void()> & action, const std::vector<std::string> & texts)
{
  try
  {
    action();
    std::string expected;
    for (const std::string & text : texts)
    {
      expected += " \"" + text + "\"";
    }
    ADD_FAILURE() << "no exception; expected one mentioning" << expected;
  }
  catch (const orva::Exception & error)
  {
    for (const std::string & text : texts)
    {
      EXPECT_NE(std::string(error.GetDescription()).find(text), std::string::npos)
        << "\"" << text << "\" not in: " << error.GetDescription();
    }
  }
}

} // namespace orva::testing

#endif
