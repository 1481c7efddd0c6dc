// Figures of the job manager (see CMakeLists.txt). Options: --repeats N (default 5), --only
// throughput|latency|sleeping|schedule. Each figure is the median of several runs; the
// machine's load average is printed first, since other work on the machine disturbs the figures.
#include "sylvJob.h"
#include "sylvJobManager.h"
#include "sylvStatus.h"

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

/** A job manager of the benchmark's own (the process's one stays untouched). */
class BenchManager : public sylv::JobManager
{
public:
  // Uses the default pool settings. The using declarations below make the shutdown and the pool
  // reachable from the benchmark functions, which read the worker counts there.
  BenchManager()
    : JobManager(sylv::WorkerPool::Settings())
  {
  }
  using JobManager::DoShutdown;
  using JobManager::GetWorkerPool;
};

/** Counts down; the last one wakes the waiter. */
class Countdown
{
public:
  explicit Countdown(int count)
    : m_Count(count)
  {
  }
  void Arrive()
  {
    // fetch_sub returns the value before the subtraction, so exactly one caller sees 1 and does
    // the waking. With a count of 2 the first arrival sees 2, the second 1.
    if (m_Count.fetch_sub(1) == 1)
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Done.notify_all();
    }
  }
  void Wait()
  {
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The condition is checked before sleeping, so a waiter that comes after the last arrival
    // returns at once.
    m_Done.wait(lock, [this] { return m_Count.load() <= 0; });
  }

private:
  std::atomic<int> m_Count;
  std::mutex m_Mutex;
  std::condition_variable m_Done;
};

// Spins instead of sleeping: the core stays busy, and durations around 1 us are possible, which a
// sleep would overshoot by far.
void Work(std::chrono::nanoseconds duration)
{
  const auto end = Clock::now() + duration;
  while (Clock::now() < end)
  {
  }
}

// Lets the benchmark run any function as a job. The progress monitor is ignored, so the function
// always runs to its end once started.
class FunctionJob : public sylv::Job
{
public:
  FunctionJob(sylv::JobManager * manager, std::function<void()> work)
    : Job(QStringLiteral("bench"), manager)
    , m_Work(std::move(work))
  {
  }
  sylv::IStatus::Pointer Run(sylv::IProgressMonitor::Pointer) override
  {
    m_Work();
    // Fetched once and kept, so that not every one of the 100000 short jobs pays for the call.
    static const sylv::IStatus::Pointer ok = sylv::Status::OK_STATUS();
    return ok;
  }

private:
  std::function<void()> m_Work;
};

// The same wrapper for Qt's pool. QRunnable deletes itself after running by default, so
// RunRunnables creates these with new and never deletes them.
class FunctionRunnable : public QRunnable
{
public:
  explicit FunctionRunnable(std::function<void()> work)
    : m_Work(std::move(work))
  {
  }
  void run() override { m_Work(); }

private:
  std::function<void()> m_Work;
};

double Seconds(Clock::duration duration)
{
  return std::chrono::duration<double>(duration).count();
}

// Takes a copy, as sorting would reorder the caller's values. {3, 1, 2} gives 2; {4, 1, 3, 2}
// gives (2 + 3) / 2 = 2.5. It needs at least one value, which main ensures by keeping the repeats
// at 1 or more.
double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The first three fields of the Linux file are the averages over 1, 5 and 15 minutes. If it cannot
// be read, they stay empty and only the two spaces come back.
std::string LoadAverage()
{
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

/** Schedules `count` jobs of `work` on a fresh manager; the wall time until all ran, and the peak
 *  number of workers. */
std::pair<double, int> RunJobs(int count, const std::function<void()> & work)
{
  // A new manager starts without workers, so the peak belongs to this run alone and the measured
  // time includes starting the threads.
  const sylv::SmartPointer<BenchManager> manager(new BenchManager());
  Countdown done(count);
  // Jobs begin to run while the loop is still scheduling, so the time covers both together, not
  // one after the other.
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i)
  {
    sylv::Job::Pointer job(new FunctionJob(manager.GetPointer(), [&] {
      work();
      done.Arrive();
    }));
    job->Schedule();
  }
  done.Wait();
  const double seconds = Seconds(Clock::now() - start);
  const int peak = manager->GetWorkerPool().GetPeakThreadCount();
  manager->DoShutdown();
  return { seconds, peak };
}

