/*
 * Builds a registration problem with a known answer and measures how far a found transform lies
 * from it. A loaded surface, decimated on request, becomes the fixed surface; the moving one is
 * derived from the same input or copied from the fixed one, given noise and carried through the
 * inverse of the true transform. The stored rotation and translation therefore map moving onto
 * fixed. Landmarks go through the same inverse, but without noise, to give pairs of targets. The
 * error functions then compare a found transform with the stored one, as an angle or as a distance
 * at a chosen point.
 */
#include "orvaRegistrationScenario.h"

#include "orvaException.h"
#include "orvaIOUtil.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkQuadricDecimation.h>
#include <vtkTriangleFilter.h>

#include <itkVersor.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace orva::testing
{

namespace
{

vtkSmartPointer<vtkPolyData> Decimated(vtkPolyData * input, long vertices)
{
  auto copy = vtkSmartPointer<vtkPolyData>::New();
  // A count of zero or less means no decimation. The result is still a deep copy, so a caller may
  // change it without touching the input.
  if (vertices <= 0)
  {
    copy->DeepCopy(input);
    return copy;
  }
  vtkNew<vtkTriangleFilter> triangles;
  // vtkQuadricDecimation works on triangles only, so other polygons are split first.
  triangles->SetInputData(input);
  vtkNew<vtkQuadricDecimation> decimation;
  decimation->SetInputConnection(triangles->GetOutputPort());
  // A closed triangle surface has about twice as many triangles as vertices.
  const double reduction = 1.0 - static_cast<double>(vertices) / static_cast<double>(input->GetNumberOfPoints());
  // Going from 10000 points to 2500 gives a reduction of 0.75. A target above the present count
  // would give a negative value, which the clamp turns into 0, and at least 1 % of the triangles
  // is always asked for.
  decimation->SetTargetReduction(std::clamp(reduction, 0.0, 0.99));
  decimation->VolumePreservationOn();
  decimation->Update();
  copy->DeepCopy(decimation->GetOutput());
  return copy;
}

Surface::Pointer SurfaceOf(vtkPolyData * polyData)
{
  Surface::Pointer surface = Surface::New();
  surface->SetVtkPolyData(polyData);
  return surface;
}

PointSet::Pointer ReadLandmarks(const std::filesystem::path & path)
{
  PointSet::Pointer landmarks = PointSet::New();
  // An empty path means that there are no landmarks and yields an empty set, whereas a path that
  // cannot be read is an error.
  if (path.empty())
  {
    return landmarks;
  }
  std::ifstream file(path);
  if (!file)
  {
    orvaThrow("Cannot read the landmarks " << path);
  }
  std::string line;
  while (std::getline(file, line))
  {
    // Turning commas into spaces lets the stream operators below read comma-separated and
    // blank-separated files alike.
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    std::string name;
    Point3D point;
    // Lines without a name followed by three numbers, such as a header or a blank line, are
    // skipped. The name is read only to get past it; landmarks are numbered in file order.
    if (fields >> name >> point[0] >> point[1] >> point[2])
    {
      landmarks->InsertPoint(point);
    }
  }
  return landmarks;
}

} // namespace

RegistrationScenario MakeRegistrationScenario(const RegistrationScenarioSettings & settings)
{
  Surface::Pointer input = IOUtil::LoadSurface(settings.surfacePath.string());
  vtkPolyData * inputPolyData = input->GetVtkPolyData(0);

  RegistrationScenario scenario;
  scenario.fixedSurface = SurfaceOf(Decimated(inputPolyData, settings.fixedVertices));
  vtkPolyData * fixed = scenario.fixedSurface->GetVtkPolyData(0);
  // Without a vertex count of its own, the moving surface copies the fixed one, so vertex i
  // corresponds on both. The copy must be deep, since its points are overwritten below while the
  // fixed surface stays as it is.
  vtkSmartPointer<vtkPolyData> moving = settings.movingVertices > 0 ? Decimated(inputPolyData, settings.movingVertices)
                                                                    : Decimated(fixed, 0);

  // The true transform p -> R (p - c) + c + d, c the fixed surface's centroid.
  const Point3D centre = SurfaceCentroid(scenario.fixedSurface);
  itk::Versor<double>::VectorType axis;
  for (unsigned int k = 0; k < 3; ++k)
  {
    axis[k] = settings.rotationAxis[k];
  }
  itk::Versor<double> versor;
  // The axis is scaled to unit length, so it must not be zero; degrees become radians with
  // acos(-1) as pi.
  versor.Set(axis / axis.GetNorm(), settings.rotationDegrees * std::acos(-1.0) / 180.0);
  scenario.rotation = versor.GetMatrix();
  Vector3D displacement;
  for (unsigned int k = 0; k < 3; ++k)
  {
    displacement[k] = settings.displacement[k];
  }
  // Expanding the formula above gives t = c + d - R c. Putting in p = c returns c + d, so the
  // centroid moves by exactly the displacement, whatever the rotation.
  scenario.translation = centre.GetVectorFromOrigin() + displacement - scenario.rotation * centre.GetVectorFromOrigin();

  // Noise in the fixed frame, then the inverse transform: p -> R^T (p - t).
  Vector3D along;
  for (unsigned int k = 0; k < 3; ++k)
  {
    along[k] = settings.noiseDirection[k];
  }
  along.Normalize();
  Vector3D helper;
  helper.Fill(0.0);
  // The helper must not be parallel to the noise direction, or the cross product would vanish. For
  // along = (1, 0, 0) the y axis is taken; for (0, 0, 1) the x axis.
  helper[std::abs(along[0]) < 0.9 ? 0 : 1] = 1.0;
  Vector3D across1 = itk::CrossProduct(along, helper);
  across1.Normalize();
  const Vector3D across2 = itk::CrossProduct(along, across1);
  std::mt19937 random(settings.seed);
  std::normal_distribution<double> gaussian(0.0, 1.0);
  const Matrix3D inverseRotation(scenario.rotation.GetTranspose());
  vtkPoints * points = moving->GetPoints();
  for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
  {
    Point3D p(points->GetPoint(i));
    // Three numbers are drawn for each point in a fixed order, even where a noise level is zero.
    // With the same seed and point count, changing a level thus rescales the same samples.
    const double a = gaussian(random) * settings.noiseAlong;
    const double b = gaussian(random) * settings.noiseAcross;
    const double c = gaussian(random) * settings.noiseAcross;
    p += along * a + across1 * b + across2 * c;
    const Point3D q = inverseRotation * (p - scenario.translation);
    points->SetPoint(i, q.GetDataPointer());
  }
  // vtkPoints::SetPoint does not update the modification time, so this call is needed for cached
  // values such as the bounds to be recomputed.
  points->Modified();
  scenario.movingSurface = SurfaceOf(moving);

  scenario.fixedTargets = ReadLandmarks(settings.landmarkPath);
  scenario.movingTargets = PointSet::New();
  for (auto target = scenario.fixedTargets->Begin(); target != scenario.fixedTargets->End(); ++target)
  {
    // Keeping the id of the fixed target makes both sets run in the same id order, which is how
    // targets are paired.
    scenario.movingTargets->SetPoint(target->first, inverseRotation * (target->second - scenario.translation));
  }
  return scenario;
}

// The trace of a rotation is 1 + 2 cos(angle), and half the length of its antisymmetric part is
// sin(angle). A quarter turn about z gives cosine 0 and sine 1, hence 90 degrees. Using atan2
// keeps small angles accurate, where acos loses digits, and the result lies between 0 and 180.
double RotationErrorDegrees(const Matrix3D & found, const Matrix3D & truth)
{
  const Matrix3D difference = found * Matrix3D(truth.GetTranspose());
  const double cosine = (difference(0, 0) + difference(1, 1) + difference(2, 2) - 1.0) / 2.0;
  const double sine = 0.5 * std::sqrt(std::pow(difference(2, 1) - difference(1, 2), 2) +
                                      std::pow(difference(0, 2) - difference(2, 0), 2) +
                                      std::pow(difference(1, 0) - difference(0, 1), 2));
  return std::atan2(sine, cosine) * 180.0 / std::acos(-1.0);
}

// The distance between the images of one point under both transforms. It depends on the point
// chosen: a rotation off by 1 degree moves a point 100 mm from the axis by about 1.7 mm.
double DisplacementError(const Matrix3D & foundRotation, const Vector3D & foundTranslation, const Matrix3D & trueRotation,
                         const Vector3D & trueTranslation, const Point3D & point)
{
  const Point3D found = foundRotation * point + foundTranslation;
  const Point3D truth = trueRotation * point + trueTranslation;
  return found.EuclideanDistanceTo(truth);
}

// The plain mean of the vertices, not weighted by area, so densely meshed regions pull it towards
// them. With no points the loop does not run and the origin is returned.
Point3D SurfaceCentroid(const Surface * surface)
{
  vtkPolyData * polyData = surface->GetVtkPolyData(0);
  Point3D sum;
  sum.Fill(0.0);
  const vtkIdType count = polyData->GetNumberOfPoints();
  for (vtkIdType i = 0; i < count; ++i)
  {
    const double * p = polyData->GetPoint(i);
    for (unsigned int k = 0; k < 3; ++k)
    {
      sum[k] += p[k] / static_cast<double>(count);
    }
  }
  return sum;
}

} // namespace orva::testing
