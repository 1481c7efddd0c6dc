// The main function of the job framework's tests: every test runs under a watchdog, so that a
// test that hangs (a deadlock, a lost job, a worker that never ends) fails with a message instead
// of stalling CI until its time-out.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace
{

class Watchdog : public ::testing::EmptyTestEventListener
{
public:
  explicit Watchdog(std::chrono::seconds limit)
    : m_Limit(limit)
    , m_Thread([this] { Watch(); })
  {
  }

  ~Watchdog() override
  {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Quit = true;
    }
    m_Changed.notify_all();
    m_Thread.join();
  }

  void OnTestStart(const ::testing::TestInfo & test) override
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Test = std::string(test.test_suite_name()) + "." + test.name();
    m_Deadline = std::chrono::steady_clock::now() + m_Limit;
    m_Armed = true;
    m_Changed.notify_all();
  }

  void OnTestEnd(const ::testing::TestInfo &) override
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Armed = false;
    m_Changed.notify_all();
  }

private:
  void Watch()
  {
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_Quit)
    {
      if (!m_Armed)
      {
        m_Changed.wait(lock);
        continue;
      }
      if (m_Changed.wait_until(lock, m_Deadline) == std::cv_status::timeout && m_Armed &&
          std::chrono::steady_clock::now() >= m_Deadline)
      {
        std::fprintf(stderr,
                     "\nWATCHDOG: %s did not end within %lld s: it hangs (a deadlock, a lost job or a "
                     "worker that never ends). Failing.\n",
                     m_Test.c_str(), static_cast<long long>(m_Limit.count()));
        std::fflush(stderr);
        std::_Exit(3);
      }
    }
  }

  const std::chrono::seconds m_Limit;
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  std::string m_Test;
  std::chrono::steady_clock::time_point m_Deadline;
  bool m_Armed = false;
  bool m_Quit = false;
  std::thread m_Thread;
};

} // namespace

int main(int argc, char ** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  // Generous for the slow sanitizer builds; a healthy test ends in a few seconds.
  long seconds = 120;
  if (const char * given = std::getenv("TARVIC_JOB_WATCHDOG_SECONDS"))
  {
    seconds = std::strtol(given, nullptr, 10);
  }
  ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog(std::chrono::seconds(seconds)));
  return RUN_ALL_TESTS();
}
