#ifndef ShapeFitterTestFiles_h
#define ShapeFitterTestFiles_h

#include "tarvicMaskFixture.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"

#include <vtkSmartPointer.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

class vtkPolyData;

namespace shapefittertest
{

namespace fs = std::filesystem;
using tarvic::testing::EnclosedVolume;
using tarvic::testing::MaskSpec;
using tarvic::testing::ProgramRun;
using tarvic::testing::TemporaryFolder;

/** Runs the built ShapeFitter in `folder`. */
ProgramRun RunShapeFitter(const fs::path & folder, const std::vector<std::string> & arguments);

/** A small ellipsoid mask (32 x 28 x 24 voxels of 1 mm, semi-axes 10, 8 and 6 around the grid's
 *  centre), quick to fit. */
MaskSpec SmallEllipsoid();

/** Writes an icosphere (by extension: ".stl", ".obj", ".vtk") and returns it. */
vtkSmartPointer<vtkPolyData> WriteIcosphere(const fs::path & path, int subdivisions, double radius,
                                            const std::array<double, 3> & center);

/** Writes the small ellipsoid as "mask.nii.gz" and a 162-vertex icosphere inside it as
 *  "template.stl" into the folder, with the folder "out" for the outputs. */
void WriteSmallCase(const fs::path & folder);

/** The five positionals of a run on the small case with the prefix "out/fit". */
std::vector<std::string> SmallCaseArguments(const std::vector<std::string> & options = {});

using tarvic::testing::ReadToolLog;

/** The lines of a text. */
std::vector<std::string> Lines(const std::string & text);

/** How a fitted surface lies on the true surface of a mask's object. */
struct SurfaceFigures
{
  bool finite = true;
  double meanDistance = 0.0;
  double maxDistance = 0.0;
};
SurfaceFigures MeasureAgainst(vtkPolyData * surface, const MaskSpec & spec);

/** The largest distance between corresponding points of two surfaces with the same point count
 *  (infinity when the counts differ). */
double LargestPointDistance(vtkPolyData * a, vtkPolyData * b);

} // namespace shapefittertest

#endif
