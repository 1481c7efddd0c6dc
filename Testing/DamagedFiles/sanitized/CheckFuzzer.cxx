// A libFuzzer target for the checks of surfaces, volume meshes and DICOM files: each input
// libFuzzer makes is written to a file named as the format is (TARVIC_FUZZ_EXTENSION: ".stl",
// ".obj", ".vtk", ".vtu" or ".dcm") and given to the check of its kind, as tarvic::CheckFile
// chooses it. scripts/fuzz-file-check.sh builds it with clang (-fsanitize=fuzzer,address) and runs
// it on the damaged-file harness's seeds of that format. The image checks are left out: the
// headers of ITK 5.2 that they include refuse clang.
#include "tarvicDicomFileCheck.h"
#include "tarvicMeshFileCheck.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

std::string Extension()
{
  const char * extension = std::getenv("TARVIC_FUZZ_EXTENSION");
  return extension != nullptr ? extension : ".vtk";
}

const std::string & InputFile()
{
  static const std::string path = [] {
    char folder[] = "/tmp/tarvic-file-check-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
      std::perror("mkdtemp");
      std::abort();
    }
    return std::string(folder) + "/input" + Extension();
  }();
  return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
  const std::string & path = InputFile();
  std::FILE * file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
  {
    std::perror(path.c_str());
    std::abort();
  }
  static const std::string extension = Extension();
  if (extension == ".dcm")
  {
    tarvic::CheckDicomFile(path);
  }
  else if (extension == ".vtu" ||
           (extension == ".vtk" &&
            std::string(reinterpret_cast<const char *>(data), std::min<std::size_t>(size, 1024)).find("UNSTRUCTURED_GRID") !=
              std::string::npos))
  {
    tarvic::CheckVolumeMeshFile(path);
  }
  else
  {
    tarvic::CheckSurfaceFile(path);
  }
  return 0;
}
