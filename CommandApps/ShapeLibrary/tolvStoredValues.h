#ifndef tolvStoredValues_h
#define tolvStoredValues_h

// Reading an image's values as its file stores them, for the readers of tolvImageFiles.h and
// tolvValueRuns.h (and nothing else: it brings in ITK's image reader).
#include "tolvImageFiles.h"
#include "tolvNumberText.h"
#include "tolvOneLine.h"

#include "tarvicImageFileCheck.h"

// The reader is given the image IO that OpenImageFile found; ITK's registration of every format
// it was built with, which including the reader would add to every program that reads images, is
// left out (tarvicImageFormats.h).
#undef ITK_IO_FACTORY_REGISTER_MANAGER
#include <itkImageFileReader.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

namespace tolv
{

/** A value as a stored type holds it; not `storable` when that type cannot hold it exactly (1.5 as
 *  an integer, 65537 in 16 bits): no voxel holds it then. */
template <typename TStored>
struct StoredValue
{
  explicit StoredValue(double wanted)
    : storable(wanted >= static_cast<double>(std::numeric_limits<TStored>::lowest()) &&
               wanted <= static_cast<double>(std::numeric_limits<TStored>::max()) &&
               static_cast<double>(static_cast<TStored>(wanted)) == wanted)
    , value(storable ? static_cast<TStored>(wanted) : TStored())
  {
  }

  bool storable;
  TStored value;
};

/** What a reading learns of all the values of an image on their way, in the same pass: the lowest
 *  and the highest, and the first that is no whole number (a fraction, NaN or an infinity), which
 *  no mask or label image holds: read as masks, 0.5 would silently be background. */
template <typename TStored>
class ValueSurvey
{
public:
  void Take(const TStored * values, std::size_t count)
  {
    if (count == 0)
    {
      return;
    }
    TStored lowest = m_Count ? m_Lowest : values[0];
    TStored highest = m_Count ? m_Highest : values[0];
    for (std::size_t i = 0; i < count; ++i)
    {
      lowest = std::min(lowest, values[i]);
      highest = std::max(highest, values[i]);
    }
    m_Lowest = lowest;
    m_Highest = highest;
    if constexpr (std::is_floating_point_v<TStored>)
    {
      for (std::size_t i = 0; i < count && m_AllWhole; ++i)
      {
        if (!(std::isfinite(values[i]) && values[i] == std::floor(values[i])))
        {
          m_AllWhole = false;
          m_Fraction = static_cast<double>(values[i]);
        }
      }
    }
    m_Count += count;
  }

  /** The lowest and highest value taken (0 before any). */
  double Lowest() const { return static_cast<double>(m_Lowest); }
  double Highest() const { return static_cast<double>(m_Highest); }

  /** Why the values cannot be a mask's or labels, as the end of an error line; empty when every
   *  value is a whole number. */
  std::string FractionProblem() const
  {
    return m_AllWhole ? std::string()
                      : "it holds the value " + NumberText(m_Fraction) +
                          ", which is no whole number: a mask or label image holds whole numbers only";
  }

private:
  TStored m_Lowest = TStored();
  TStored m_Highest = TStored();
  std::size_t m_Count = 0;
  bool m_AllWhole = true;
  double m_Fraction = 0.0;
};

/** Returns `visit(TStored())` for the type in which `io`'s file stores its values. */
template <typename TVisit>
auto VisitStoredType(const itk::ImageIOBase & io, TVisit && visit)
{
  using Component = itk::IOComponentEnum;
  switch (io.GetComponentType())
  {
    case Component::UCHAR:
      return visit((unsigned char)0);
    case Component::CHAR:
      return visit((signed char)0);
    case Component::USHORT:
      return visit((unsigned short)0);
    case Component::SHORT:
      return visit((short)0);
    case Component::UINT:
      return visit((unsigned int)0);
    case Component::INT:
      return visit((int)0);
    case Component::ULONG:
    case Component::ULONGLONG:
      return visit((unsigned long long)0);
    case Component::LONG:
    case Component::LONGLONG:
      return visit((long long)0);
    case Component::FLOAT:
      return visit(0.0f);
    default:
      return visit(0.0);
  }
}

/** Reads the information of the file that `io` has opened as a 3-D image and gives it to
 *  `start(const itk::ImageBase<3> &)`, then hands the values as the file stores them (TStored) to
 *  `take(const TStored * values, std::size_t count)`, in file order and in batches: straight from
 *  the file where tarvic::ReadVoxelData reads it, so that the file's data is never held whole;
 *  otherwise through ITK's reader, whose image of the stored type goes to `take` at once. Returns
 *  false with `reason` when the file cannot be read whole (ReadImageVoxels). */
template <typename TStored, typename TStart, typename TTake>
bool ReadStoredValues(itk::ImageIOBase * io, const std::string & fileName, TStart start, TTake take, std::string & reason)
{
  using StoredImageType = itk::Image<TStored, 3>;
  auto reader = itk::ImageFileReader<StoredImageType>::New();
  reader->SetImageIO(io);
  reader->SetFileName(fileName);
  try
  {
    reader->UpdateOutputInformation();
    start(static_cast<const itk::ImageBase<3> &>(*reader->GetOutput()));
  }
  catch (const itk::ExceptionObject & e)
  {
    reason = OneLine(e.GetDescription());
    return false;
  }
  const std::size_t voxels = reader->GetOutput()->GetLargestPossibleRegion().GetNumberOfPixels();
  if (static_cast<std::size_t>(io->GetImageSizeInPixels()) == voxels &&
      tarvic::ReadVoxelData(
        *io, [&take](const void * values, std::size_t count) { take(static_cast<const TStored *>(values), count); }, reason))
  {
    return reason.empty();
  }
  if (!ReadImageVoxels(
        *io, [&reader] { reader->Update(); }, reason))
  {
    return false;
  }
  take(reader->GetOutput()->GetBufferPointer(), reader->GetOutput()->GetBufferedRegion().GetNumberOfPixels());
  return true;
}

} // namespace tolv

#endif
