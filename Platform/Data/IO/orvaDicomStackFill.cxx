#include "orvaDicomStackFill.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace orva
{
namespace
{

/** Stacks of this many slices or more are read by two threads. */
constexpr std::size_t ThreadedSlices = 64;
/** What the threads decoding compressed slices may hold beside the volume, all together: each holds
 *  a slice's compressed bytes and stored values, and GDCM's codecs copies of them on the way (about
 *  four slices in all). */
constexpr std::size_t DecodingBytes = std::size_t(96) << 20;

/** The cores this process may run on. */
std::size_t OpenCores()
{
#ifdef __linux__
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof(cores), &cores) == 0)
  {
    return std::max(1, CPU_COUNT(&cores));
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

/** The threads that read the slices: one where GDCM's image IO reads some; one for each open core
 *  where they are compressed (decoding takes far longer than reading), as many as DecodingBytes
 *  allows; two for a long stack of native slices (more do not read the page cache faster); one for
 *  a short one. */
std::size_t ThreadsFor(const std::vector<DicomSlice> & slices, DicomSliceReader & reader)
{
  // Every kind of slice is known to the reader before a second thread reads with it.
  const bool direct = std::all_of(slices.begin(), slices.end(),
                                  [&reader](const DicomSlice & s) { return reader.ReadsDirectly(s); });
  if (!direct)
  {
    return 1;
  }
  const bool compressed = std::any_of(slices.begin(), slices.end(),
                                      [](const DicomSlice & s) { return s.header.encapsulated; });
  if (compressed)
  {
    const tarvic::DicomHeader & h = slices.front().header;
    const std::size_t storedBytes = std::size_t(h.rows) * h.columns * h.samplesPerPixel * (h.bitsAllocated / 8);
    const std::size_t affordable = std::max<std::size_t>(1, DecodingBytes / std::max<std::size_t>(1, 4 * storedBytes));
    return std::min({ OpenCores(), slices.size(), affordable });
  }
  return slices.size() < ThreadedSlices ? 1 : 2;
}

} // namespace

void FillDicomStack(const std::vector<DicomSlice> & slices, DicomSliceReader & reader, char * volume, std::size_t sliceBytes,
                    const std::function<void(std::size_t done)> & told)
{
  const std::size_t threads = ThreadsFor(slices, reader);
  if (threads < 2)
  {
    std::vector<char> aside;
    for (std::size_t i = 0; i < slices.size(); ++i)
    {
      reader.Read(slices[i], volume + i * sliceBytes, aside);
      told(i + 1);
    }
    return;
  }
  std::atomic<std::size_t> next{ 0 };
  std::atomic<std::size_t> done{ 0 };
  std::atomic<bool> stop{ false };
  std::mutex failing;
  std::exception_ptr helperFailure; // the first one, under `failing`
  std::size_t said = 0;             // the calling thread's alone
  const auto readSlices = [&](bool tell) {
    std::vector<char> aside;
    for (std::size_t i = next++; i < slices.size() && !stop; i = next++)
    {
      reader.Read(slices[i], volume + i * sliceBytes, aside);
      const std::size_t count = ++done;
      if (tell)
      {
        told(count);
        said = count;
      }
    }
  };
  std::vector<std::thread> helpers;
  const auto joinHelpers = [&helpers] {
    for (std::thread & helper : helpers)
    {
      helper.join();
    }
  };
  try
  {
    for (std::size_t t = 1; t < threads; ++t)
    {
      helpers.emplace_back([&] {
        try
        {
          readSlices(false);
        }
        catch (...)
        {
          const std::lock_guard<std::mutex> lock(failing);
          if (!helperFailure)
          {
            helperFailure = std::current_exception();
          }
          stop = true;
        }
      });
    }
    readSlices(true);
  }
  catch (...)
  {
    stop = true;
    joinHelpers();
    throw;
  }
  joinHelpers();
  if (helperFailure)
  {
    std::rethrow_exception(helperFailure);
  }
  if (said < slices.size())
  {
    told(slices.size());
  }
}

} // namespace orva