// The counterpart of RunJobs, with the same work and countdown but a thread count fixed by the
// caller. It uses a pool of its own instead of Qt's global one.
double RunRunnables(int count, int threads, const std::function<void()> & work)
{
  QThreadPool pool;
  pool.setMaxThreadCount(threads);
  Countdown done(count);
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i)
  {
    pool.start(new FunctionRunnable([&] {
      work();
      done.Arrive();
    }));
  }
  done.Wait();
  const double seconds = Seconds(Clock::now() - start);
  // The last runnable may have counted down without having returned yet. The wait lies after the
  // clock was read and is not part of the result.
  pool.waitForDone();
  return seconds;
}

// With only 1 us of work per job, most of what differs between the two is the cost of queueing and
// handing out jobs.
void Throughput(int repeats)
{
  const int count = 100000;
  const auto work = [] { Work(std::chrono::microseconds(1)); };
  std::vector<double> ours, theirs;
  int peak = 0;
  // One round first that is not counted: both then find the memory they allocate already mapped.
  RunRunnables(count, RunJobs(count, work).second, work);
  for (int r = 0; r < repeats; ++r)
  {
    // The two take turns within each round, so a change in the machine's load tends to hit both.
    // Qt's pool gets as many threads as the manager reached in this very round.
    const auto [seconds, workers] = RunJobs(count, work);
    ours.push_back(count / seconds);
    peak = std::max(peak, workers);
    theirs.push_back(count / RunRunnables(count, workers, work));
  }
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  std::printf("throughput, %d jobs of 1 us, no rules, no listeners:\n", count);
  std::printf("  job manager  %9.0f jobs/s (median of %d), peak workers %d (limit 2 x %d cores = %d)\n", Median(ours),
              repeats, peak, cores, 2 * cores);
  std::printf("  QThreadPool  %9.0f jobs/s with as many threads\n", Median(theirs));
  // Ratio of the two medians, not a median of ratios: 90000 against 300000 jobs/s gives 0.30, just
  // at the goal.
  std::printf("  ratio        %9.2f (goal: at least 0.3)\n", Median(ours) / Median(theirs));
}

