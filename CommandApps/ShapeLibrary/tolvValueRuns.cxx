#include "tolvValueRuns.h"

#include "tolvStoredValues.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace tolv
{
namespace
{

/** Values a block test looks at together: one test over a block passes over most blocks, and the
 *  compiler turns it into a few vector instructions. */
constexpr std::size_t Block = 32;

/** Whether one of `words` 32-bit words from `bytes` equals `word`. */
bool HoldsWord(const unsigned char * bytes, std::size_t words, std::uint32_t word)
{
  unsigned hits = 0;
  for (std::size_t k = 0; k < words; ++k)
  {
    std::uint32_t held;
    std::memcpy(&held, bytes + 4 * k, 4);
    hits += held == word;
  }
  return hits != 0;
}

/** The first of `count` values that equals `stored`; `count` when none does. Blocks that cannot
 *  hold it are passed over first: by memchr for bytes; for eight-byte values (which the compiler
 *  cannot compare in vectors) by one of the value's 32-bit halves, which a value equal to it holds
 *  in its bytes (but -0.0, equal to 0.0, does not, so 0.0 is looked for value by value). */
template <typename TStored>
std::size_t FindValue(const TStored * values, std::size_t count, TStored stored)
{
  std::size_t i = 0;
  if constexpr (sizeof(TStored) == 1)
  {
    unsigned char byte;
    std::memcpy(&byte, &stored, 1);
    const void * found = std::memchr(values, byte, count);
    return found ? static_cast<std::size_t>(static_cast<const TStored *>(found) - values) : count;
  }
  else if constexpr (sizeof(TStored) == 8)
  {
    if (!(std::is_floating_point_v<TStored> && stored == 0))
    {
      std::uint32_t halves[2];
      std::memcpy(halves, &stored, sizeof(halves));
      const std::uint32_t word = halves[0] != 0 ? halves[0] : halves[1];
      while (i + Block <= count && !HoldsWord(reinterpret_cast<const unsigned char *>(values + i), 2 * Block, word))
      {
        i += Block;
      }
    }
  }
  else
  {
    for (; i + Block <= count; i += Block)
    {
      unsigned hits = 0;
      for (std::size_t k = 0; k < Block; ++k)
      {
        hits += values[i + k] == stored;
      }
      if (hits)
      {
        break;
      }
    }
  }
  while (i < count && !(values[i] == stored))
  {
    ++i;
  }
  return i;
}

/** The first of `count` values that differs from `stored`; `count` when none does. */
template <typename TStored>
std::size_t FindOther(const TStored * values, std::size_t count, TStored stored)
{
  std::size_t i = 0;
  while (i < count && values[i] == stored)
  {
    ++i;
  }
  return i;
}

/** Collects the runs of the stored value from the image's values, taken in file order in pieces
 *  of any length. */
template <typename TStored>
class RunFinder
{
public:
  RunFinder(const StoredValue<TStored> & wanted, std::vector<ValueRun> & runs)
    : m_Wanted(wanted)
    , m_Runs(runs)
  {
  }

  void Start(std::size_t rowLength, std::size_t voxels)
  {
    m_RowLength = rowLength;
    m_Left = voxels;
  }

  void Take(const TStored * values, std::size_t count)
  {
    count = std::min(count, m_Left);
    m_Left -= count;
    if (!m_Wanted.storable)
    {
      return;
    }
    while (count > 0)
    {
      // The part of the current row in this piece.
      const std::size_t piece = std::min(count, m_RowLength - m_X);
      std::size_t i = 0;
      while (i < piece)
      {
        i += m_InRun ? FindOther(values + i, piece - i, m_Wanted.value) : FindValue(values + i, piece - i, m_Wanted.value);
        if (i < piece)
        {
          if (m_InRun)
          {
            m_Runs.push_back({ m_Row, m_Begin, m_X + i });
          }
          else
          {
            m_Begin = m_X + i;
          }
          m_InRun = !m_InRun;
        }
      }
      values += piece;
      count -= piece;
      m_X += piece;
      if (m_X == m_RowLength)
      {
        if (m_InRun)
        {
          m_Runs.push_back({ m_Row, m_Begin, m_RowLength });
          m_InRun = false;
        }
        m_X = 0;
        ++m_Row;
      }
    }
  }

private:
  const StoredValue<TStored> & m_Wanted;
  std::vector<ValueRun> & m_Runs;
  std::size_t m_RowLength = 1;
  std::size_t m_Left = 0;
  std::size_t m_Row = 0;
  std::size_t m_X = 0;
  bool m_InRun = false;
  std::size_t m_Begin = 0;
};

} // namespace

bool ReadValueRuns(const std::string & fileName, ImageGridNeed need, double value, ValueRuns & runs, std::string & reason)
{
  const itk::ImageIOBase::Pointer io = OpenImageFile(fileName, need, reason);
  if (!io)
  {
    return false;
  }
  ValueRuns read;
  read.grid = itk::ImageBase<3>::New();
  const bool complete = VisitStoredType(*io, [&](auto type) {
    using TStored = decltype(type);
    const StoredValue<TStored> wanted(value);
    RunFinder<TStored> finder(wanted, read.runs);
    ValueSurvey<TStored> survey;
    std::size_t left = 0;
    const auto start = [&](const itk::ImageBase<3> & information) {
      read.grid->CopyInformation(&information);
      read.grid->SetLargestPossibleRegion(information.GetLargestPossibleRegion());
      left = information.GetLargestPossibleRegion().GetNumberOfPixels();
      finder.Start(information.GetLargestPossibleRegion().GetSize(0), left);
    };
    const auto take = [&](const TStored * values, std::size_t count) {
      survey.Take(values, std::min(count, left));
      left -= std::min(count, left);
      finder.Take(values, count);
    };
    if (!ReadStoredValues<TStored>(io, fileName, start, take, reason))
    {
      return false;
    }
    read.lowest = survey.Lowest();
    read.highest = survey.Highest();
    reason = survey.FractionProblem();
    return reason.empty();
  });
  if (complete)
  {
    runs = std::move(read);
  }
  return complete;
}

} // namespace tolv
