/*
 * Keeps a table of image formats with their limits and checks images against it. Find picks a
 * table entry by the path's ending, and WhyNotHeld tests an image against one entry and words the
 * first limit it breaks. An empty answer means that no limit was broken. The local helpers test
 * single limits and turn lists of types into text for the messages.
 */
#include "orvaImageFileFormat.h"

#include "orvaFileNameUtil.h"
#include "orvaImage.h"

#include <itkImageIOBase.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace orva
{
namespace
{

using Component = PixelType::ComponentType;
using Kind = PixelType::Kind;

// An empty list sets no limit, so a format that leaves components or kinds unset passes this test
// with every value.
template <typename T>
bool Holds(const std::vector<T> & allowed, T value)
{
  return allowed.empty() || std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// Equal bounds give one number, as in "2-D"; bounds 1 and 4 give "1-D to 4-D".
std::string Dimensions(unsigned int from, unsigned int to)
{
  std::ostringstream text;
  text << from << "-D";
  if (to != from)
  {
    text << " to " << to << "-D";
  }
  return text.str();
}

template <typename T>
std::string Listed(const std::vector<T> & values, std::string (*name)(T))
{
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i)
  {
    // Three names come out as "a, b or c", two as "a or b", and one stands alone.
    text += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + name(values[i]);
  }
  return text;
}

std::string ComponentName(Component component)
{
  return itk::ImageIOBase::GetComponentTypeAsString(component);
}

std::string KindName(Kind kind)
{
  return itk::ImageIOBase::GetPixelTypeAsString(kind);
}

// Compares with the identity, allowing 1e-6 for rounding. An axis that is merely flipped fails
// too: -1 on the diagonal differs from 1 by 2. So do swapped axes.
bool IsAxisAligned(const Matrix3D & direction)
{
  for (unsigned int row = 0; row < 3; ++row)
  {
    for (unsigned int column = 0; column < 3; ++column)
    {
      if (std::abs(direction(row, column) - (row == column ? 1.0 : 0.0)) > 1e-6)
      {
        return false;
      }
    }
  }
  return true;
}

} // namespace

const std::vector<ImageFileFormat> & ImageFileFormat::Written()
{
  // Built once, on the first call, and kept unchanged until the program ends, so the pointers that
  // Find returns into it stay valid.
  static const std::vector<ImageFileFormat> formats = [] {
    ImageFileFormat nrrd;
    nrrd.name = "NRRD";
    nrrd.extensions = { ".nrrd", ".nhdr" };
    ImageFileFormat nifti;
    nifti.name = "NIfTI";
    nifti.extensions = { ".nii.gz", ".nii", ".hdr", ".img" };
    // Components and kinds are checked independently of each other, so a limit that holds for
    // colour pixels alone needs this flag; scalar images of other component types still pass.
    nifti.colourOnlyOf8Bit = true;
    ImageFileFormat meta;
    meta.name = "MetaImage";
    meta.extensions = { ".mha", ".mhd" };
    ImageFileFormat vtk;
    vtk.name = "VTK";
    vtk.extensions = { ".vtk" };
    vtk.maxDimension = 3;
    vtk.keepsOrientation = false;
    // Picture formats: a 2-D image's pixels, without where it lies.
    ImageFileFormat tiff;
    tiff.name = "TIFF";
    tiff.extensions = { ".tif", ".tiff" };
    tiff.minDimension = tiff.maxDimension = 2;
    tiff.components = { Component::CHAR, Component::UCHAR, Component::SHORT, Component::USHORT, Component::FLOAT };
    tiff.kinds = { Kind::SCALAR, Kind::RGB, Kind::RGBA };
    ImageFileFormat png;
    png.name = "PNG";
    png.extensions = { ".png" };
    png.minDimension = png.maxDimension = 2;
    png.components = { Component::UCHAR, Component::USHORT };
    png.kinds = { Kind::SCALAR, Kind::RGB, Kind::RGBA };
    ImageFileFormat bmp;
    bmp.name = "BMP";
    bmp.extensions = { ".bmp" };
    bmp.minDimension = bmp.maxDimension = 2;
    bmp.components = { Component::UCHAR };
    bmp.kinds = { Kind::SCALAR, Kind::RGB, Kind::RGBA };
    return std::vector<ImageFileFormat>{ nrrd, nifti, meta, vtk, tiff, png, bmp };
  }();
  return formats;
}

const ImageFileFormat * ImageFileFormat::Find(const std::string & path)
{
  for (const ImageFileFormat & format : Written())
  {
    for (const std::string & extension : format.extensions)
    {
      if (HasFileExtension(path, extension))
      {
        return &format;
      }
    }
  }
  return nullptr;
}

std::string ImageFileFormat::WhyNotHeld(const Image & image) const
{
  const PixelType & pixel = image.GetPixelType();
  const unsigned int dimension = image.GetDimension();
  const bool colour = pixel.GetKind() == Kind::RGB || pixel.GetKind() == Kind::RGBA;
  std::ostringstream why;
  // The tests form one chain, so only the first obstacle is told. A 3-D image checked against PNG
  // stops here with "PNG files hold 2-D images; this image is 3-D", whatever its pixels are.
  if (dimension < minDimension || dimension > maxDimension)
  {
    why << name << " files hold " << Dimensions(minDimension, maxDimension) << " images; this image is " << dimension
        << "-D";
  }
  else if (!Holds(components, pixel.GetComponentType()) || !Holds(kinds, pixel.GetKind()))
  {
    // Both lists are named even if just one of them failed, since the message then shows the full
    // set of pixels the format takes.
    why << name << " files hold pixels of " << (components.empty() ? "any type" : Listed(components, &ComponentName));
    if (!kinds.empty())
    {
      why << " (" << Listed(kinds, &KindName) << ")";
    }
    why << "; this image's are " << pixel.GetComponentTypeAsString() << " (" << pixel.GetKindAsString() << ")";
  }
  else if (colourOnlyOf8Bit && colour && pixel.GetComponentType() != Component::UCHAR)
  {
    why << name << " files hold colour pixels of unsigned_char only; this image's are " << pixel.GetComponentTypeAsString()
        << " (" << pixel.GetKindAsString() << ")";
  }
  else if (!keepsOrientation && !IsAxisAligned(image.GetGeometry()->GetDirection()))
  {
    // Reached only when dimension and pixels fit, so the orientation is then the one thing in the
    // way.
    why << name << " files keep no orientation; this image is not aligned with the axes";
  }
  return why.str();
}

} // namespace orva
