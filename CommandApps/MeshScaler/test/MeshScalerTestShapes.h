#ifndef MeshScalerTestShapes_h
#define MeshScalerTestShapes_h

#include <vtkSmartPointer.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

class vtkPolyData;

namespace meshscalertest
{

using Point = std::array<double, 3>;
using Points = std::vector<Point>;

/** A closed surface without symmetries: an icosphere pulled into an uneven lump, so that a fit
 *  of it to a moved copy has one answer. */
vtkSmartPointer<vtkPolyData> MakeLumpyShape(int subdivisions = 2);

/** A similarity transform x -> scale * R * x + shift, R a proper rotation about `axis`. */
struct Similarity
{
  Point axis{ 0, 0, 1 };
  double angle = 0.0;
  double scale = 1.0;
  Point shift{ 0, 0, 0 };

  Point operator()(const Point & p) const;
};

/** A copy of the surface (same cells) with every point mapped. */
vtkSmartPointer<vtkPolyData> Transformed(vtkPolyData * surface, const Similarity & similarity);

/** A copy of the surface with every point multiplied by `factor` about the origin. */
vtkSmartPointer<vtkPolyData> Scaled(vtkPolyData * surface, double factor);

/** The points of a surface in order. */
Points PointsOf(vtkPolyData * surface);

/** Root-mean-square distance of corresponding points. */
double RmsDistance(const Points & a, const Points & b);

/** Root-mean-square distance of the points from their centroid: the size of a shape. */
double Size(const Points & points);

/** The surface as it reads back from binary STL (single precision, vertices numbered by their
 *  first appearance), for comparing with the STL files the program writes. */
vtkSmartPointer<vtkPolyData> ThroughStl(vtkPolyData * surface, const std::filesystem::path & folder);

/** Writes a text file as it stands (no line-end translation). */
void WriteText(const std::filesystem::path & path, const std::string & text);

} // namespace meshscalertest

#endif
