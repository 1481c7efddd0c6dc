#ifndef standinSurfaceRemesher_h
#define standinSurfaceRemesher_h

#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <ostream>

class vtkPolyData;

namespace standin
{

/** Resamples a surface into a closed, consistently wound triangle surface with a given number of
 *  vertices and evenly sized, well-shaped triangles:
 *  1. triangulate and merge coincident points; close holes when the surface is open;
 *  2. subdivide linearly until there are at least three times the target's vertices (the shape
 *     does not change);
 *  3. decimate by quadric error to the target count, reached exactly by the triangle count it
 *     implies (up to two correcting passes where the decimation refuses collapses);
 *  4. in each of a few rounds, flip edges towards the Delaunay rule and relax the vertices
 *     tangentially, keeping them on the input surface;
 *  5. wind every triangle outward, and check that the result is closed.
 *  Failures throw std::runtime_error with a message. */
class SurfaceRemesher
{
public:
  /** The number of vertices to aim at; 0 or below keeps the input's number of vertices. */
  void SetTargetVertices(vtkIdType count) { m_TargetVertices = count; }
  void SetRelaxationRounds(int rounds) { m_RelaxationRounds = rounds; }
  /** Where progress lines go (none when null). */
  void SetProgressStream(std::ostream * stream) { m_Progress = stream; }

  vtkSmartPointer<vtkPolyData> Remesh(vtkPolyData * input) const;

  /** The largest target accepted. */
  static constexpr vtkIdType MaximumVertices = 5000000;

private:
  vtkSmartPointer<vtkPolyData> PrepareInput(vtkPolyData * input) const;
  vtkSmartPointer<vtkPolyData> Decimate(vtkPolyData * dense, vtkIdType target) const;

  vtkIdType m_TargetVertices = 0;
  int m_RelaxationRounds = 10;
  std::ostream * m_Progress = nullptr;
};

} // namespace standin

#endif
