// Writes a CT-like DICOM series for the reading benchmark: `slices` files of 512 x 512 signed
// 16-bit pixels, 0.7 mm pixels, 1 mm apart, into a folder.
//   MakeDicomBenchSeries <folder> <slices>
#include "tarvicDicomSeries.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char * argv[])
{
  if (argc != 3 || std::atoi(argv[2]) < 2)
  {
    std::cerr << "usage: MakeDicomBenchSeries <folder> <slices (2 or more)>\n";
    return 1;
  }
  tarvic::testing::DicomSeriesSpec spec;
  spec.columns = 512;
  spec.rows = 512;
  spec.slices = static_cast<unsigned int>(std::atoi(argv[2]));
  spec.columnSpacing = 0.7;
  spec.rowSpacing = 0.7;
  spec.sliceSpacing = 1.0;
  spec.description = "Benchmark CT";
  spec.fileName = [](unsigned int k) {
    std::string number = std::to_string(k + 1);
    return "CT" + std::string(number.size() < 5 ? 5 - number.size() : 0, '0') + number + ".dcm";
  };
  // A body-like disc of soft tissue in air, changing from slice to slice.
  spec.pixelValue = [](unsigned int x, unsigned int y, unsigned int k) {
    const int dx = static_cast<int>(x) - 256;
    const int dy = static_cast<int>(y) - 256;
    return static_cast<short>(dx * dx + dy * dy < 200 * 200 ? 40 + (x + y + k) % 64 : -1000);
  };
  // One Study Time for all (ITK writes the time of writing), so that dcm2niix takes them for one
  // series, as a scanner writes them.
  for (const auto & file : tarvic::testing::WriteDicomSeries(spec, argv[1]))
  {
    std::string bytes;
    {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t at = bytes.find(std::string("\x08\x00\x30\x00\x0e\x00\x00\x00", 8), 132);
    if (at != std::string::npos)
    {
      bytes.replace(at + 8, 14, "120000.000000 ");
      std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }
  return 0;
}
