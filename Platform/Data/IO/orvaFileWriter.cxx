#include "orvaFileWriter.h"

#include "orvaException.h"
#include "orvaFileNameUtil.h"

#include "tarvicWriteThroughTemporary.h"

#include <set>

namespace orva
{
namespace
{

/** Formats written as one file that names no other file, so they may be written under another name
 *  and renamed. Header-and-data pairs (.mhd/.raw, .hdr/.img, .nhdr) are written in place. */
bool IsPlatformSingleFileFormat(const std::string & extension)
{
  static const std::set<std::string> formats{ ".nii", ".nii.gz", ".nrrd", ".mha",  ".vtk",    ".vtp",
                                              ".stl", ".obj",    ".mps",  ".png",  ".jpg",    ".jpeg",
                                              ".tif", ".tiff",   ".bmp",  ".gipl", ".gipl.gz" };
  return formats.count(extension) != 0;
}

/** The message of an exception from a writer: ITK's description without its location, else what(). */
std::string Describe(const std::exception & error)
{
  const auto * exception = dynamic_cast<const itk::ExceptionObject *>(&error);
  return exception ? exception->GetDescription() : error.what();
}

} // namespace

std::string FileWriter::GetRefusal(const BaseData *, const std::string &) const
{
  return std::string();
}

bool FileWriter::IsSingleFileFormat(const std::string & path) const
{
  return IsPlatformSingleFileFormat(GetFileExtension(path));
}

void FileWriter::Write(const BaseData * data, const std::string & path) const
{
  if (data == nullptr)
  {
    orvaThrow("No data to write to \"" << path << "\"");
  }
  if (!this->IsSingleFileFormat(path))
  {
    try
    {
      this->DoWrite(data, path);
    }
    catch (const std::exception & error)
    {
      orvaThrow("Could not write \"" << path << "\": " << Describe(error));
    }
    return;
  }
  std::string reason;
  const bool written = tarvic::WriteThroughTemporary(
    path,
    [&](const std::string & temporary, std::string & why) {
      try
      {
        this->DoWrite(data, temporary);
        return true;
      }
      catch (const std::exception & error)
      {
        why = Describe(error);
        return false;
      }
    },
    reason);
  if (!written)
  {
    orvaThrow("Could not write \"" << path << "\": " << reason);
  }
}

} // namespace orva
