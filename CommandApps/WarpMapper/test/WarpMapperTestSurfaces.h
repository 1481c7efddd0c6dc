#ifndef WarpMapperTestSurfaces_h
#define WarpMapperTestSurfaces_h

#include <vtkSmartPointer.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class vtkPolyData;

namespace warpmappertest
{

using Vector3 = std::array<double, 3>;

/** Unit vertex normals worked out here, independently of the shape library: at every vertex the
 *  mean of the unit normals of the triangles around it, scaled to unit length. */
std::vector<Vector3> MeanFaceNormals(vtkPolyData * surface);

/** A copy of the surface whose vertex i is moved by offset(i) along normals[i] and by
 *  tangent(i) (a vector, default none). */
vtkSmartPointer<vtkPolyData> MovedSurface(vtkPolyData * surface, const std::vector<Vector3> & normals,
                                          const std::function<double(long)> & offset,
                                          const std::function<Vector3(long)> & tangent = nullptr);

/** A unit vector at right angles to `normal`. */
Vector3 Perpendicular(const Vector3 & normal);

/** Writes the surface by its extension and reads it back, so that vertex ids (and single-precision
 *  coordinates) are those every reader of the file sees. */
vtkSmartPointer<vtkPolyData> WriteAndReread(vtkPolyData * surface, const std::filesystem::path & path);

/** The point scalars of a surface file, one value per point. */
std::vector<double> PointScalars(const std::filesystem::path & path);

/** n . (q - p) per vertex, worked out here from the two files' points and the normals. */
std::vector<double> ExpectedDeformity(vtkPolyData * reference, vtkPolyData * model, const std::vector<Vector3> & normals);

/** One record of a result file. */
struct Record
{
  std::string identifier;
  std::vector<double> values;
};

/** Splits the text of a result file into its "ID v0 v1 ... ***" records; the final line feed is
 *  not part of a record. */
std::vector<Record> ParseResultFile(const std::string & text);

} // namespace warpmappertest

#endif
