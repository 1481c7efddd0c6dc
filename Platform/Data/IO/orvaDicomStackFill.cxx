#include "orvaDicomStackFill.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace orva
{
namespace
{

/** Stacks of this many slices or more are read by two threads. */
constexpr std::size_t ThreadedSlices = 64;

} // namespace

void FillDicomStack(const std::vector<DicomSlice> & slices, DicomSliceReader & reader, char * volume, std::size_t sliceBytes,
                    const std::function<void(std::size_t done)> & told)
{
  // Every kind of slice is known to the reader before a second thread reads with it.
  const bool direct = std::all_of(slices.begin(), slices.end(),
                                  [&reader](const DicomSlice & s) { return reader.ReadsDirectly(s); });
  if (!direct || slices.size() < ThreadedSlices)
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
  std::exception_ptr helperFailure;
  std::size_t said = 0; // the calling thread's alone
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
  std::thread helper([&] {
    try
    {
      readSlices(false);
    }
    catch (...)
    {
      helperFailure = std::current_exception();
      stop = true;
    }
  });
  try
  {
    readSlices(true);
  }
  catch (...)
  {
    stop = true;
    helper.join();
    throw;
  }
  helper.join();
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
