#ifndef tarvicWatchdog_h
#define tarvicWatchdog_h

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace tarvic::testing
{

/** Ends the test program when a test runs longer than its limit (a wait on the network that never
 *  ends), naming the test, instead of leaving the run to CTest's time-out. One per test that
 *  waits: create it first thing in the test. */
class Watchdog
{
public:
  explicit Watchdog(int seconds = 20)
    : m_Thread([this, seconds] {
      std::unique_lock<std::mutex> lock(m_Mutex);
      if (!m_Done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_Finished; }))
      {
        const ::testing::TestInfo * test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "Watchdog: %s.%s still waits after %d s\n", test ? test->test_suite_name() : "?",
                     test ? test->name() : "?", seconds);
        std::fflush(stderr);
        std::_Exit(3);
      }
    })
  {
  }

  ~Watchdog()
  {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Finished = true;
    }
    m_Done.notify_all();
    m_Thread.join();
  }

  Watchdog(const Watchdog &) = delete;
  Watchdog & operator=(const Watchdog &) = delete;

private:
  std::mutex m_Mutex;
  std::condition_variable m_Done;
  bool m_Finished = false;
  std::thread m_Thread;
};

} // namespace tarvic::testing

#endif
