// Size and speed of the framework's object base in this build (see CMakeLists.txt). Option:
// --repeats N (default 7). The machine's load average is printed first, since other work on the
// machine disturbs the figures.
#include "sylvObject.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

class Thing : public sylv::Object
{
public:
  sylvObjectMacro(Thing) sylvNewMacro(Thing)
};

/** The median time of `repeats` runs of `run`, in nanoseconds per operation. */
double MedianNanoseconds(int repeats, int operations, const std::function<void()> & run)
{
  std::vector<double> times;
  for (int repeat = 0; repeat < repeats; ++repeat)
  {
    const Clock::time_point start = Clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / operations);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

} // namespace

int main(int argc, char ** argv)
{
  int repeats = 7;
  for (int i = 1; i + 1 < argc; ++i)
  {
    if (std::strcmp(argv[i], "--repeats") == 0)
    {
      repeats = std::max(1, std::atoi(argv[i + 1]));
    }
  }
  std::string load;
  std::getline(std::ifstream("/proc/loadavg"), load);
  std::printf("load average: %s\n", load.c_str());
#ifdef SYLVAR_DEBUG_SMARTPOINTER
  std::printf("object tracing (SYLVAR_DEBUG_SMARTPOINTER): on\n");
#else
  std::printf("object tracing (SYLVAR_DEBUG_SMARTPOINTER): off\n");
#endif
  std::printf("size of sylv::Object: %zu bytes\n", sizeof(sylv::Object));
  std::printf("size of a smart pointer: %zu bytes\n", sizeof(sylv::Object::Pointer));
  std::printf("size of a weak pointer: %zu bytes\n", sizeof(sylv::WeakPointer<sylv::Object>));

  constexpr int objects = 100000;
  const double make = MedianNanoseconds(repeats, objects, [] {
    for (int i = 0; i < objects; ++i)
    {
      Thing::Pointer thing = Thing::New();
    }
  });
  std::printf("make and drop an object (New, last pointer gone): %.1f ns\n", make);

  constexpr int copies = 1000000;
  Thing::Pointer held = Thing::New();
  const double copy = MedianNanoseconds(repeats, copies, [&held] {
    for (int i = 0; i < copies; ++i)
    {
      Thing::Pointer copied = held;
    }
  });
  std::printf("copy and drop a smart pointer: %.1f ns\n", copy);

  const Thing::WeakPtr weak = held;
  const double lock = MedianNanoseconds(repeats, copies, [&weak] {
    for (int i = 0; i < copies; ++i)
    {
      Thing::Pointer locked = weak.Lock();
    }
  });
  std::printf("lock a weak pointer and drop the lock: %.1f ns\n", lock);

  // Many live objects at once: the registry's tables grow with them.
  constexpr int live = 100000;
  const double many = MedianNanoseconds(repeats, live, [] {
    std::vector<Thing::Pointer> things;
    things.reserve(live);
    for (int i = 0; i < live; ++i)
    {
      things.push_back(Thing::New());
    }
  });
  std::printf("make %d live objects, then drop them all: %.1f ns an object\n", live, many);
  return 0;
}