// Keeps one manager for all samples and schedules one job at a time, so what is measured is the
// waking of a parked worker, not the starting of a thread.
void Latency(int repeats)
{
  const sylv::SmartPointer<BenchManager> manager(new BenchManager());
  sylv::WorkerPool & pool = manager->GetWorkerPool();
  std::vector<double> samples;
  const int count = 200 * repeats;
  // One round more than the samples wanted, because the first is thrown away; 5 repeats give 1000
  // samples from 1001 jobs.
  for (int i = 0; i < count + 1; ++i)
  {
    // Wait until every worker is parked: the pool is idle.
    while (pool.GetThreadCount() == 0 || pool.GetSleepingCount() < pool.GetThreadCount())
    {
      // Before the first job there is no worker at all, and none would appear by waiting, so the
      // first round has to leave the loop.
      if (i == 0 && pool.GetThreadCount() == 0)
      {
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    Countdown ran(1);
    Clock::time_point started;
    sylv::Job::Pointer job(new FunctionJob(manager.GetPointer(), [&] {
      started = Clock::now();
      ran.Arrive();
    }));
    // Taken before the call, so the cost of Schedule itself is part of the latency.
    const auto scheduled = Clock::now();
    job->Schedule();
    ran.Wait();
    if (i > 0) // the first one also starts the first worker
    {
      samples.push_back(std::chrono::duration<double, std::micro>(started - scheduled).count());
    }
  }
  manager->DoShutdown();
  // Median sorts a copy of its own, but the percentile below indexes this vector directly. With
  // 1000 samples it reads index 900.
  std::sort(samples.begin(), samples.end());
  std::printf("latency from Schedule to Run, idle pool (%zu samples): median %.1f us, 90th percentile %.1f us "
              "(goal: median under 200 us)\n",
              samples.size(), Median(samples), samples[samples.size() * 9 / 10]);
}

// Sleeping jobs need threads but no cores. A fixed pool of 8 threads needs at least 8 rounds of 10
// ms for the 64 jobs, 80 ms, while a manager that starts more workers than cores can be faster.
void SleepingJobs(int repeats)
{
  const int count = 64;
  const auto work = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  std::vector<double> ours, fixed;
  int peak = 0;
  for (int r = 0; r < repeats; ++r)
  {
    const auto [seconds, workers] = RunJobs(count, work);
    ours.push_back(seconds * 1000);
    peak = std::max(peak, workers);
    // Here the pool gets one thread per core, unlike in Throughput, where it gets the manager's
    // peak.
    fixed.push_back(RunRunnables(count, cores, work) * 1000);
  }
  std::printf("%d jobs sleeping 10 ms: job manager %.1f ms (peak workers %d), fixed pool of %d threads %.1f ms "
              "(goal: not slower)\n",
              count, Median(ours), peak, cores, Median(fixed));
}

void ScheduleCost(int repeats)
{
  std::printf("cost of Schedule with N jobs waiting (suspended manager), per call:\n");
  const std::array<int, 3> depths{ 1000, 10000, 100000 };
  const int probes = 1000;
  for (const bool mixed : { false, true })
  {
    for (int depth : depths)
    {
      std::vector<double> costs;
      for (int r = 0; r < repeats; ++r)
      {
        const sylv::SmartPointer<BenchManager> manager(new BenchManager());
        // While suspended the manager starts nothing, so the queue keeps the wanted depth and no
        // worker disturbs the timing.
        manager->Suspend();
        // Seeded by the round alone, so a run can be repeated and every depth begins with the same
        // sequence of priorities.
        std::mt19937 random(20261217u + r);
        const int priorities[] = { sylv::Job::INTERACTIVE, sylv::Job::SHORT, sylv::Job::LONG, sylv::Job::BUILD,
                                   sylv::Job::DECORATE };
        std::vector<sylv::Job::Pointer> jobs;
        jobs.reserve(depth + probes);
        // All jobs, the probes too, are created before the clock starts, so allocation and
        // priority setting stay out of the cost.
        for (int i = 0; i < depth + probes; ++i)
        {
          jobs.emplace_back(new FunctionJob(manager.GetPointer(), [] {}));
          jobs.back()->SetPriority(mixed ? priorities[random() % 5] : sylv::Job::LONG);
        }
        for (int i = 0; i < depth; ++i)
        {
          jobs[i]->Schedule();
        }
        const auto start = Clock::now();
        // The probes stay in the queue, so it grows while being measured: from 1000 to 2000 at the
        // smallest depth, but only from 100000 to 101000 at the largest.
        for (int i = depth; i < depth + probes; ++i)
        {
          jobs[i]->Schedule();
        }
        costs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / probes);
        manager->DoShutdown();
      }
      std::printf("  %-6s depth %6d: %8.2f us\n", mixed ? "mixed" : "LONG", depth, Median(costs));
    }
  }
  std::printf("  (LONG: every job of one priority; mixed: random priorities, where a job walks past the\n"
              "   later jobs of less urgent priorities)\n");
}

} // namespace

int main(int argc, char ** argv)
{
  int repeats = 5;
  std::string only;
  // Options come in pairs of name and value. An unknown name is skipped with its value, and a last
  // option without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2)
  {
    if (std::strcmp(argv[i], "--repeats") == 0)
    {
      // Text that is not a number becomes 0 and is raised to 1, since Median cannot work on an
      // empty list.
      repeats = std::max(1, std::atoi(argv[i + 1]));
    }
    else if (std::strcmp(argv[i], "--only") == 0)
    {
      only = argv[i + 1];
    }
  }
  std::printf("JobsBenchmark: %u cores, load average %s\n", std::thread::hardware_concurrency(), LoadAverage().c_str());
  const std::pair<const char *, void (*)(int)> figures[] = {
    { "throughput", Throughput }, { "latency", Latency }, { "sleeping", SleepingJobs }, { "schedule", ScheduleCost }
  };
  for (const auto & [name, figure] : figures)
  {
    // A name that matches no entry runs nothing; only the load lines are printed then.
    if (only.empty() || only == name)
    {
      figure(repeats);
    }
  }
  // Includes the load the benchmark itself has caused, so it is normally higher than the first
  // figure even on an otherwise idle machine.
  std::printf("load average after: %s\n", LoadAverage().c_str());
  return 0;
}
