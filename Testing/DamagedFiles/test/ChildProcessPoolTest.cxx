/*
 * Runs six small functions in one pool of child processes, each ending in its own way, and checks
 * what is reported of each. Start takes a function and a callback that files the ChildEnding under
 * the function's name. The map is read only after WaitForAll, when the callbacks have filled it.
 */
#include "tarvicChildProcessPool.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>

using namespace tarvic::testing;

namespace
{

// Each way a child can end, run side by side in one pool: what the harness sees of it.
TEST(ChildProcessPool, TellsHowEachChildEnded)
{
  // The last argument is 256 MiB, a sixteenth of what "allocates" asks for.
  ChildProcessPool children(6, 2.0, std::size_t(256) << 20);
  std::map<std::string, ChildEnding> endings;
  const std::map<std::string, ChildProcessPool::Work> works = {
    { "returns", [] { return std::string("loaded\t3 x 4 x 5 voxels"); } },
    { "segfaults",
      [] {
        // stderr is unbuffered, so the text is written before the signal ends the process.
        std::fputs("about to fail\n", stderr);
        std::raise(SIGSEGV);
        return std::string();
      } },
    { "hangs",
      [] {
        for (;;)
        {
          // pause returns after a handled signal, hence the loop.
          pause();
        }
        return std::string();
      } },
    { "allocates",
      [] {
        // Four gigabytes, as a header's length field of 0xFFFFFFFF asks for.
        const auto block = std::make_unique<char[]>(std::size_t(4) << 30);
        return std::string(block ? "allocated" : "");
      } },
    { "throws", []() -> std::string { throw std::runtime_error("no such element"); } },
    { "exits",
      [] {
        _exit(3);
        return std::string();
      } },
  };
  for (const auto & work : works)
  {
    const std::string name = work.first;
    // The name is captured by value because the callback can run after this iteration has ended.
    children.Start(work.second, [&endings, name](const ChildEnding & ending) { endings[name] = ending; });
  }
  children.WaitForAll();

  // Must come first: operator[] below would insert a default ending for a missing name.
  ASSERT_EQ(endings.size(), works.size());
  EXPECT_EQ(endings["returns"].kind, ChildEnding::Kind::Exited);
  EXPECT_EQ(endings["returns"].code, 0);
  EXPECT_EQ(endings["returns"].message, "loaded\t3 x 4 x 5 voxels");
  EXPECT_GT(endings["returns"].peakKilobytes, 0);

  EXPECT_EQ(endings["segfaults"].kind, ChildEnding::Kind::Signalled);
  EXPECT_EQ(endings["segfaults"].code, SIGSEGV);
  EXPECT_EQ(endings["segfaults"].errorTail, "about to fail\n");

  EXPECT_EQ(endings["hangs"].kind, ChildEnding::Kind::TimedOut);

  EXPECT_EQ(endings["allocates"].kind, ChildEnding::Kind::Exited);
  EXPECT_EQ(endings["allocates"].code, ChildProcessPool::OutOfMemoryStatus);
  // rfind from position 0 matches a prefix only, leaving the text after the tab open.
  EXPECT_EQ(endings["allocates"].message.rfind("memory\t", 0), 0u) << endings["allocates"].message;

  EXPECT_EQ(endings["throws"].message, "exception\tno such element");
  EXPECT_EQ(endings["exits"].code, 3);
}

} // namespace
