#include "orvaDicomGeometry.h"

#include <itkCrossHelper.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace orva
{
namespace
{

/** Slices whose positions differ from evenly spaced ones by more than this share of the slice
 *  spacing are not one volume (a missing slice is off by a whole spacing). */
constexpr double PositionTolerance = 0.02;
/** Direction cosines, and pixel spacings in mm, that differ by more than this are different. */
constexpr double SameTolerance = 1e-3;
/** A slice spacing below this (mm) is none: the images lie at one position. */
constexpr double NoStep = 1e-6;

/** The images stacked, by the name the messages give them. */
struct Stack
{
  std::vector<std::string> names; // `"a.dcm"`, or `frame 3 of "a.dcm"`
  std::vector<Vector3D> positions;
  const char * images = "slices";
  const char * gapCause = " (a slice missing, or two at one position)";
};

Vector3D VectorOf(const double * values)
{
  Vector3D vector;
  for (unsigned int i = 0; i < 3; ++i)
  {
    vector[i] = values[i];
  }
  return vector;
}

bool Orientation(const std::string & text, Vector3D & row, Vector3D & column)
{
  std::array<double, 6> values;
  if (!tarvic::DicomDecimalValues(text, values.data(), 6))
  {
    return false;
  }
  row = VectorOf(values.data());
  column = VectorOf(values.data() + 3);
  return true;
}

/** Pixel Spacing (between rows, between columns), or Imager Pixel Spacing where there is none. */
bool PixelSpacing(const tarvic::DicomHeader & header, const std::string & given, std::array<double, 2> & spacing)
{
  const std::string & text = !given.empty() ? given : header.imagerPixelSpacing;
  return tarvic::DicomDecimalValues(text, spacing.data(), 2);
}

/** The distance from one image to the next along the axis that most of them keep. */
double UsualStep(const std::vector<double> & along)
{
  std::vector<double> steps;
  for (std::size_t i = 1; i < along.size(); ++i)
  {
    steps.push_back(along[i] - along[i - 1]);
  }
  std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
  return steps[steps.size() / 2];
}

/** The axis from the first image to the last along `normal` (the normal, or the normal turned
 *  round), and the spacing along it. Refuses images at one position, not evenly spaced along the
 *  normal, or not stacked along it: names the two images on either side of a gap (or at one
 *  position) with their distance and the spacing expected. */
Vector3D StackAxis(const Stack & stack, const Vector3D & normal, double & spacing)
{
  const std::size_t count = stack.positions.size();
  const Vector3D & first = stack.positions.front();
  const double step = ((stack.positions.back() - first) * normal) / static_cast<double>(count - 1);
  if (std::abs(step) < NoStep)
  {
    throw DicomSeriesProblem("its " + std::to_string(count) + " " + stack.images + " lie at one position");
  }
  const Vector3D axis = step > 0.0 ? normal : -normal;
  spacing = std::abs(step);
  std::vector<double> along;
  for (const Vector3D & position : stack.positions)
  {
    along.push_back((position - first) * axis);
  }
  const double usual = UsualStep(along);
  const std::string uneven = std::string("the ") + stack.images + " are not evenly spaced" + stack.gapCause + ": ";
  for (std::size_t i = 1; i < count; ++i)
  {
    const double distance = along[i] - along[i - 1];
    if (std::abs(distance - usual) > PositionTolerance * usual)
    {
      std::ostringstream text;
      text << uneven << stack.names[i] << " lies " << distance << " mm from " << stack.names[i - 1]
           << " along the slice normal, " << usual << " mm expected";
      throw DicomSeriesProblem(text.str());
    }
  }
  const double tolerance = PositionTolerance * spacing;
  for (std::size_t i = 0; i < count; ++i)
  {
    const double expected = static_cast<double>(i) * spacing;
    if (std::abs(along[i] - expected) > tolerance)
    {
      std::ostringstream text;
      text << uneven << stack.names[i] << " lies " << along[i] << " mm from " << stack.names.front()
           << " along the slice normal, " << expected << " mm expected";
      throw DicomSeriesProblem(text.str());
    }
    const Vector3D offset = stack.positions[i] - first;
    const double across = (offset - along[i] * axis).GetNorm();
    if (across > tolerance)
    {
      std::ostringstream text;
      text << "the " << stack.images << " are not stacked along their normal (a tilted gantry?): " << stack.names[i]
           << " lies " << across << " mm beside the normal through " << stack.names.front();
      throw DicomSeriesProblem(text.str());
    }
  }
  return axis;
}

/** Origin, directions and spacings from a plane's parts. */
ImageIOGeometry Geometry(const Vector3D & origin, const Vector3D & row, const Vector3D & column, const Vector3D & axis,
                         const std::array<double, 2> & pixelSpacing, double sliceSpacing)
{
  ImageIOGeometry geometry;
  for (unsigned int i = 0; i < 3; ++i)
  {
    geometry.origin[i] = origin[i];
    geometry.direction(i, 0) = row[i];
    geometry.direction(i, 1) = column[i];
    geometry.direction(i, 2) = axis[i];
  }
  // Pixel Spacing gives the distance between rows first, then between columns.
  geometry.spacing[0] = pixelSpacing[1];
  geometry.spacing[1] = pixelSpacing[0];
  geometry.spacing[2] = sliceSpacing;
  return geometry;
}

Vector3D Axis(unsigned int axis)
{
  Vector3D vector(0.0);
  vector[axis] = 1.0;
  return vector;
}

Vector3D NormalOf(const Vector3D & row, const Vector3D & column, const std::string & name)
{
  const Vector3D normal = itk::CrossProduct(row, column);
  if (normal.GetNorm() < 0.5)
  {
    throw DicomSeriesProblem(name + " has no usable Image Orientation (Patient)");
  }
  return normal / normal.GetNorm();
}

/** The slice spacing of a lone slice: Spacing Between Slices, else Slice Thickness, else 1 mm. */
double LoneSliceSpacing(const tarvic::DicomHeader & header)
{
  for (const std::string * text : { &header.spacingBetweenSlices, &header.sliceThickness })
  {
    double value = 0.0;
    if (tarvic::DicomDecimalValues(*text, &value, 1) && value > NoStep)
    {
      return value;
    }
  }
  return 1.0;
}

} // namespace

DicomGeometry DicomSlicesGeometry(const std::vector<DicomSlice> & slices)
{
  DicomGeometry result;
  const DicomSlice & first = slices.front();
  const std::string firstName = QuotedFileName(first.file);
  std::array<double, 2> pixelSpacing{ 1.0, 1.0 };
  if (!PixelSpacing(first.header, first.header.pixelSpacing, pixelSpacing))
  {
    result.notes.push_back(firstName + " has no Pixel Spacing: its pixels are taken to lie 1 mm apart");
  }
  const bool anyPlane = std::any_of(slices.begin(), slices.end(), [](const DicomSlice & s) {
    return !s.header.imagePosition.empty() || !s.header.imageOrientation.empty();
  });
  if (!anyPlane)
  {
    result.notes.push_back(
      (slices.size() == 1 ? firstName + " has" : "its " + std::to_string(slices.size()) + " slices have") +
      " no Image Position and Orientation (Patient): " +
      (slices.size() == 1 ? "it lies" : "stacked by Instance Number, they lie") +
      " at the origin along the axes, 1 mm apart across the slices");
    result.geometry = Geometry(Vector3D(0.0), Axis(0), Axis(1), Axis(2), pixelSpacing, 1.0);
    return result;
  }
  if (slices.size() == 1)
  {
    Vector3D row = Axis(0);
    Vector3D column = Axis(1);
    if (first.oriented)
    {
      row = first.row;
      column = first.column;
    }
    else
    {
      result.notes.push_back(firstName + " has no usable Image Orientation (Patient): it lies along the axes");
    }
    Vector3D origin(0.0);
    if (first.positioned)
    {
      origin = first.position;
    }
    else
    {
      result.notes.push_back(firstName + " has no usable Image Position (Patient): it lies at the origin");
    }
    result.geometry = Geometry(origin, row, column, NormalOf(row, column, firstName), pixelSpacing,
                               LoneSliceSpacing(first.header));
    return result;
  }
  Stack stack;
  for (const DicomSlice & slice : slices)
  {
    const std::string name = QuotedFileName(slice.file);
    if (slice.header.imagePosition.empty())
    {
      throw DicomSeriesProblem(name + " has no Image Position (Patient)");
    }
    if (slice.header.imageOrientation.empty())
    {
      throw DicomSeriesProblem(name + " has no Image Orientation (Patient)");
    }
    if (!slice.positioned || !slice.oriented)
    {
      throw DicomSeriesProblem(name + " has no usable Image " + (slice.positioned ? "Orientation" : "Position") +
                               " (Patient): \"" +
                               (slice.positioned ? slice.header.imageOrientation : slice.header.imagePosition) + "\"");
    }
    stack.names.push_back(name);
    stack.positions.push_back(slice.position);
  }
  const Vector3D normal = NormalOf(first.row, first.column, firstName);
  double spacing = 0.0;
  const Vector3D axis = StackAxis(stack, normal, spacing);
  result.geometry = Geometry(first.position, first.row, first.column, axis, pixelSpacing, spacing);
  return result;
}

bool DicomFramesGeometry(const DicomSlice & file, DicomGeometry & geometry)
{
  const tarvic::DicomHeader & header = file.header;
  const tarvic::DicomHeader::FunctionalGroups & groups = header.functionalGroups;
  const std::size_t frames = static_cast<std::size_t>(header.frames);
  if (frames < 2 || groups.framePositions.size() < frames)
  {
    return false;
  }
  const std::string name = QuotedFileName(file.file);
  const auto frameName = [&name](std::size_t k) { return "frame " + std::to_string(k + 1) + " of " + name; };
  Stack stack;
  stack.images = "frames";
  stack.gapCause = "";
  for (std::size_t k = 0; k < frames; ++k)
  {
    std::array<double, 3> position;
    if (!tarvic::DicomDecimalValues(groups.framePositions[k], position.data(), 3))
    {
      return false;
    }
    stack.names.push_back(frameName(k));
    stack.positions.push_back(VectorOf(position.data()));
  }
  // A plane attribute shared by every frame, or given for each frame alike.
  const auto perFrame = [&](const std::vector<std::string> & each, const std::string & shared, const char * what) {
    if (!shared.empty() || each.empty())
    {
      return shared;
    }
    for (std::size_t k = 1; k < each.size(); ++k)
    {
      if (!each[k].empty() && each[k] != each[0])
      {
        std::vector<double> a(6, 0.0);
        std::vector<double> b(6, 0.0);
        const std::size_t count = std::count(each[0].begin(), each[0].end(), '\\') + 1;
        const bool alike = count <= 6 && tarvic::DicomDecimalValues(each[0], a.data(), count) &&
                           tarvic::DicomDecimalValues(each[k], b.data(), count) &&
                           std::equal(a.begin(), a.end(), b.begin(),
                                      [](double x, double y) { return std::abs(x - y) <= SameTolerance; });
        if (!alike)
        {
          throw DicomSeriesProblem(std::string("the frames differ in ") + what + ": " + frameName(k) + " and " +
                                   frameName(0));
        }
      }
    }
    return each[0];
  };
  Vector3D row;
  Vector3D column;
  const std::string orientation = perFrame(groups.frameOrientations, groups.sharedOrientation, "orientation");
  if (!Orientation(orientation, row, column))
  {
    return false;
  }
  DicomGeometry result;
  std::array<double, 2> pixelSpacing{ 1.0, 1.0 };
  const std::string spacingText = perFrame(groups.framePixelSpacings, groups.sharedPixelSpacing, "pixel spacing");
  if (!PixelSpacing(header, spacingText.empty() ? header.pixelSpacing : spacingText, pixelSpacing))
  {
    result.notes.push_back(name + " has no Pixel Spacing: its pixels are taken to lie 1 mm apart");
  }
  double spacing = 0.0;
  const Vector3D axis = StackAxis(stack, NormalOf(row, column, name), spacing);
  result.geometry = Geometry(stack.positions.front(), row, column, axis, pixelSpacing, spacing);
  geometry = result;
  return true;
}

} // namespace orva
