/*
 * Divides the items into nearly equal slices, runs slice 0 on the calling thread and the others on
 * threads of their own, and joins them all before any failure is passed on.
 */
#include "tolvParallelFor.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace tolv
{

void ParallelFor(std::size_t count, const std::function<void(std::size_t begin, std::size_t end)> & work,
                 std::size_t minimumPerThread)
{
  const std::size_t hardware = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
  // With a minimum of 2048, 5000 items give two slices, [0, 2500) and [2500, 5000); 4000 items
  // give one.
  const std::size_t threads = std::max<std::size_t>(1, std::min({ hardware, std::size_t{ 8 },
                                                                  count / std::max<std::size_t>(minimumPerThread, 1) }));
  if (threads == 1)
  {
    if (count > 0)
    {
      work(0, count);
    }
    return;
  }
  std::vector<std::exception_ptr> failures(threads);
  std::vector<std::thread> workers;
  workers.reserve(threads - 1);
  const auto slice = [&](std::size_t t) {
    // An exception that left a thread's function would end the program, so each slice stores its
    // own under its index.
    try
    {
      work(count * t / threads, count * (t + 1) / threads);
    }
    catch (...)
    {
      failures[t] = std::current_exception();
    }
  };
  for (std::size_t t = 1; t < threads; ++t)
  {
    try
    {
      workers.emplace_back(slice, t);
    }
    catch (const std::exception &)
    {
      slice(t); // no thread to be had: this slice runs here
    }
  }
  slice(0);
  for (auto & worker : workers)
  {
    worker.join();
  }
  // Of several failures the one of the lowest slice is rethrown; the others are dropped.
  for (const auto & failure : failures)
  {
    if (failure)
    {
      std::rethrow_exception(failure);
    }
  }
}

} // namespace tolv
