#ifndef tarvicMutationRandom_h
#define tarvicMutationRandom_h

#include <cstdint>
#include <string>

namespace tarvic::testing
{

/** The random numbers of one damaged-file run: SplitMix64, the same sequence on every platform and
 *  standard library (the distributions of <random> are not), so a run's seed, format and number
 *  always give the same damage. */
class MutationRandom
{
public:
  /** The numbers of run `run` of `format` under the seed `seed`. */
  MutationRandom(std::uint64_t seed, const std::string & format, std::uint64_t run)
    : m_State(seed)
  {
    for (const unsigned char c : format)
    {
      m_State = Mix(m_State ^ c);
    }
    m_State = Mix(m_State ^ run);
  }

  std::uint64_t Next()
  {
    m_State += 0x9E3779B97F4A7C15ull;
    return Mix(m_State);
  }

  /** A number from 0 to `count` - 1 (0 when `count` is 0). */
  std::uint64_t Below(std::uint64_t count) { return count == 0 ? 0 : Next() % count; }

  /** A number from `low` to `high`, both included. */
  std::uint64_t Between(std::uint64_t low, std::uint64_t high) { return low + Below(high - low + 1); }

  /** True `percent` times in a hundred. */
  bool Chance(unsigned percent) { return Below(100) < percent; }

private:
  static std::uint64_t Mix(std::uint64_t z)
  {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  std::uint64_t m_State;
};

} // namespace tarvic::testing

#endif
