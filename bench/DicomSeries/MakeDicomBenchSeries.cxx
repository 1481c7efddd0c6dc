// Writes a CT-like DICOM series for the reading benchmark: `slices` files of 512 x 512 signed
// 16-bit pixels, 0.7 mm pixels, 1 mm apart, into a folder.
//   MakeDicomBenchSeries <folder> <slices>
#include "tarvicDicomSeries.h"

#include <cstdlib>
#include <iostream>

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
  tarvic::testing::WriteDicomSeries(spec, argv[1]);
  return 0;
}
