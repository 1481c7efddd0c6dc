#include "SeedFiles.h"
#include "tarvicFileMutator.h"

#include <gtest/gtest.h>

#include <set>

using namespace tarvic::testing;

namespace
{

/** The damage a mutation describes, by its first words ("flip", "cut", "inside the gzip stream"). */
std::string DamageOf(const std::string & mutation)
{
  for (const char * inside : { "inside the gzip stream", "inside the compressed voxel data" })
  {
    if (mutation.rfind(inside, 0) == 0)
    {
      return inside;
    }
  }
  return mutation.substr(0, mutation.find(' '));
}

// A run's damage is the same whenever it is made (so that a failure can be redone from its seed
// and run number), always changes the file, and over a few hundred runs every kind of damage
// that the format's layout allows is made.
TEST(FileMutator, DamagesEachFormatReproduciblyInEveryWay)
{
  const std::set<std::string> bytes = { "flip", "insert", "delete", "repeat", "cut" };
  const struct
  {
    const char * format;
    const char * seed;
    std::set<std::string> also;
  } cases[] = {
    { "nifti", "nifti/mask.nii", { "field" } },
    { "nifti-gz", "nifti-gz/mask.nii.gz", { "inside the gzip stream" } },
    { "nifti2", "nifti2/mask.nii", { "field" } },
    { "nifti2-gz", "nifti2-gz/mask.nii.gz", { "inside the gzip stream" } },
    { "nrrd-raw", "nrrd-raw/mask.nrrd", { "number", "value" } },
    { "nrrd-gzip", "nrrd-gzip/mask.nrrd", { "number", "value", "inside the compressed voxel data" } },
    { "metaimage-zlib", "metaimage-zlib/mask.mha", { "number", "value", "inside the compressed voxel data" } },
    { "stl-binary", "stl-binary/sphere.stl", { "field" } },
    { "obj", "obj/sphere.obj", { "number", "value" } },
    { "vtk-polydata-text", "vtk-polydata-text/sphere.vtk", { "number", "value" } },
    { "vtk-grid-binary", "vtk-grid-binary/ball.vtk", { "number", "field" } },
    { "vtu-raw", "vtu-raw/ball.vtu", { "number", "field" } },
    { "dicom", "dicom/head-ct-slice.dcm", { "field", "element" } },
  };
  for (const auto & c : cases)
  {
    SCOPED_TRACE(c.format);
    const std::string seed = SeedBytes(c.seed);
    const FileMutator mutator(*FindDamagedFileFormat(c.format));
    std::set<std::string> made;
    for (std::uint64_t run = 1; run <= 300; ++run)
    {
      MutationRandom first(1, c.format, run);
      MutationRandom again(1, c.format, run);
      const Mutant mutant = mutator.Mutate(seed, first);
      const Mutant redone = mutator.Mutate(seed, again);
      ASSERT_EQ(mutant.mutation, redone.mutation);
      ASSERT_EQ(mutant.bytes, redone.bytes) << mutant.mutation;
      ASSERT_NE(mutant.bytes, seed) << mutant.mutation;
      made.insert(DamageOf(mutant.mutation));
    }
    std::set<std::string> wanted = bytes;
    wanted.insert(c.also.begin(), c.also.end());
    for (const std::string & damage : wanted)
    {
      EXPECT_EQ(made.count(damage), 1u) << damage;
    }
  }
}

} // namespace
