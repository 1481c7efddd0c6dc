// The library reads ITK's image formats in any program that links it, also in one that includes
// no ITK reader itself (the workbench's launcher and plug-ins).
#include "orvaIOUtil.h"
#include "orvaImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

TEST(ImageFormats, AreRegisteredByTheLibraryItself)
{
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "orva-formats-registration.nrrd";
  {
    std::ofstream file(path, std::ios::binary);
    file << "NRRD0004\ntype: unsigned char\ndimension: 3\nsizes: 2 2 2\nencoding: raw\n\n";
    const char voxels[8] = { 0, 1, 1, 0, 0, 1, 1, 0 };
    file.write(voxels, sizeof(voxels));
  }
  itk::SmartPointer<orva::Image> image = orva::IOUtil::LoadImage(path.string());
  std::filesystem::remove(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetDimension(), 3u);
  EXPECT_EQ(image->GetDimension(0), 2u);
}
