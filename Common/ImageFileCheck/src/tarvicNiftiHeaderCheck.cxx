#include "tarvicNiftiHeaderCheck.h"

#include "tarvicDirectionCheck.h"
#include "tarvicHeaderNumbers.h"

#include <cfloat>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

namespace tarvic
{
namespace imagecheck
{
namespace
{

/** How far the columns of an affine transform may differ in length from the voxel spacing
 *  (pixdim) for the format's reader in ITK to take its orientation from it, in millimetres. */
constexpr double SpacingTolerance = 1e-3;

/** The bits of one voxel of each type the format's reader in ITK reads (other codes it refuses). */
int BitsOfType(int datatype)
{
  static const std::map<int, int> bits = { { 2, 8 },     { 4, 16 },    { 8, 32 },     { 16, 32 },  { 32, 64 },
                                           { 64, 64 },   { 128, 24 },  { 256, 8 },    { 512, 16 }, { 768, 32 },
                                           { 1024, 64 }, { 1280, 64 }, { 1792, 128 }, { 2304, 32 } };
  const auto found = bits.find(datatype);
  return found == bits.end() ? 0 : found->second;
}

/** The bytes of one stored value of a type (a component of complex and colour types). */
int ValueBytesOfType(int datatype)
{
  switch (datatype)
  {
    case 32:
      return 4;
    case 1792:
      return 8;
    case 128:
    case 2304:
      return 1;
    default:
      return BitsOfType(datatype) / 8;
  }
}

/** The largest magnitude a stored value of a type can have (for the scaled values' range). */
double LargestStored(int datatype)
{
  switch (datatype)
  {
    case 2:
    case 128:
    case 2304:
      return 255.0;
    case 256:
      return 128.0;
    case 4:
      return 32768.0;
    case 512:
      return 65535.0;
    case 8:
      return 2147483648.0;
    case 768:
      return 4294967295.0;
    case 1024:
    case 1280:
      return 18446744073709551615.0;
    default:
      return DBL_MAX; // floating point values: any scaling but none can overflow
  }
}

} // namespace

std::string BytePlace(std::size_t offset, const std::string & field)
{
  return "byte " + std::to_string(offset) + " (" + field + "): ";
}

std::string NiftiHeaderCheck::Dimensions(std::uint64_t & voxels)
{
  m_Rank = m_H.Whole(Dim(0), m_At.dimBytes);
  if (m_Rank < 1 || m_Rank > 7)
  {
    return BytePlace(Dim(0), "dim[0]") + "the header gives " + std::to_string(m_Rank) + " axes; an image has 1 to 7";
  }
  voxels = 1;
  for (std::int64_t axis = 1; axis <= m_Rank; ++axis)
  {
    // The format's library reads a size of 0 as 1 and refuses one below 0 with a line of its own
    // on standard error; neither is an image. Only further axes (time, components) of size 0 are
    // read as 1, as some writers leave them so.
    const std::int64_t dim = m_H.Whole(Dim(static_cast<std::size_t>(axis)), m_At.dimBytes);
    if (dim < 0 || (dim == 0 && axis <= 3))
    {
      const std::string n = std::to_string(axis);
      return "its header gives " + std::to_string(dim) + " voxels along its axis " + n + " (dim[" + n + "], byte " +
             std::to_string(Dim(static_cast<std::size_t>(axis))) + "); an image holds at least one voxel along every axis";
    }
    if (!MultiplySizes(voxels, static_cast<std::uint64_t>(std::max<std::int64_t>(dim, 1)), voxels))
    {
      return BytePlace(Dim(1), "dim[1..7]") + "its sizes' product does not fit in 64 bits";
    }
  }
  return std::string();
}

std::string NiftiHeaderCheck::Spacing()
{
  std::vector<double> spacing;
  for (std::int64_t axis = 1; axis <= std::min<std::int64_t>(m_Rank, 3); ++axis)
  {
    spacing.push_back(Real(Pixdim(static_cast<std::size_t>(axis))));
  }
  if (!std::all_of(spacing.begin(), spacing.end(), [](double v) { return std::isfinite(v); }))
  {
    std::ostringstream text;
    text << "its voxel spacing is not finite (";
    for (std::size_t i = 0; i < spacing.size(); ++i)
    {
      text << (i ? " x " : "") << spacing[i];
    }
    text << "; pixdim, byte " << Pixdim(1) << ")";
    return text.str();
  }
  if (!WithinReach(spacing))
  {
    return BytePlace(Pixdim(1), "pixdim[1..3]") + BeyondReach("the voxel spacing " + VectorText(spacing));
  }
  for (std::size_t i = 0; i < spacing.size(); ++i)
  {
    // The reader takes a spacing of 0 as 1 mm; an axis of one voxel may have none.
    const std::size_t axis = i + 1;
    if (spacing[i] == 0.0 && m_H.Whole(Dim(axis), m_At.dimBytes) > 1)
    {
      return BytePlace(Pixdim(axis), "pixdim[" + std::to_string(axis) + "]") + "the voxel spacing along axis " +
             std::to_string(axis) + " is 0, which the reader would take as 1 mm";
    }
    // The format's voxel sizes are positive; the reader takes a negative one as 1 mm.
    if (spacing[i] < 0.0)
    {
      std::ostringstream text;
      text << BytePlace(Pixdim(axis), "pixdim[" + std::to_string(axis) + "]") << "the voxel spacing along axis " << axis
           << " is negative (" << spacing[i] << "), which the reader would take as 1 mm";
      return text.str();
    }
  }
  return std::string();
}

std::string NiftiHeaderCheck::Scaling(int datatype)
{
  const double slope = Real(m_At.sclSlope);
  const double inter = Real(m_At.sclInter);
  if (!std::isfinite(slope) || !std::isfinite(inter))
  {
    std::ostringstream text;
    text << BytePlace(m_At.sclSlope, "scl_slope, scl_inter") << "the scaling of its values is not finite (slope " << slope
         << ", intercept " << inter << ")";
    return text.str();
  }
  // ITK's reader of NIfTI-1 files scales by no slope within double precision's epsilon of 0, as by a
  // slope of 0 (the values left as they are stored), where the format scales by any slope but 0.
  if (m_At.realBytes == 4 && slope != 0.0 && std::fabs(slope) <= DBL_EPSILON)
  {
    std::ostringstream text;
    text << BytePlace(m_At.sclSlope, "scl_slope") << "a slope of " << slope
         << " scales its values to nearly 0; the reader would leave them as they are stored";
    return text.str();
  }
  // The reader scales into single precision: the values must stay finite there.
  if (slope != 0.0 && std::fabs(slope) * LargestStored(datatype) + std::fabs(inter) > static_cast<double>(FLT_MAX) &&
      LargestStored(datatype) < DBL_MAX)
  {
    std::ostringstream text;
    text << BytePlace(m_At.sclSlope, "scl_slope, scl_inter") << "the scaling of its values (slope " << slope
         << ", intercept " << inter << ") takes them beyond single precision";
    return text.str();
  }
  return std::string();
}

/** The checks of the affine transform (sform) as the reader in ITK makes them: it takes the
 *  orientation from it where its columns, divided by the voxel spacing, are orthonormal (within
 *  DirectionTolerance) and as long as the spacing (within SpacingTolerance). */
std::string NiftiHeaderCheck::SformProblem(bool & fatal)
{
  std::vector<std::vector<double>> rows(3);
  std::vector<double> all;
  for (std::size_t row = 0; row < 3; ++row)
  {
    for (std::size_t column = 0; column < 4; ++column)
    {
      all.push_back(Real(m_At.srow + m_At.realBytes * (4 * row + column)));
    }
  }
  const std::string place = BytePlace(m_At.srow, "srow_x, srow_y, srow_z");
  // The reader decomposes the transform even where it then takes the quaternion's: values it
  // cannot decompose are fatal either way.
  fatal = true;
  if (!std::all_of(all.begin(), all.end(), [](double v) { return std::isfinite(v); }))
  {
    return "its orientation and origin (the affine transform of its header) hold a value that is not finite "
           "(srow_x, srow_y, srow_z from byte " +
           std::to_string(m_At.srow) + ")";
  }
  if (!WithinReach(all))
  {
    return place + BeyondReach("a value of the affine transform");
  }
  fatal = false;
  std::vector<std::vector<double>> columns(3);
  for (std::size_t column = 0; column < 3; ++column)
  {
    for (std::size_t row = 0; row < 3; ++row)
    {
      columns[column].push_back(all[4 * row + column]);
    }
    const double length = LibraryLength(columns[column]);
    const double spacing = std::fabs(Real(Pixdim(column + 1)));
    if (!std::isfinite(length) || length == 0.0 || !(std::fabs(length - spacing) <= SpacingTolerance))
    {
      std::ostringstream text;
      text << place << "the affine transform's axis " << column + 1 << " is " << length
           << " mm long, where the voxel spacing (pixdim[" << column + 1 << "]) is " << spacing;
      return text.str();
    }
    for (std::size_t row = 0; row < 3; ++row)
    {
      rows[row].push_back(columns[column][row] / length);
    }
  }
  const double deviation = OrthonormalDeviation(rows);
  if (!(deviation <= DirectionTolerance))
  {
    std::ostringstream text;
    text << place << "the affine transform is no rotation: its axes are not perpendicular (they stray by " << deviation
         << "; at most " << DirectionTolerance << " is read)";
    return text.str();
  }
  return std::string();
}

std::string NiftiHeaderCheck::QformProblem()
{
  std::vector<double> quaternion;
  for (std::size_t k = 0; k < 6; ++k)
  {
    quaternion.push_back(Real(m_At.quatern + m_At.realBytes * k));
  }
  quaternion.push_back(Real(Pixdim(0))); // qfac
  const std::string place = BytePlace(m_At.quatern, "quatern_b, quatern_c, quatern_d");
  if (!std::all_of(quaternion.begin(), quaternion.end(), [](double v) { return std::isfinite(v); }))
  {
    return "its orientation and origin (the quaternion transform of its header) hold a value that is not finite "
           "(quatern_b to qoffset_z from byte " +
           std::to_string(m_At.quatern) + ", pixdim[0])";
  }
  if (!WithinReach({ quaternion[3], quaternion[4], quaternion[5] }))
  {
    return BytePlace(m_At.quatern + 3 * m_At.realBytes, "qoffset_x, qoffset_y, qoffset_z") +
           BeyondReach("the origin " + VectorText({ quaternion[3], quaternion[4], quaternion[5] }));
  }
  // b, c and d of a unit quaternion whose a is 1 - (b² + c² + d²) >= 0: the reader makes any
  // larger ones into another rotation than the one written.
  const double squares = quaternion[0] * quaternion[0] + quaternion[1] * quaternion[1] + quaternion[2] * quaternion[2];
  if (!(squares <= 1.0 + DirectionTolerance))
  {
    std::ostringstream text;
    text << place << "the quaternion (b, c, d) = " << VectorText({ quaternion[0], quaternion[1], quaternion[2] })
         << " is no rotation: the sum of its squares is " << squares << ", above 1";
    return text.str();
  }
  return std::string();
}

std::string NiftiHeaderCheck::Subnormal()
{
  const struct
  {
    std::size_t offset;
    std::size_t count;
    const char * name;
  } fields[] = { { Pixdim(0), 4, "pixdim[0..3]" },
                 { m_At.quatern, 6, "quatern_b..qoffset_z" },
                 { m_At.srow, 12, "srow_x, srow_y, srow_z" } };
  const double smallest = m_At.realBytes == 4 ? static_cast<double>(FLT_MIN) : DBL_MIN;
  for (const auto & field : fields)
  {
    for (std::size_t k = 0; k < field.count; ++k)
    {
      const std::size_t offset = field.offset + m_At.realBytes * k;
      const double value = Real(offset);
      if (value != 0.0 && std::fabs(value) < smallest)
      {
        std::ostringstream text;
        text << BytePlace(offset, field.name) << value
             << " is a subnormal number, which no writer writes and on which the reader's matrix numerics fail";
        return text.str();
      }
    }
  }
  return std::string();
}

std::string NiftiHeaderCheck::Orientation()
{
  if (!m_Nifti)
  {
    return std::string(); // Analyze 7.5: no transform; the reader orients it by a code of its own
  }
  const std::string subnormal = Subnormal();
  if (!subnormal.empty())
  {
    return subnormal;
  }
  const std::int64_t qformCode = m_H.Whole(m_At.qformCode, m_At.codeBytes);
  const std::int64_t sformCode = m_H.Whole(m_At.sformCode, m_At.codeBytes);
  for (const auto & [code, offset, name] : { std::make_tuple(qformCode, m_At.qformCode, "qform_code"),
                                             std::make_tuple(sformCode, m_At.sformCode, "sform_code") })
  {
    if (code < 0 || code > 5)
    {
      return BytePlace(offset, name) + std::to_string(code) + " is no transform code of the format (0 to 5)";
    }
  }
  const std::string qform = qformCode > 0 ? QformProblem() : std::string();
  if (!qform.empty())
  {
    return qform;
  }
  if (sformCode > 0)
  {
    bool fatal = false;
    const std::string sform = SformProblem(fatal);
    // The reader falls back on the quaternion transform when there is one; without it, it fails.
    if (!sform.empty() && (qformCode == 0 || fatal))
    {
      return sform;
    }
  }
  return std::string();
}

bool NiftiHeaderCheck::SformUsable()
{
  bool fatal = false;
  return m_Nifti && m_H.Whole(m_At.sformCode, m_At.codeBytes) > 0 && SformProblem(fatal).empty();
}

std::string NiftiHeaderCheck::Check(VoxelDataLayout & layout, bool single, bool & plainValues)
{
  std::uint64_t voxels = 0;
  std::string problem = Dimensions(voxels);
  if (!problem.empty())
  {
    return problem;
  }
  const int datatype = static_cast<int>(m_H.Get<std::int16_t>(m_At.datatype));
  const int bitpix = static_cast<int>(m_H.Get<std::int16_t>(m_At.bitpix));
  const int bits = BitsOfType(datatype);
  if (bits == 0)
  {
    return BytePlace(m_At.datatype, "datatype") + std::to_string(datatype) + " is no voxel type the reader reads";
  }
  if (bitpix != bits)
  {
    return BytePlace(m_At.bitpix, "bitpix") + "the header gives " + std::to_string(bitpix) +
           " bits per voxel, where its datatype " + std::to_string(datatype) + " has " + std::to_string(bits);
  }
  if (!MultiplySizes(voxels, static_cast<std::uint64_t>(bits / 8), layout.bytes))
  {
    return BytePlace(Dim(1), "dim[1..7]") + "its sizes' product does not fit in 64 bits";
  }
  layout.valueBytes = static_cast<std::uint64_t>(ValueBytesOfType(datatype));
  for (const std::string & found : { Spacing(), Scaling(datatype), Orientation() })
  {
    if (!found.empty())
    {
      return found;
    }
  }

  const double offset = m_At.wholeVoxOffset ? static_cast<double>(m_H.Whole(m_At.voxOffset, 8)) : Real(m_At.voxOffset);
  // A .nii file's voxels begin after its header and the extension flag: the library reads an
  // offset inside them as that place and so reads header bytes as voxels.
  const std::size_t first = single ? m_At.headerSize + ExtensionFlagSize : 0;
  if (!std::isfinite(offset) || offset < static_cast<double>(first) || offset != std::floor(offset) || offset > 9.0e15)
  {
    std::ostringstream text;
    text << BytePlace(m_At.voxOffset, "vox_offset") << "the voxels are said to begin at byte " << offset << "; ";
    text << (single ? "in a file of one header they begin at byte " + std::to_string(first) + " or later, at a whole byte"
                    : std::string("they begin at a whole byte, 0 or later"));
    return text.str();
  }
  layout.start = static_cast<std::uint64_t>(offset);
  // Values not scaled: a slope of 1 and no intercept, or a slope of 0, which the format reads as no
  // scaling at all (its intercept unused).
  const double slope = Real(m_At.sclSlope);
  plainValues = m_Nifti && single && (slope == 0.0 || (slope == 1.0 && Real(m_At.sclInter) == 0.0));
  return std::string();
}

} // namespace imagecheck
} // namespace tarvic
