// ITK's image IO: the image reader and writer share the factory lookups here, in the one
// translation unit of the library that registers ITK's image formats (the registration manager
// below), so that every program and plug-in linking the library reads them, whatever it includes.
#include "orvaItkImageReader.h"
#include "orvaItkImageWriter.h"

#include "orvaException.h"
#include "orvaFileNameUtil.h"
#include "orvaImage.h"
#include "orvaImageFileFormat.h"
#include "orvaImageIOGeometry.h"

#include "tarvicImageFileRead.h"

#include <itkImageIOFactory.h>
#include <itkImageIOFactoryRegisterManager.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace orva
{
namespace
{

using FileMode = itk::CommonEnums::IOFileMode;

// The result is null when no registered image IO accepts the path in this mode, so both callers in
// the writer test it before use.
itk::ImageIOBase::Pointer CreateImageIO(const std::string & path, FileMode mode)
{
  return itk::ImageIOFactory::CreateImageIO(path.c_str(), mode);
}

/** Every extension ITK's registered image IO classes read, lower case, without repeats. */
std::vector<std::string> ItkReadExtensions()
{
  std::vector<std::string> extensions;
  std::set<std::string> seen;
  // The list made here owns one instance of each registered image IO and lives until the loop
  // ends. The raw `io` pointer below is therefore valid only inside the loop, and the extensions
  // are copied out as strings.
  for (auto & object : itk::ObjectFactoryBase::CreateAllInstance("itkImageIOBase"))
  {
    auto * io = dynamic_cast<itk::ImageIOBase *>(object.GetPointer());
    if (io == nullptr)
    {
      continue;
    }
    for (std::string extension : io->GetSupportedReadExtensions())
    {
      // Taken as unsigned char because std::tolower is undefined for negative values, which a
      // plain char may hold.
      std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
      // insert().second is true only the first time an extension is seen, so the vector keeps the
      // order of first appearance: ".NRRD" followed by ".nrrd" yields a single ".nrrd". Entries
      // without a leading dot are dropped.
      if (!extension.empty() && extension[0] == '.' && seen.insert(extension).second)
      {
        extensions.push_back(extension);
      }
    }
  }
  return extensions;
}

/** A file cut short, damaged or promising what it cannot hold is refused, the reason in the message. */
void RefuseWhenBad(const std::string & path, const std::string & problem)
{
  // An empty string means that nothing is wrong, so the result of a check can be passed in
  // directly.
  if (!problem.empty())
  {
    orvaThrow("Could not read image \"" << path << "\": " << problem);
  }
}

tarvic::FileOrigin CheckedOrigin(FileOrigin origin)
{
  return origin == FileOrigin::Archive ? tarvic::FileOrigin::Archive : tarvic::FileOrigin::OwnDisk;
}

} // namespace

std::vector<std::string> ItkImageReader::GetExtensions() const
{
  return ItkReadExtensions();
}

bool ItkImageReader::CanRead(const std::string & path) const
{
  return tarvic::CanOpenImageFile(path);
}

std::vector<BaseData::Pointer> ItkImageReader::Read(const std::string & path) const
{
  return Read(path, FileOrigin::OwnDisk);
}

std::vector<BaseData::Pointer> ItkImageReader::ReadFromArchive(const std::string & path, const ReadProgress &) const
{
  return Read(path, FileOrigin::Archive);
}

// Both public ways in end here and differ only in the origin given to the opening check. The
// header is turned into type, sizes and geometry first, and the voxels are read last, into a
// buffer that already has its final size.
std::vector<BaseData::Pointer> ItkImageReader::Read(const std::string & path, FileOrigin origin) const
{
  std::string refusal;
  const itk::ImageIOBase::Pointer io = tarvic::OpenImageFile(path, CheckedOrigin(origin), refusal);
  // Must stay ahead of the first use of `io`: the refusal text is the only sign of failure looked
  // at, and the pointer itself is not tested.
  RefuseWhenBad(path, refusal);
  const unsigned int dimension = io->GetNumberOfDimensions();
  // The `sizes` array below has four entries, so this range check also keeps the loop that fills
  // it within bounds.
  if (dimension < 1 || dimension > 4)
  {
    orvaThrow("Image \"" << path << "\" has " << dimension << " dimensions; 1 to 4 are supported");
  }
  Image::Pointer image = Image::New();
  try
  {
    const PixelType type(io->GetComponentType(), io->GetPixelType(), io->GetNumberOfComponents());
    unsigned int sizes[4];
    itk::ImageIORegion region(dimension);
    for (unsigned int i = 0; i < dimension; ++i)
    {
      sizes[i] = static_cast<unsigned int>(io->GetDimensions(i));
      // Start 0 and full size on every axis: the region asks for the whole image, not a part of
      // it.
      region.SetIndex(i, 0);
      region.SetSize(i, io->GetDimensions(i));
    }
    image->Initialize(type, dimension, sizes);
    ApplyImageIOGeometry(ReadImageIOGeometry(*io), *image->GetGeometry());
    io->SetIORegion(region);
  }
  catch (const Exception &)
  {
    // The project's own exceptions pass unchanged. This handler stands before the ITK one so that
    // they are not wrapped in a second "Could not read image" message.
    throw;
  }
  catch (const itk::ExceptionObject & error)
  {
    orvaThrow("Could not read image \"" << path << "\": " << error.GetDescription());
  }
  // The read is passed as a callable and fills the image's own buffer, without an intermediate
  // copy. The buffer was laid out from the same component type, component count and sizes that
  // `io` reports, and the two must continue to agree. A problem comes back as text and is thrown
  // here, outside the try block above.
  RefuseWhenBad(path, tarvic::ReadImageVoxels(*io, [&] { io->Read(image->GetData()); }));
  image->Modified();
  return { image.GetPointer() };
}

std::vector<std::string> ItkImageWriter::GetExtensions() const
{
  std::vector<std::string> extensions;
  for (const ImageFileFormat & format : ImageFileFormat::Written())
  {
    extensions.insert(extensions.end(), format.extensions.begin(), format.extensions.end());
  }
  return extensions;
}

bool ItkImageWriter::CanWrite(const BaseData * data, const std::string & path) const
{
  // The cast gives null for null data as well as for other data types, so both answer false. The
  // order of the tests matters: `format` and `image` are dereferenced only once known to be
  // non-null, and the ITK lookup comes last.
  const auto * image = dynamic_cast<const Image *>(data);
  const ImageFileFormat * format = ImageFileFormat::Find(path);
  return image != nullptr && format != nullptr && format->WhyNotHeld(*image).empty() &&
         CreateImageIO(path, FileMode::WriteMode).IsNotNull();
}

std::string ItkImageWriter::GetRefusal(const BaseData * data, const std::string & path) const
{
  const auto * image = dynamic_cast<const Image *>(data);
  const ImageFileFormat * format = ImageFileFormat::Find(path);
  // An empty answer does not promise that writing works: it is also returned when the data is no
  // image or the extension has no known format.
  return image != nullptr && format != nullptr ? format->WhyNotHeld(*image) : std::string();
}

void ItkImageWriter::DoWrite(const BaseData * data, const std::string & path) const
{
  const auto * image = dynamic_cast<const Image *>(data);
  if (image == nullptr || !image->IsInitialized())
  {
    orvaThrow("no image to write");
  }
  itk::ImageIOBase::Pointer io = CreateImageIO(path, FileMode::WriteMode);
  if (io.IsNull())
  {
    orvaThrow("no image writer for the extension \"" << GetFileExtension(path) << "\"");
  }
  const unsigned int dimension = image->GetDimension();
  const BaseGeometry * geometry = image->GetGeometry();
  // ITK's Write receives nothing but a raw voxel pointer, so dimensions, geometry, pixel type,
  // file name and region must all be set on `io` before it.
  io->SetNumberOfDimensions(dimension);
  itk::ImageIORegion region(dimension);
  for (unsigned int axis = 0; axis < dimension; ++axis)
  {
    io->SetDimensions(axis, image->GetDimension(axis));
    // The geometry is three-dimensional, so a fourth axis gets neutral values: origin 0 and
    // spacing 1.
    io->SetOrigin(axis, axis < 3 ? geometry->GetOrigin()[axis] : 0.0);
    io->SetSpacing(axis, axis < 3 ? geometry->GetSpacing()[axis] : 1.0);
    std::vector<double> cosines(dimension, 0.0);
    for (unsigned int row = 0; row < dimension; ++row)
    {
      // ITK wants the direction of one axis at a time, which is a column of the matrix, hence
      // (row, axis). For a 4-D image, axis 3 becomes (0, 0, 0, 1) and axes 0 to 2 get a 0 in their
      // fourth row; for a 2-D image only the upper left 2 by 2 part is used.
      cosines[row] = (row < 3 && axis < 3) ? geometry->GetDirection()(row, axis) : (row == axis ? 1.0 : 0.0);
    }
    io->SetDirection(axis, cosines);
    region.SetIndex(axis, 0);
    region.SetSize(axis, image->GetDimension(axis));
  }
  const PixelType & type = image->GetPixelType();
  io->SetComponentType(type.GetComponentType());
  io->SetPixelType(type.GetKind());
  io->SetNumberOfComponents(type.GetNumberOfComponents());
  io->SetFileName(path);
  io->SetUseCompression(true);
  io->SetIORegion(region);
  io->Write(image->GetData());
}

} // namespace orva
