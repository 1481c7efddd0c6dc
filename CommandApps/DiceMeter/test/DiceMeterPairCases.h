#ifndef DiceMeterPairCases_h
#define DiceMeterPairCases_h

#include "DiceMeterTestVolumes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace dicemeter::testing
{

/** Two generated label images on one grid and the label to compare in them. */
struct PairCase
{
  std::string name;
  LabelVolume volume1;
  LabelVolume volume2;
  unsigned short label = 1;
  tarvic::testing::MaskPixel pixel = tarvic::testing::MaskPixel::UnsignedShort; // as written to file
};

inline void PrintTo(const PairCase & c, std::ostream * os)
{
  *os << c.name;
}

/** The case's name as a test name: letters and digits, the rest "_". */
inline std::string PairCaseName(const ::testing::TestParamInfo<PairCase> & info)
{
  std::string name;
  for (char ch : info.param.name)
  {
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  }
  return name;
}

/** Identical, shifted, nested, disjoint, anisotropic, oblique, border-touching and multi-label pairs. */
std::vector<PairCase> GeneratedPairs();

} // namespace dicemeter::testing

#endif
