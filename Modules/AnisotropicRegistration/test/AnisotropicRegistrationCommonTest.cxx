// Target registration error and point transformation, against values worked out by hand.
#include "orvaAnisotropicRegistrationCommon.h"
#include "orvaException.h"
#include "orvaPointSet.h"

#include <vtkNew.h>
#include <vtkPoints.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using orva::AnisotropicRegistrationCommon;
using orva::Point3D;
using orva::PointSet;
using Rotation = AnisotropicRegistrationCommon::Rotation;
using Translation = AnisotropicRegistrationCommon::Translation;

/** A quarter turn about z (x -> y, y -> -x) and a translation (10, 20, 30). */
struct QuarterTurn : public ::testing::Test
{
  QuarterTurn()
  {
    // The matrix is cleared first because only three entries are set below. Its columns are the
    // images of the axes: column 0 is (0, 1, 0), so x goes to y, and column 1 is (-1, 0, 0), so y
    // goes to -x.
    rotation.Fill(0.0);
    rotation(0, 1) = -1.0;
    rotation(1, 0) = 1.0;
    rotation(2, 2) = 1.0;
    translation[0] = 10.0;
    translation[1] = 20.0;
    translation[2] = 30.0;
  }
  Rotation rotation;
  Translation translation;
};

Point3D P(double x, double y, double z)
{
  Point3D p;
  p[0] = x;
  p[1] = y;
  p[2] = z;
  return p;
}

TEST_F(QuarterTurn, TargetErrorIsTheRootMeanSquareOverPairsInIdOrder)
{
  // Ids with gaps: pairs are the i-th points of each set in id order. (1, 0, 0) -> (10, 21, 30), and
  // (0, 2, 0) -> (8, 20, 30), (0, 0, 3) -> (10, 20, 33). The fixed targets miss them by 3, 4 and 0 mm.
  PointSet::Pointer moving = PointSet::New();
  moving->SetPoint(2, P(1, 0, 0));
  moving->SetPoint(7, P(0, 2, 0));
  moving->SetPoint(9, P(0, 0, 3));
  PointSet::Pointer fixed = PointSet::New();
  // The fixed ids 0, 1, 5 share nothing with the moving ids 2, 7, 9, so matching by equal id would
  // find no pair at all; only the rank in id order links the two sets.
  fixed->SetPoint(0, P(13, 21, 30));
  fixed->SetPoint(1, P(8, 20, 34));
  fixed->SetPoint(5, P(10, 20, 33));

  // The expected value is sqrt(25 / 3), about 2.887. A plain mean of the three distances would
  // give 7 / 3, about 2.333, so the tight tolerance tells the two definitions apart.
  EXPECT_NEAR(AnisotropicRegistrationCommon::ComputeTargetRegistrationError(moving, fixed, rotation, translation),
              std::sqrt((9.0 + 16.0 + 0.0) / 3.0), 1e-12);
}

// Four inputs have no defined error: sets of unequal size, two empty sets (equal in size, but with
// nothing to average), and a null set on either side.
TEST_F(QuarterTurn, TargetErrorRefusesSetsThatDoNotPair)
{
  PointSet::Pointer two = PointSet::New();
  two->InsertPoint(P(0, 0, 0));
  two->InsertPoint(P(1, 0, 0));
  PointSet::Pointer one = PointSet::New();
  one->InsertPoint(P(0, 0, 0));
  PointSet::Pointer empty = PointSet::New();

  EXPECT_THROW(AnisotropicRegistrationCommon::ComputeTargetRegistrationError(two, one, rotation, translation),
               orva::Exception);
  EXPECT_THROW(AnisotropicRegistrationCommon::ComputeTargetRegistrationError(empty, empty, rotation, translation),
               orva::Exception);
  EXPECT_THROW(AnisotropicRegistrationCommon::ComputeTargetRegistrationError(nullptr, one, rotation, translation),
               orva::Exception);
  EXPECT_THROW(AnisotropicRegistrationCommon::ComputeTargetRegistrationError(one, nullptr, rotation, translation),
               orva::Exception);
}

TEST_F(QuarterTurn, TransformsPointsIntoAnotherSetOrInPlace)
{
  vtkNew<vtkPoints> source;
  source->InsertNextPoint(1, 0, 0);
  source->InsertNextPoint(0, 2, 0);
  // This point has all coordinates non-zero: the turn takes (-1, -1, 5) to (1, -1, 5), and the
  // translation then gives (11, 19, 35).
  source->InsertNextPoint(-1, -1, 5);
  const double expected[3][3] = { { 10, 21, 30 }, { 8, 20, 30 }, { 11, 19, 35 } };

  vtkNew<vtkPoints> destination;
  destination->InsertNextPoint(99, 99, 99); // resized to the source's count
  // This call has to come before the in-place one, which overwrites the source coordinates.
  AnisotropicRegistrationCommon::TransformPoints(source, destination, rotation, translation);
  // In place, all three old coordinates must be read before any is written. For (1, 0, 0), storing
  // the new x = 10 first and then using it for y would not give 21.
  AnisotropicRegistrationCommon::TransformPoints(source, source, rotation, translation);

  // A wrong count ends the test here, before the loop could read past the end of the destination.
  ASSERT_EQ(destination->GetNumberOfPoints(), 3);
  for (vtkIdType i = 0; i < 3; ++i)
  {
    for (int k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(destination->GetPoint(i)[k], expected[i][k], 1e-12);
      EXPECT_NEAR(source->GetPoint(i)[k], expected[i][k], 1e-12);
    }
  }
  EXPECT_THROW(AnisotropicRegistrationCommon::TransformPoints(nullptr, source, rotation, translation), orva::Exception);
  EXPECT_THROW(AnisotropicRegistrationCommon::TransformPoints(source, nullptr, rotation, translation), orva::Exception);
}

} // namespace
