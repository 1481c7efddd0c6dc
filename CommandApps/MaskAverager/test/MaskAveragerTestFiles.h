#ifndef MaskAveragerTestFiles_h
#define MaskAveragerTestFiles_h

#include "tarvicMaskFixture.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"

#include <itkImage.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace maskaveragertest
{

using MaskImage = itk::Image<unsigned char, 3>;
using tarvic::testing::EnclosedVolume;

/** The inside value of the masks the program writes, and its number of rounds. */
constexpr unsigned char Inside = 100;
constexpr int Rounds = 10;

/** An 8-bit image written by the program; fails the test when it cannot be read. */
MaskImage::Pointer ReadMask(const std::filesystem::path & path);

/** The number of voxels holding `value`. */
std::size_t CountValue(const MaskImage * image, unsigned char value);

/** The physical volume of the voxels holding `value`. */
double VolumeOf(const MaskImage * image, unsigned char value);

/** A legacy VTK surface written by the program; fails the test when it cannot be read. */
vtkSmartPointer<vtkPolyData> ReadSurface(const std::filesystem::path & path);

/** Edges that do not join exactly two triangles (0 for a closed surface). */
std::size_t OpenEdges(vtkPolyData * surface);

using tarvic::testing::ReadToolLog;

/** A folder with an "out/" folder for the outputs, masks and an image list. */
class Population
{
public:
  Population();

  const std::filesystem::path & Folder() const { return m_Folder.Path(); }
  std::filesystem::path operator/(const std::string & name) const { return m_Folder / name; }
  std::filesystem::path Output(const std::string & name) const { return m_Folder / "out" / name; }

  /** Writes a fixture mask as `fileName` and lists it with `id`. */
  void AddMask(const std::string & id, const tarvic::testing::MaskSpec & spec, const std::string & fileName);
  /** Lists an existing file with `id`. */
  void AddEntry(const std::string & id, const std::filesystem::path & mask);
  /** Writes the image list as "list.txt": one "id,path" line per entry. */
  void WriteList() const;

  const std::vector<std::string> & Ids() const { return m_Ids; }

  /** Runs MaskAverager on "list.txt" with the prefix "out/" and the log stem "out/log.txt". */
  tarvic::testing::ProgramRun Run(const std::vector<std::string> & options = {}) const;

private:
  tarvic::testing::TemporaryFolder m_Folder;
  std::vector<std::string> m_Ids;
  std::vector<std::string> m_Paths;
};

/** Whether any voxel of `value` lies on a face of the grid. */
bool TouchesGridBorder(const MaskImage * image, unsigned char value);

/** Each round's average is the majority vote of that round's aligned masks, voxel by voxel (a tie
 *  counts as inside), and the aligned masks hold only 0 and the inside value on its grid. */
void ExpectMajorityVotes(const Population & population);

/** The smoothed surface is closed and encloses about the volume of the last average. The level set
 *  is cut half a voxel outside its zero level and the smoothing shrinks the surface a little, so
 *  that the surface encloses some percent more than the average: about 5% for objects of 25 voxels'
 *  radius, up to 8% below 12 voxels. */
void ExpectSmoothSurfaceOfTheAverage(const Population & population, double tolerance);

/** An ellipsoid fixture (8-bit, value 1, 1 mm voxels) on a cube of `gridSize` voxels, turned by
 *  `rotateZ` degrees about z and moved by `offset` from the grid's centre. */
tarvic::testing::MaskSpec Ellipsoid(const std::array<double, 3> & radii, double rotateZ = 0,
                                    const std::array<double, 3> & offset = { 0, 0, 0 }, unsigned gridSize = 44);

} // namespace maskaveragertest

#endif
