#include "tarvicVesselTree.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>

namespace tarvic::testing
{
namespace
{

using orva::Point3D;
using orva::Vector3D;

constexpr double Pi = 3.14159265358979323846;

/** Uniform in [low, high): from the generator's bits alone, so every standard library agrees. */
double Uniform(std::mt19937 & random, double low, double high)
{
  return low + (high - low) * (static_cast<double>(random()) / 4294967296.0);
}

Vector3D Normalized(Vector3D v)
{
  v.Normalize();
  return v;
}

/** A unit vector at right angles to `v`. */
Vector3D Perpendicular(const Vector3D & v)
{
  Vector3D axis;
  axis.Fill(0.0);
  axis[std::fabs(v[0]) < 0.9 ? 0 : 1] = 1.0;
  return Normalized(itk::CrossProduct(v, axis));
}

/** `v` turned about the unit `axis` by `angle` (Rodrigues). */
Vector3D Rotated(const Vector3D & v, const Vector3D & axis, double angle)
{
  return v * std::cos(angle) + itk::CrossProduct(axis, v) * std::sin(angle) + axis * ((axis * v) * (1.0 - std::cos(angle)));
}

/** A branch waiting to grow from a vertex. */
struct Sprout
{
  orva::TubeGraph::VertexDescriptorType from;
  Vector3D direction;
  Vector3D planeNormal; // of the branching that made it
  double diameter;
};

} // namespace

orva::TubeGraph::Pointer MakeVesselTree(const VesselTreeParameters & parameters)
{
  std::mt19937 random(parameters.seed);
  orva::TubeGraph::Pointer tree = orva::TubeGraph::New();
  Point3D origin;
  origin[0] = -160.0;
  origin[1] = -160.0;
  origin[2] = -120.0;
  Vector3D spacing;
  spacing[0] = 0.75;
  spacing[1] = 0.75;
  spacing[2] = 1.25;
  tree->GetGeometry()->SetOrigin(origin);
  tree->GetGeometry()->SetSpacing(spacing);

  auto inside = [&](const Point3D & p) {
    double sum = 0.0;
    for (unsigned int a = 0; a < 3; ++a)
    {
      sum += (p[a] / parameters.domainRadii[a]) * (p[a] / parameters.domainRadii[a]);
    }
    return sum < 1.0;
  };

  const Point3D inlet = orva::MakeTubeElement(0.0, -0.85 * parameters.domainRadii[1], 0.0, 0.0).coordinates;
  const auto root = tree->AddVertex(
    orva::TubeGraphVertex(orva::MakeTubeElement(inlet[0], inlet[1], inlet[2], parameters.rootDiameter)));
  Vector3D up;
  up[0] = 0.1;
  up[1] = 1.0;
  up[2] = 0.05;
  std::deque<Sprout> sprouts{ { root, Normalized(up), Perpendicular(up), parameters.rootDiameter } };

  while (!sprouts.empty())
  {
    const Sprout sprout = sprouts.front();
    sprouts.pop_front();

    // The centre line: samples one spacing apart, the direction wandering a little.
    const double length = sprout.diameter * Uniform(random, parameters.minimumLengthFactor, parameters.maximumLengthFactor);
    const int steps = std::max(2, static_cast<int>(std::lround(length / parameters.sampleSpacing)));
    Point3D position = tree->GetVertex(sprout.from).GetTubeElement().coordinates;
    Vector3D direction = sprout.direction;
    std::vector<orva::TubeElement> samples;
    bool leftDomain = false;
    for (int step = 1; step <= steps; ++step)
    {
      Vector3D wander;
      for (unsigned int a = 0; a < 3; ++a)
      {
        wander[a] = Uniform(random, -0.06, 0.06);
      }
      direction = Normalized(direction + wander);
      const Point3D next = position + direction * parameters.sampleSpacing;
      if (!inside(next))
      {
        leftDomain = true;
        break;
      }
      position = next;
      orva::TubeElement sample;
      sample.coordinates = position;
      sample.diameter = sprout.diameter;
      samples.push_back(sample);
    }
    if (samples.size() < 2)
    {
      continue; // no room to grow here
    }
    const orva::TubeElement end = samples.back();
    samples.pop_back();
    const auto vertex = tree->AddVertex(orva::TubeGraphVertex(end));
    tree->AddEdge(sprout.from, vertex, orva::TubeGraphEdge(samples));
    if (leftDomain || sprout.diameter < parameters.minimumDiameter)
    {
      continue; // a terminal branch
    }

    // Murray's law with a random asymmetry, and the angles of least work for those diameters.
    const double d0 = sprout.diameter;
    const double ratio = Uniform(random, 0.45, 1.0);
    const double d1 = d0 / std::cbrt(1.0 + ratio * ratio * ratio);
    const double d2 = ratio * d1;
    auto angle = [&](double a, double b) {
      const double c = (std::pow(d0, 4) + std::pow(a, 4) - std::pow(b, 4)) / (2.0 * d0 * d0 * a * a);
      return std::acos(std::clamp(c, -1.0, 1.0));
    };
    const double theta1 = angle(d1, d2);
    const double theta2 = angle(d2, d1);
    // The new branching plane: the last one turned about the vessel by a right angle, give or take.
    Vector3D lastNormal = sprout.planeNormal - direction * (sprout.planeNormal * direction);
    lastNormal = lastNormal.GetNorm() > 1e-6 ? Normalized(lastNormal) : Perpendicular(direction);
    const Vector3D planeNormal = Normalized(Rotated(lastNormal, direction, Pi / 2.0 + Uniform(random, -Pi / 6.0, Pi / 6.0)));
    const Vector3D side = Normalized(itk::CrossProduct(planeNormal, direction));
    for (const auto & [diameter, turn] : { std::pair<double, double>(d1, theta1), std::pair<double, double>(d2, -theta2) })
    {
      sprouts.push_back({ vertex, Normalized(direction * std::cos(turn) + side * std::sin(turn)), planeNormal, diameter });
    }
  }
  tree->SetRootTube(orva::TubeGraph::TubeDescriptorType(root, 1));
  return tree;
}

} // namespace tarvic::testing
