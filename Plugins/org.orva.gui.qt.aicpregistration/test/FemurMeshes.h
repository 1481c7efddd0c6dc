#pragma once

#include "tarvicProgramRunner.h"

#include <filesystem>

namespace orva::testing
{

/** The femur surfaces and landmarks of the shared real data, which the registration tests use. */
inline std::filesystem::path FemurMeshFolder()
{
  return tarvic::testing::SharedDataDir() / "statismo" / "femur_meshes";
}

} // namespace orva::testing
