/*
 * Takes a path through choosing a reader, checking and opening, then runs the voxel reading under
 * a check of its own. Each stage hands back a reason as text, where empty means go on, and the
 * first reason found ends the opening with a null reader. ITK exceptions from reading the header
 * or voxels are turned into such reasons, while other exception types are not caught here.
 */
#include "tarvicImageFileRead.h"

#include "tarvicFileCheck.h"
#include "tarvicImageFileCheck.h"
#include "tarvicImageFormats.h"
#include "tarvicNifti1ImageIO.h"
#include "tarvicNifti2ImageIO.h"

#include <itkImageIOFactory.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tarvic
{
namespace
{

/** The text on one line, its runs of blanks and line ends made one space. */
std::string OneLine(const std::string & text)
{
  // " a\n\n b " becomes "a b": leading blanks are dropped while the line is empty, and a run adds
  // one space at most, so a single removal at the end is enough.
  std::string line;
  for (const char c : text)
  {
    if (!std::isspace(static_cast<unsigned char>(c)))
    {
      line += c;
    }
    else if (!line.empty() && line.back() != ' ')
    {
      line += ' ';
    }
  }
  if (!line.empty() && line.back() == ' ')
  {
    line.pop_back();
  }
  return line;
}

/** Whether the name is one a NIfTI reader reads (".nii", ".nii.gz", ".hdr", ".img", ".img.gz"). */
bool HasNiftiName(const std::string & path)
{
  std::string name = path;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char * end : { ".nii", ".nii.gz", ".hdr", ".img", ".img.gz" })
  {
    const std::size_t length = std::strlen(end);
    // The length test comes first because the subtraction would wrap around for a path shorter
    // than the ending.
    if (name.size() > length && name.compare(name.size() - length, length, end) == 0)
    {
      return true;
    }
  }
  return false;
}

/** The reader the road reads the file with, or null when none takes it. */
itk::ImageIOBase::Pointer ReaderOf(const std::string & path)
{
  if (HasNiftiName(path))
  {
    Nifti2ImageIO::Pointer nifti2 = Nifti2ImageIO::New();
    if (nifti2->CanReadFile(path.c_str()))
    {
      return nifti2.GetPointer();
    }
  }
  RegisterCommonImageFormats();
  itk::ImageIOBase::Pointer io = itk::ImageIOFactory::CreateImageIO(path.c_str(), itk::IOFileModeEnum::ReadMode);
  // Registration returns true only when it added a reader, so a second unrecognised file is not
  // searched for twice.
  if (!io && RegisterEveryImageFormat())
  {
    io = itk::ImageIOFactory::CreateImageIO(path.c_str(), itk::IOFileModeEnum::ReadMode);
  }
  // The replacement is a new object with no file name yet; OpenImageFile sets it.
  if (io && std::strcmp(io->GetNameOfClass(), "NiftiImageIO") == 0)
  {
    return Nifti1ImageIO::New().GetPointer();
  }
  return io;
}

} // namespace

itk::ImageIOBase::Pointer OpenImageFile(const std::string & path, FileOrigin origin, std::string & refusal)
{
  refusal.clear();
  const bool dicom = KindOfCheckedFile(path) == CheckedFileKind::Dicom;
  if (dicom && !(refusal = CheckFileAs(path, CheckedFileKind::Dicom)).empty())
  {
    return nullptr;
  }
  const itk::ImageIOBase::Pointer io = ReaderOf(path);
  if (!io)
  {
    refusal = "no image reader recognises the file";
    return nullptr;
  }
  // A file already walked above is not walked again.
  if (!dicom && std::strcmp(io->GetNameOfClass(), "GDCMImageIO") == 0 &&
      !(refusal = CheckFileAs(path, CheckedFileKind::Dicom)).empty())
  {
    return nullptr;
  }
  try
  {
    // The header check gets only the reader, so the name must be set before it.
    io->SetFileName(path);
    refusal = CheckImageHeader(*io, origin);
    if (!refusal.empty())
    {
      return nullptr;
    }
    io->ReadImageInformation();
  }
  catch (const itk::ExceptionObject & e)
  {
    refusal = OneLine(e.GetDescription());
    return nullptr;
  }
  refusal = CheckImageGeometry(*io);
  return refusal.empty() ? io : nullptr;
}

bool CanOpenImageFile(const std::string & path)
{
  // True promises only a reader: the header and geometry are not checked, so OpenImageFile may
  // still refuse the file.
  return ReaderOf(path).IsNotNull();
}

std::string ReadImageVoxels(const itk::ImageIOBase & io, const std::function<void()> & read)
{
  try
  {
    return ReadVoxelsChecked(io, read);
  }
  catch (const itk::ExceptionObject & e)
  {
    return OneLine(e.GetDescription());
  }
}

} // namespace tarvic
