#ifndef SurfaceMeasures_h
#define SurfaceMeasures_h

#include <vtkSmartPointer.h>

class vtkPolyData;

/** Measures of a triangle surface for checking the stand-ins' results. */
struct TriangleQuality
{
  double smallAngleFraction = 0; // share of triangles whose smallest angle is below 20 degrees
  double areaVariation = 0;      // standard deviation of the triangle areas over their mean
};

/** Mean distance from the vertices of `from` to the surface `to`. */
double MeanDistanceToSurface(vtkPolyData * from, vtkPolyData * to);

/** Volume enclosed by a closed triangle surface, positive when its triangles wind outward. */
double SignedVolume(vtkPolyData * surface);

TriangleQuality MeasureTriangles(vtkPolyData * surface);

#endif
