// Reads the DICOM series of one file as File > Open does (orva::DicomSeriesReader::Read) and
// prints the wall time of the read in seconds, the process's peak resident memory in MB and the
// volume's size in MB.
//   DicomSeriesReadBench <file>
//   DicomSeriesReadBench --drop-cache <folder>   asks the kernel to drop the folder's files from
//                                                the page cache (a cold read follows)
#include "orvaDicomSeriesReader.h"
#include "orvaImage.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

int DropCache(const std::string & folder)
{
  for (const auto & entry : std::filesystem::directory_iterator(folder))
  {
    const int descriptor = ::open(entry.path().c_str(), O_RDONLY);
    if (descriptor >= 0)
    {
      ::fdatasync(descriptor);
      ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
      ::close(descriptor);
    }
  }
  return 0;
}

} // namespace

int main(int argc, char * argv[])
{
  if (argc == 3 && std::string(argv[1]) == "--drop-cache")
  {
    return DropCache(argv[2]);
  }
  if (argc != 2)
  {
    std::cerr << "usage: DicomSeriesReadBench <file> | --drop-cache <folder>\n";
    return 1;
  }
  try
  {
    const auto start = std::chrono::steady_clock::now();
    const auto read = orva::DicomSeriesReader().Read(argv[1]);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto * image = dynamic_cast<const orva::Image *>(read.front().GetPointer());
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %ld %.0f\n", seconds, usage.ru_maxrss / 1024,
                image ? static_cast<double>(image->GetVolumeSizeInBytes()) / (1 << 20) : 0.0);
  }
  catch (const std::exception & error)
  {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
