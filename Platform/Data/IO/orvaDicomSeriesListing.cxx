// The listing of a DICOM series: every file of the folder is checked and its header read (never its
// pixel data), and the files of the chosen file's series and plane are ordered along its normal.
#include "orvaDicomSlice.h"

#include <itkCrossHelper.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace orva
{
namespace
{

namespace fs = std::filesystem;

/** Direction cosines that differ by more than this are different orientations. */
constexpr double OrientationTolerance = 1e-3;
/** Image Positions (Patient) closer than this (mm) are one position: a scanner writes the same
 *  position for each repeat of a slice. */
constexpr double SamePositionTolerance = 1e-3;

bool SameOrientation(const DicomSlice & a, const DicomSlice & b)
{
  return (a.row - b.row).GetNorm() <= OrientationTolerance && (a.column - b.column).GetNorm() <= OrientationTolerance;
}

bool HasDicomName(const std::string & file)
{
  std::string extension = fs::path(file).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension == ".dcm" || extension == ".dicom" || extension == ".ima";
}

/** The Instance Number as a number (files without one come last). */
long long InstanceNumber(const DicomSlice & slice)
{
  char * end = nullptr;
  const long long number = std::strtoll(slice.header.instanceNumber.c_str(), &end, 10);
  return end == slice.header.instanceNumber.c_str() ? std::numeric_limits<long long>::max() : number;
}

bool ByInstanceThenName(const DicomSlice & a, const DicomSlice & b)
{
  const long long na = InstanceNumber(a);
  const long long nb = InstanceNumber(b);
  return na != nb ? na < nb : a.file < b.file;
}

/** The files of the folder of `chosen` that belong to its series, `chosen` among them. */
std::vector<DicomSlice> SeriesMembers(const DicomSlice & chosen)
{
  std::error_code error;
  const fs::path own = fs::absolute(chosen.file, error);
  std::vector<std::string> files;
  for (const fs::directory_entry & entry : fs::directory_iterator(own.parent_path(), error))
  {
    std::error_code ignored;
    if (entry.is_regular_file(ignored) && !fs::equivalent(entry.path(), own, ignored))
    {
      files.push_back(entry.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<DicomSlice> members{ chosen };
  const std::string & uid = chosen.header.seriesInstanceUid;
  for (const std::string & file : files)
  {
    DicomSlice slice = DicomSlice::Scan(file);
    if (!slice.problem.empty())
    {
      if (slice.header.seriesInstanceUid == uid)
      {
        throw DicomSeriesProblem(QuotedFileName(file) + ", a file of the series: " + slice.problem);
      }
      if (slice.header.seriesInstanceUid.empty() && (slice.header.preamble || HasDicomName(file)))
      {
        throw DicomSeriesProblem(QuotedFileName(file) +
                                 " in the series' folder is damaged before its series can be told: " + slice.problem);
      }
      continue; // another series' file, or no DICOM file
    }
    if (slice.header.seriesInstanceUid == uid && slice.header.pixelData)
    {
      members.push_back(std::move(slice));
    }
  }
  return members;
}

/** The members in the plane of `chosen` (and those whose plane is unknown), in the order of their
 *  positions along its normal where every one has a position, else by Instance Number and name. A
 *  localizer's three planes in one series leave the chosen file's stack. */
std::vector<DicomSlice> InPlaneOf(std::vector<DicomSlice> members, const DicomSlice & chosen)
{
  const Vector3D normal = itk::CrossProduct(chosen.row, chosen.column);
  const bool planar = chosen.oriented && normal.GetNorm() >= 0.5;
  if (planar)
  {
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [&chosen](const DicomSlice & s) { return s.oriented && !SameOrientation(s, chosen); }),
                  members.end());
  }
  std::sort(members.begin(), members.end(), ByInstanceThenName);
  const bool allPositioned = std::all_of(members.begin(), members.end(), [](const DicomSlice & s) { return s.positioned; });
  if (planar && allPositioned)
  {
    std::stable_sort(members.begin(), members.end(), [&normal](const DicomSlice & a, const DicomSlice & b) {
      return a.position * normal < b.position * normal - SamePositionTolerance;
    });
  }
  return members;
}

/** How many files lie at each position when every position holds the same number of them (a
 *  dynamic, diffusion or multi-echo series: the slice of each volume at each position); 1 when the
 *  numbers differ or a file's position is unknown. */
std::size_t FilesPerPosition(const std::vector<DicomSlice> & slices)
{
  std::vector<std::pair<Vector3D, std::size_t>> positions; // each position and its number of files
  for (const DicomSlice & slice : slices)
  {
    if (!slice.positioned)
    {
      return 1;
    }
    const auto same = std::find_if(positions.begin(), positions.end(), [&slice](const auto & position) {
      return (position.first - slice.position).GetNorm() <= SamePositionTolerance;
    });
    if (same == positions.end())
    {
      positions.emplace_back(slice.position, 1);
    }
    else
    {
      ++same->second;
    }
  }
  const std::size_t each = positions.empty() ? 1 : positions.front().second;
  const bool even = std::all_of(positions.begin(), positions.end(),
                                [each](const auto & position) { return position.second == each; });
  return even ? each : 1;
}

} // namespace

std::string QuotedFileName(const std::string & file)
{
  return "\"" + fs::path(file).filename().string() + "\"";
}

DicomSlice DicomSlice::Scan(const std::string & file)
{
  DicomSlice slice;
  slice.file = file;
  slice.problem = tarvic::ReadDicomHeader(file, slice.header);
  std::array<double, 6> orientation;
  if (slice.header.Orientation(orientation))
  {
    for (unsigned int i = 0; i < 3; ++i)
    {
      slice.row[i] = orientation[i];
      slice.column[i] = orientation[i + 3];
    }
    slice.oriented = true;
  }
  std::array<double, 3> position;
  if (slice.header.Position(position))
  {
    for (unsigned int i = 0; i < 3; ++i)
    {
      slice.position[i] = position[i];
    }
    slice.positioned = true;
  }
  return slice;
}

DicomSeriesStack DicomSeriesStack::Of(const std::string & path)
{
  DicomSeriesStack stack;
  DicomSlice chosen = DicomSlice::Scan(path);
  if (!chosen.problem.empty())
  {
    throw DicomSeriesProblem(QuotedFileName(path) + ": " + chosen.problem);
  }
  if (!chosen.header.pixelData)
  {
    throw DicomSeriesProblem(QuotedFileName(path) + ": element (7FE0,0010) Pixel Data: missing; the file holds no image");
  }
  if (chosen.header.seriesInstanceUid.empty())
  {
    stack.slices.push_back(std::move(chosen)); // no series to tell, read alone
    return stack;
  }
  stack.slices = InPlaneOf(SeriesMembers(chosen), chosen);
  stack.seriesFiles = stack.slices.size();
  if (stack.slices.size() > 1)
  {
    stack.filesPerPosition = FilesPerPosition(stack.slices);
    if (stack.filesPerPosition > 1)
    {
      stack.samePosition.push_back(chosen.file);
      for (const DicomSlice & slice : stack.slices)
      {
        if ((slice.position - chosen.position).GetNorm() <= SamePositionTolerance && slice.file != chosen.file)
        {
          stack.samePosition.push_back(slice.file);
        }
      }
      stack.slices = { std::move(chosen) };
    }
  }
  return stack;
}

} // namespace orva
