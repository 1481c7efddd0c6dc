// What the elements of a DICOM file promise: elements that lie within the file, an image
// description whose numbers agree, and pixel data of the length they announce.
#include "tarvicHeaderPromise.h"

#include "tarvicDecimalText.h"
#include "tarvicDicomElements.h"

#include <cstdio>

namespace tarvic::testing
{
namespace
{

void Damage(HeaderPromise & promise, const std::string & damage)
{
  if (promise.damage.empty())
  {
    promise.damage = damage;
  }
}

std::string Tag(std::uint16_t group, std::uint16_t element)
{
  char text[16];
  std::snprintf(text, sizeof(text), "(%04X,%04X)", group, element);
  return text;
}

/** The values of a multi-valued text element ("0.5\0.75"), each without its padding. */
std::vector<std::string> Values(const std::string & text)
{
  std::vector<std::string> values;
  std::size_t begin = 0;
  while (true)
  {
    const std::size_t end = text.find('\\', begin);
    std::string value = text.substr(begin, end == std::string::npos ? end : end - begin);
    const std::size_t first = value.find_first_not_of(' ');
    const std::size_t last = value.find_last_not_of(' ');
    values.push_back(first == std::string::npos ? std::string() : value.substr(first, last - first + 1));
    if (end == std::string::npos)
    {
      return values;
    }
    begin = end + 1;
  }
}

} // namespace

HeaderPromise ReadDicomPromise(const std::string & bytes)
{
  HeaderPromise promise;
  const DicomElements walk = WalkDicomElements(bytes);
  // An element that runs past the end of the file leaves what follows it unread; an element of no
  // valid VR, or a stray delimiter, only ends what the harness can read of the file.
  if (walk.problem.find("the file ends") != std::string::npos || walk.problem.find("runs past") != std::string::npos)
  {
    Damage(promise, walk.problem);
  }
  if (!walk.problem.empty())
  {
    return promise; // what it holds beyond is unknown
  }
  // The numbers written as text that place and scale the image.
  const struct
  {
    std::uint16_t group;
    std::uint16_t element;
    bool whole;
  } numbers[] = { { 0x0018, 0x0050, false }, { 0x0020, 0x0032, false }, { 0x0020, 0x0037, false }, { 0x0028, 0x0030, false },
                  { 0x0028, 0x1052, false }, { 0x0028, 0x1053, false }, { 0x0028, 0x0008, true } };
  for (const auto & number : numbers)
  {
    const DicomElement * element = walk.Find(number.group, number.element);
    if (element == nullptr)
    {
      continue;
    }
    for (const std::string & value : Values(DicomText(bytes, element)))
    {
      double real = 0;
      std::int64_t whole = 0;
      if (number.whole ? !ReadWholeNumber(value, whole) : !ReadDecimal(value, real))
      {
        Damage(promise, "its element " + Tag(number.group, number.element) + " holds \"" + value.substr(0, 40) +
                          "\", not a finite decimal number");
      }
    }
  }
  // Pixel Spacing: the distance between rows, then between columns.
  const DicomElement * spacing = walk.Find(0x0028, 0x0030);
  if (spacing != nullptr)
  {
    const std::vector<std::string> values = Values(DicomText(bytes, spacing));
    double between[2] = { 0, 0 };
    if (values.size() == 2 && ReadDecimal(values[0], between[0]) && ReadDecimal(values[1], between[1]))
    {
      promise.spacings = { between[1], between[0] };
    }
  }
  const long rows = DicomUnsignedShort(bytes, walk.Find(0x0028, 0x0010));
  const long columns = DicomUnsignedShort(bytes, walk.Find(0x0028, 0x0011));
  const long allocated = DicomUnsignedShort(bytes, walk.Find(0x0028, 0x0100));
  // A missing Bits Stored is read as Bits Allocated, and a missing High Bit as one less than Bits
  // Stored, as the readers load such a slice (the pixels as they were).
  const DicomElement * storedElement = walk.Find(0x0028, 0x0101);
  const long stored = storedElement != nullptr ? DicomUnsignedShort(bytes, storedElement) : allocated;
  const DicomElement * highBitElement = walk.Find(0x0028, 0x0102);
  const long highBit = highBitElement != nullptr ? DicomUnsignedShort(bytes, highBitElement) : stored - 1;
  const DicomElement * samplesElement = walk.Find(0x0028, 0x0002);
  const long samples = samplesElement != nullptr ? DicomUnsignedShort(bytes, samplesElement) : 1;
  std::int64_t frames = 1;
  const DicomElement * framesElement = walk.Find(0x0028, 0x0008);
  if (framesElement != nullptr && (!ReadWholeNumber(Values(DicomText(bytes, framesElement))[0], frames) || frames < 1))
  {
    Damage(promise, "its Number of Frames is not a count");
    return promise;
  }
  if (rows < 1 || columns < 1)
  {
    Damage(promise, "its Rows or Columns are missing or 0");
    return promise;
  }
  const auto value = [](long number) { return number < 0 ? std::string("missing") : std::to_string(number); };
  if (allocated != 1 && allocated != 8 && allocated != 16 && allocated != 32 && allocated != 64)
  {
    Damage(promise, "its Bits Allocated is " + value(allocated));
  }
  if (stored < 1 || stored > allocated || highBit != stored - 1)
  {
    Damage(promise, "its Bits Stored (" + value(stored) + ") and High Bit (" + value(highBit) +
                      ") do not agree with its Bits Allocated (" + value(allocated) + ")");
  }
  if (samples != 1 && samples != 3)
  {
    Damage(promise, "its Samples per Pixel is " + value(samples));
  }
  const DicomElement * pixels = walk.Find(0x7FE0, 0x0010);
  if (pixels == nullptr)
  {
    Damage(promise, "it has no pixel data");
  }
  else if (pixels->length != 0xFFFFFFFFu && promise.damage.empty())
  {
    // Native pixel data: at least what the image description announces.
    const unsigned __int128 bits = static_cast<unsigned __int128>(rows) * static_cast<std::uint64_t>(columns) *
                                   static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(samples) *
                                   static_cast<std::uint64_t>(allocated);
    const unsigned __int128 wanted = (bits + 7) / 8;
    if (pixels->length < wanted)
    {
      Damage(promise, "its pixel data holds " + std::to_string(pixels->length) +
                        " bytes, not what Rows, Columns, frames, samples and Bits Allocated announce");
    }
  }
  promise.sizes = { static_cast<std::uint64_t>(columns), static_cast<std::uint64_t>(rows),
                    static_cast<std::uint64_t>(frames) };
  while (!promise.sizes.empty() && promise.sizes.back() == 1)
  {
    promise.sizes.pop_back();
  }
  return promise;
}

} // namespace tarvic::testing
