// Writes a CT-like DICOM series for the reading benchmark: `slices` files of 512 x 512 pixels,
// 0.7 mm pixels, 1 mm apart, into a folder. As CT scanners mostly store them (ct12, the default):
// 12 bits stored of 16, unsigned, Rescale Intercept -1024; or as ITK writes them (int16): 16 signed
// bits, no rescale. Both read as signed 16-bit volumes. Or as PET stores them (pet): 12 bits stored
// of 16, each slice with a Rescale Slope of its own (0.5, 0.25, 1, 2 by turns), read as a volume of
// doubles. Uncompressed (native, implicit VR little endian, as ITK writes them), or compressed by
// GDCM's codecs: RLE Lossless (rle), JPEG Lossless process 14 first-order (jpeg) or JPEG 2000
// Lossless (j2k).
//   MakeDicomBenchSeries <folder> <slices> [ct12|int16|pet] [native|rle|jpeg|j2k]
#include "tarvicDicomSeries.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

int main(int argc, char * argv[])
{
  const std::string kind = argc >= 4 ? argv[3] : "ct12";
  const std::map<std::string, std::string> syntaxes{ { "native", "" },
                                                     { "rle", tarvic::testing::DicomRleLossless },
                                                     { "jpeg", tarvic::testing::DicomJpegLossless },
                                                     { "j2k", tarvic::testing::DicomJpeg2000Lossless } };
  const auto syntax = syntaxes.find(argc == 5 ? argv[4] : "native");
  if (argc < 3 || argc > 5 || std::atoi(argv[2]) < 2 || (kind != "ct12" && kind != "int16" && kind != "pet") ||
      syntax == syntaxes.end())
  {
    std::cerr << "usage: MakeDicomBenchSeries <folder> <slices (2 or more)> [ct12|int16|pet] [native|rle|jpeg|j2k]\n";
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
  // A body-like disc of soft tissue in air, changing from slice to slice (Hounsfield units).
  const auto hounsfield = [](unsigned int x, unsigned int y, unsigned int k) {
    const int dx = static_cast<int>(x) - 256;
    const int dy = static_cast<int>(y) - 256;
    return static_cast<short>(dx * dx + dy * dy < 200 * 200 ? 40 + (x + y + k) % 64 : -1000);
  };
  spec.pixelValue = hounsfield;
  if (kind == "ct12" || kind == "pet")
  {
    tarvic::testing::DicomStorage storage;
    storage.bitsStored = 12;
    storage.highBit = 11;
    storage.pixelRepresentation = 0;
    storage.word = [hounsfield](unsigned int x, unsigned int y, unsigned int k) {
      return static_cast<std::uint32_t>(hounsfield(x, y, k) + 1024);
    };
    spec.storage = storage;
    spec.rescaleIntercept = "-1024";
  }
  if (kind == "pet")
  {
    spec.sliceRescale = [](unsigned int k) {
      const char * slopes[] = { "0.5", "0.25", "1", "2" };
      return std::pair<std::string, std::string>{ slopes[k % 4], "0" };
    };
  }
  spec.transferSyntax = syntax->second;
  // One Study Time for all (ITK writes the time of writing), so that dcm2niix takes them for one
  // series, as a scanner writes them.
  for (const auto & file : tarvic::testing::WriteDicomSeries(spec, argv[1]))
  {
    std::string bytes;
    {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Its 14 bytes, in implicit VR or (compressed files) explicit VR.
    std::size_t at = bytes.find(std::string("\x08\x00\x30\x00\x0e\x00\x00\x00", 8), 132);
    if (at == std::string::npos)
    {
      at = bytes.find(std::string("\x08\x00\x30\x00TM\x0e\x00", 8), 132);
    }
    if (at != std::string::npos)
    {
      bytes.replace(at + 8, 14, "120000.000000 ");
      std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }
  return 0;
}
