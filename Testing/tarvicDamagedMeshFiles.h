#ifndef tarvicDamagedMeshFiles_h
#define tarvicDamagedMeshFiles_h

#include <filesystem>
#include <string>
#include <vector>

class vtkPolyData;

namespace tarvic::testing
{

/** One damaged surface or volume-mesh file of a table of cases. */
struct DamagedMeshCase
{
  std::string name; ///< what the damage is, for failure messages ("legacy text: a cell naming point -5")
  std::filesystem::path path;
  std::string reason; ///< a piece of the reason the check gives for it
};

/** Damaged copies of the project's fixtures (a small icosphere; the tetrahedral ball), one file
 *  each in `folder` (made when missing) beside the whole files they come from ("whole.stl",
 *  "whole-binary.vtk", "whole-appended.vtp"; for grids "whole-binary.vtk"), in every format of surfaces (legacy VTK text and
 * binary, binary and text STL, OBJ, VTK XML polydata): cell values that are no point ids ("nan", "1e20", a count far beyond
 * its row), point ids below 0 or beyond the points, inserted and repeated bytes in binary cells, files cut short, counts
 * that say more than the file holds (n + 1000 triangles, 0xffffffff), coordinates that are not finite, OBJ face numbers at
 * and beyond 2^31 and 2^32, damaged XML data. */
std::vector<DamagedMeshCase> WriteDamagedSurfaces(const std::filesystem::path & folder);

/** The same for volume meshes (VTK XML unstructured grids, legacy VTK unstructured grids): cells
 *  naming points below 0 or beyond the points, cell types VTK does not know or with another number
 *  of points, files cut short. */
std::vector<DamagedMeshCase> WriteDamagedVolumeMeshes(const std::filesystem::path & folder);

/** Writes `surface` as text, legacy VTK (".vtk", point ids from 0) or OBJ (".obj", vertex numbers
 *  from 1), with the second corner of its first cell written as `point` ("-5", "4294967296"): the
 *  surfaces whose cells name points they do not have. */
void WriteSurfaceNamingPoint(vtkPolyData * surface, const std::filesystem::path & path, const std::string & point);

} // namespace tarvic::testing

#endif
