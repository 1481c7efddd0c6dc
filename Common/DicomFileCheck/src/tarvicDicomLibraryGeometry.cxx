/*
 * Compares the geometry the DICOM library reports for a file with the one its attributes give, and
 * describes the first difference. The header is read anew from the path; position, orientation and
 * spacing are chosen from the functional groups for a file of several frames, else from the
 * top-level attributes, and then compared in that order. An attribute that is missing or does not
 * parse is not compared. The direction of the frames is tested last, from the library's slice
 * spacing alone.
 */
#include "tarvicDicomFileCheck.h"

#include "tarvicDicomHeader.h"

#include <cmath>
#include <sstream>

namespace tarvic
{
namespace
{

/** Positions closer than this (mm), and direction cosines, are the same. */
constexpr double SameTolerance = 1e-3;
/** Spacings differing by less than this share of them are the same. */
constexpr double SameSpacing = 1e-4;

std::string Listed(const double * values, std::size_t count, const char * separator)
{
  std::ostringstream text;
  text.precision(6);
  for (std::size_t i = 0; i < count; ++i)
  {
    text << (i == 0 ? "" : separator) << values[i];
  }
  return text.str();
}

} // namespace

std::string CheckDicomLibraryGeometry(const std::string & path, const DicomLibraryGeometry & library)
{
  DicomHeader header;
  if (!ReadDicomHeader(path, header).empty())
  {
    return ""; // the file check speaks of it
  }
  const DicomHeader::FunctionalGroups & groups = header.functionalGroups;
  // Several frames without positions of their own fall back to the top-level attributes.
  const bool frames = header.frames > 1 && !groups.framePositions.empty();
  // A shared value wins over those of the frames, of which the first stands for the rest; with
  // neither, the result is empty.
  const auto firstOf = [](const std::string & shared, const std::vector<std::string> & each) {
    return !shared.empty() || each.empty() ? shared : each.front();
  };
  const std::string position = frames ? groups.framePositions.front() : header.imagePosition;
  const std::string orientation = frames ? firstOf(groups.sharedOrientation, groups.frameOrientations)
                                         : header.imageOrientation;
  std::string spacing = frames ? firstOf(groups.sharedPixelSpacing, groups.framePixelSpacings) : "";
  const char * spacingName = "Pixel Spacing";
  // Reached for single images and for frames whose groups give no spacing. Pixel Spacing goes
  // before Imager Pixel Spacing, and the name is kept so that the message cites the attribute
  // used.
  if (spacing.empty())
  {
    spacing = !header.pixelSpacing.empty() ? header.pixelSpacing : header.imagerPixelSpacing;
    spacingName = !header.pixelSpacing.empty() ? "Pixel Spacing" : "Imager Pixel Spacing";
  }
  const std::string lead = "the DICOM library would place its pixels otherwise than its attributes do (it ignores "
                           "some of them for some SOP classes, " +
                           (header.sopClassUid.empty() ? std::string("none given here") : header.sopClassUid) + " here): ";
  // One buffer serves the three comparisons; each reads it only after its own parse has succeeded.
  double given[6];
  if (DicomDecimalValues(position, given, 3))
  {
    for (unsigned int i = 0; i < 3; ++i)
    {
      if (std::abs(library.origin[i] - given[i]) > SameTolerance)
      {
        return lead + "its first pixel at (" + Listed(library.origin.data(), 3, ", ") +
               "), where Image Position (Patient) gives (" + Listed(given, 3, ", ") + ")";
      }
    }
  }
  if (DicomDecimalValues(orientation, given, 6))
  {
    for (unsigned int axis = 0; axis < 2; ++axis)
    {
      for (unsigned int i = 0; i < 3; ++i)
      {
        // The six cosines hold the row direction first, then the column direction: axis 1 and i 2
        // compare with given[5].
        if (std::abs(library.axes[axis][i] - given[3 * axis + i]) > SameTolerance)
        {
          const double read[6] = { library.axes[0][0], library.axes[0][1], library.axes[0][2],
                                   library.axes[1][0], library.axes[1][1], library.axes[1][2] };
          return lead + "its rows and columns along " + Listed(read, 6, "\\") +
                 ", where Image Orientation (Patient) gives " + Listed(given, 6, "\\");
        }
      }
    }
  }
  if (DicomDecimalValues(spacing, given, 2))
  {
    // Pixel Spacing gives the distance between rows first, then between columns.
    for (unsigned int axis = 0; axis < 2; ++axis)
    {
      // The library's spacing runs along a row first, so the indices cross: for "0.5\0.7",
      // spacing[0] is held against 0.7 and spacing[1] against 0.5.
      const double expected = given[1 - axis];
      // The tolerance is relative: at 0.7 mm a difference above 0.00007 mm counts.
      if (std::abs(library.spacing[axis] - expected) > SameSpacing * expected)
      {
        // Swapped back into the attribute's order, so that both pairs in the message read alike.
        const double read[2] = { library.spacing[1], library.spacing[0] };
        return lead + "its pixels " + Listed(read, 2, " x ") + " mm apart (between rows, between columns), where " +
               spacingName + " gives " + Listed(given, 2, " x ") + " mm";
      }
    }
  }
  // Only files of several frames are held to this; the sign of a single image's slice spacing is
  // left alone.
  if (header.frames > 1 && library.spacing[2] < 0.0)
  {
    return "its frames run against the normal of their plane (a slice spacing of " + Listed(&library.spacing[2], 1, "") +
           " mm), which a reader of the DICOM library's geometry cannot read";
  }
  return "";
}

} // namespace tarvic
