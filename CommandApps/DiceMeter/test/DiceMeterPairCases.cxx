/*
 * Builds the pairs of label images that the in-memory tests and the program's tests share. Small
 * helpers fill a MaskSpec either as a grid or as an object; Pair paints one object into each of
 * two volumes on the same grid, and GeneratedPairs collects the results, adding further labels to
 * the last two. Centres and radii are in physical units, which on the unit cube grid read as voxel
 * indices.
 */
#include "DiceMeterPairCases.h"

#include <cmath>

namespace dicemeter::testing
{
namespace
{

using tarvic::testing::MaskPixel;
using tarvic::testing::MaskShape;
using tarvic::testing::MaskSpec;

MaskSpec Grid(std::array<unsigned, 3> size, std::array<double, 3> spacing = { 1, 1, 1 })
{
  MaskSpec grid;
  grid.size = size;
  grid.spacing = spacing;
  return grid;
}

MaskSpec Object(MaskShape shape, std::array<double, 3> center, std::array<double, 3> radii)
{
  MaskSpec object;
  object.shape = shape;
  object.centerGiven = true;
  object.center = center;
  object.radii = radii;
  return object;
}

MaskSpec Sphere(std::array<double, 3> center, double radius)
{
  return Object(MaskShape::Sphere, center, { radius, radius, radius });
}

MaskSpec Box(std::array<double, 3> center, std::array<double, 3> halfSizes)
{
  return Object(MaskShape::Box, center, halfSizes);
}

MaskSpec Ellipsoid(std::array<double, 3> center, std::array<double, 3> radii)
{
  return Object(MaskShape::Ellipsoid, center, radii);
}

MaskSpec RotatedAboutZ(MaskSpec spec, double degrees)
{
  // Gives the axes as three unit vectors in a row: 20 degrees makes them (0.94, 0.34, 0), (-0.34,
  // 0.94, 0) and the unchanged z axis.
  const double a = degrees * M_PI / 180.0;
  spec.axes = { std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1 };
  return spec;
}

PairCase Pair(std::string name, const MaskSpec & grid, const MaskSpec & object1, const MaskSpec & object2,
              unsigned short label = 1, MaskPixel pixel = MaskPixel::UnsignedShort)
{
  PairCase c{ std::move(name), LabelVolume(grid), LabelVolume(grid), label, pixel };
  c.volume1.Paint(object1, label);
  c.volume2.Paint(object2, label);
  return c;
}

} // namespace

// The order counts: the program's tests take entry 1 by its index, so a new pair belongs at the
// end. Names must still differ once PairCaseName has replaced their spaces, as GoogleTest refuses
// repeated test names.
std::vector<PairCase> GeneratedPairs()
{
  const MaskSpec cube = Grid({ 32, 32, 32 });
  std::vector<PairCase> cases;
  cases.push_back(Pair("same sphere twice", cube, Sphere({ 15, 16, 15 }, 8), Sphere({ 15, 16, 15 }, 8)));
  // Half sizes of 5 cover 11 voxels a side: x runs 10..20 and 13..23, so 8 of 11 layers are shared
  // and Dice is 8/11.
  cases.push_back(Pair("boxes shifted by three voxels", cube, Box({ 15, 15, 15 }, { 5, 5, 5 }),
                       Box({ 18, 15, 15 }, { 5, 5, 5 }), 1, MaskPixel::UnsignedChar));
  // The centres are 1.41 apart and 1.41 + 5 < 9, so the second sphere lies wholly inside the first
  // and its contour distances are measured from inside.
  cases.push_back(Pair("nested spheres", cube, Sphere({ 16, 16, 16 }, 9), Sphere({ 17, 15, 16 }, 5)));
  cases.push_back(Pair("disjoint spheres far apart", cube, Sphere({ 6, 6, 6 }, 3), Sphere({ 24, 25, 23 }, 4)));
  cases.push_back(Pair("anisotropic spacing", Grid({ 40, 30, 20 }, { 0.5, 0.8, 1.5 }),
                       Ellipsoid({ 10, 12, 14 }, { 6, 7, 8 }), Ellipsoid({ 11, 11.5, 15 }, { 5, 8, 7 }), 1,
                       MaskPixel::Float));

  MaskSpec oblique = Grid({ 30, 30, 24 }, { 1, 1.2, 0.9 });
  const double a = 30 * M_PI / 180.0;
  oblique.direction = { std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1 };
  oblique.origin = { 20, -5, 3 };
  cases.push_back(Pair("oblique grid", oblique, RotatedAboutZ(Box({ 22, 14, 13 }, { 6, 4, 5 }), 20),
                       Ellipsoid({ 23, 15, 12 }, { 6, 5, 5 })));

  cases.push_back(Pair("labels touching the grid's faces", cube, Box({ 2, 15, 29 }, { 5, 6, 5 }), Sphere({ 3, 16, 30 }, 6)));
  cases.push_back(
    Pair("a single voxel against a box", cube, Box({ 10, 10, 10 }, { 0.4, 0.4, 0.4 }), Box({ 11, 10, 10 }, { 2, 1, 1 })));

  PairCase multi = Pair("label 2 among other labels", cube, Box({ 14, 14, 14 }, { 4, 5, 3 }), Sphere({ 15, 14, 15 }, 5), 2,
                        MaskPixel::UnsignedChar);
  multi.volume1.Paint(Sphere({ 22, 22, 22 }, 6), 1).Paint(Sphere({ 8, 22, 10 }, 4), 3);
  multi.volume2.Paint(Sphere({ 21, 22, 22 }, 6), 1);
  cases.push_back(std::move(multi));

  // 300 and 44 share their low byte: read eight bits wide they would be one label.
  PairCase wide = Pair("label 300 beside label 44", cube, Sphere({ 12, 12, 12 }, 6), Sphere({ 13, 12, 12 }, 6), 300);
  // The pair keeps the default sixteen-bit pixel type, as 300 does not fit in eight bits.
  wide.volume1.Paint(Sphere({ 23, 22, 22 }, 5), 44);
  wide.volume2.Paint(Box({ 22, 24, 20 }, { 5, 4, 4 }), 44);
  cases.push_back(std::move(wide));
  return cases;
}

} // namespace dicemeter::testing
