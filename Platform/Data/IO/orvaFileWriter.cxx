#include "orvaFileWriter.h"

#include "orvaException.h"
#include "orvaFileNameUtil.h"

#include <atomic>
#include <filesystem>
#include <set>
#include <system_error>

#include <unistd.h>

namespace orva
{
namespace
{

/** Formats written as one file that names no other file, so they may be written under another name
 *  and renamed. Header-and-data pairs (.mhd/.raw, .hdr/.img, .nhdr) are written in place. */
bool IsSingleFileFormat(const std::string & extension)
{
  static const std::set<std::string> formats{ ".nii", ".nii.gz", ".nrrd", ".mha",  ".vtk",  ".vtp",
                                              ".stl", ".obj",    ".mps",  ".png",  ".jpg",  ".jpeg",
                                              ".tif", ".tiff",   ".bmp",  ".gipl", ".gipl.gz" };
  return formats.count(extension) != 0;
}

std::filesystem::path TemporaryPath(const std::filesystem::path & target, const std::string & extension)
{
  static std::atomic<unsigned long> counter{ 0 };
  const std::string name = "." + GetFileNameWithoutExtension(target.string()) + ".partial-" +
                           std::to_string(::getpid()) + "-" + std::to_string(++counter) + extension;
  return target.parent_path() / name;
}

} // namespace

void FileWriter::Write(const BaseData * data, const std::string & path) const
{
  if (data == nullptr)
  {
    orvaThrow("No data to write to \"" << path << "\"");
  }
  const std::string extension = GetFileExtension(path);
  const bool viaTemporary = IsSingleFileFormat(extension);
  const std::filesystem::path target(path);
  const std::filesystem::path temporary = viaTemporary ? TemporaryPath(target, extension) : target;
  try
  {
    this->DoWrite(data, temporary.string());
    if (viaTemporary)
    {
      std::filesystem::rename(temporary, target);
    }
  }
  catch (const std::exception & error)
  {
    if (viaTemporary)
    {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
    }
    const auto * exception = dynamic_cast<const itk::ExceptionObject *>(&error);
    orvaThrow("Could not write \"" << path << "\": " << (exception ? exception->GetDescription() : error.what()));
  }
}

} // namespace orva
