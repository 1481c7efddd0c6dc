#ifndef VertexTaggerTestData_h
#define VertexTaggerTestData_h

#include "tarvicMaskFixture.h"
#include "tarvicProgramRunner.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vertextagger::testing
{

using Point = std::array<double, 3>;

/** Pixel types a label map may be stored in. */
enum class LabelPixel
{
  UnsignedChar,
  Short,
  UnsignedShort,
  Int,
  UnsignedInt,
  Long,
  Float,
  Double
};
std::string PixelName(LabelPixel pixel);

/** The label of voxel (i, j, k); written in the map's pixel type. */
using LabelOfVoxel = std::function<double(unsigned i, unsigned j, unsigned k)>;

/** Writes a label map on the grid of `grid` (size, spacing, origin, direction); the format follows
 *  the extension. */
void WriteLabelMap(const tarvic::testing::MaskSpec & grid, const LabelOfVoxel & label, LabelPixel pixel,
                   const std::filesystem::path & path);

/** Writes points as a legacy VTK surface (binary, VTK's current format) with one vertex cell per
 *  point; with `labels` they are its active point scalars named "Label", an int array (or a
 *  float array with `realLabels`). */
void WritePoints(const std::vector<Point> & points, const std::vector<int> * labels, const std::filesystem::path & path,
                 bool realLabels = false);

/** The active int point scalars of a legacy VTK surface (throws when it has none). */
std::vector<int> ReadLabels(const std::filesystem::path & path);

/** The physical point of a continuous index of the grid (whole numbers are voxel centres),
 *  worked out from the grid's origin, direction and spacing. */
Point PhysicalPoint(const tarvic::testing::MaskSpec & grid, const std::array<double, 3> & index);

/** Runs the built VertexTagger in `folder` with `arguments`. */
tarvic::testing::ProgramRun RunVertexTagger(const std::filesystem::path & folder,
                                            const std::vector<std::string> & arguments);

/** The percentage of a one-line comparison result "a,b,percentage\n". */
double PercentageOf(const std::string & line);

} // namespace vertextagger::testing

#endif
