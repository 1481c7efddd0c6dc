/*
 * Makes a damaged copy of a seed file and says in words what was done to it. Mutate damages the
 * file as it stands or, for a compressed format, now and then lets MutateInside unpack the stream,
 * damage what is in it and pack it again. Both go through FileMutator::Damage, which draws a kind
 * of damage by weight and calls its helper. A helper that finds nothing to work on returns an
 * empty string with the bytes unchanged, and another one takes over, in the end Flip. The choices
 * are drawn from the MutationRandom passed in, so adding or reordering draws changes the mutants
 * that follow.
 */
#include "tarvicFileMutator.h"

#include "tarvicCompressedBytes.h"
#include "tarvicDicomElements.h"
#include "tarvicFileFields.h"
#include "tarvicStructureDamage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace tarvic::testing
{
namespace
{

/** Numbers a damaged text header holds in place of its own. */
const char * const ExtremeNumbers[] = { "0",          "-1",         "2147483647",  "2147483648",
                                        "4294967296", "4294967297", "-2147483649", "18446744073709551617",
                                        "nan",        "inf",        "-inf",        "1e308",
                                        "-1e308",     "1e155",      "1e20",        "0x10",
                                        "1e-320",     "-5" };

// A new kind needs a row in Weights, to be drawn at all, and a case in FileMutator::Damage, to
// have an effect of its own.
enum class Damage
{
  Flip,
  Insert,
  Delete,
  Repeat,
  Truncate,
  Number,
  Field,
  LongValue,
  Structure
};

/** How often each damage is chosen, in a hundred: all of them, and where only bytes can be damaged. */
struct Weight
{
  Damage damage;
  unsigned all;
  unsigned bytesOnly;
};
// Both columns add up to 100, the range ChooseDamage draws from, and must go on doing so: with
// less the rest would fall to Flip, with more the last rows would lose their share. The kinds that
// need to know the layout have 0 in the second column.
const Weight Weights[] = { { Damage::Flip, 14, 30 },  { Damage::Insert, 7, 20 },    { Damage::Delete, 7, 20 },
                           { Damage::Repeat, 6, 10 }, { Damage::Truncate, 12, 20 }, { Damage::Number, 16, 0 },
                           { Damage::Field, 9, 0 },   { Damage::LongValue, 5, 0 },  { Damage::Structure, 24, 0 } };

// Walks down the table and takes each share off the pick until it falls inside one. With all
// damages allowed, a pick of 20 is not below 14, becomes 6, and is below Insert's 7.
Damage ChooseDamage(MutationRandom & random, bool bytesOnly)
{
  std::uint64_t pick = random.Below(100);
  for (const Weight & weight : Weights)
  {
    const unsigned share = bytesOnly ? weight.bytesOnly : weight.all;
    if (pick < share)
    {
      return weight.damage;
    }
    pick -= share;
  }
  // Reached only if a column adds up to less than 100.
  return Damage::Flip;
}

/** A byte offset: half the time in the header (where it has one), otherwise anywhere. */
std::size_t Offset(std::size_t size, std::size_t headerEnd, MutationRandom & random)
{
  // `size` must be at least 1. A header as long as the file needs no preference, and a `headerEnd`
  // of 0 turns it off.
  if (headerEnd > 0 && headerEnd < size && random.Chance(50))
  {
    return random.Below(headerEnd);
  }
  return random.Below(size);
}

/** Mostly one, sometimes up to 16. */
std::size_t SmallCount(MutationRandom & random)
{
  return random.Chance(50) ? 1 : random.Between(2, 16);
}

std::string Flip(std::string & bytes, std::size_t headerEnd, MutationRandom & random)
{
  // Two of the flips may hit the same bit and cancel out; Mutate checks for a copy that came out
  // unchanged.
  const std::size_t flips = random.Chance(60) ? 1 : random.Between(2, 4);
  std::string what;
  for (std::size_t k = 0; k < flips; ++k)
  {
    const std::size_t at = Offset(bytes.size(), headerEnd, random);
    const unsigned bit = static_cast<unsigned>(random.Below(8));
    bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
    what += (k ? ", " : "flip bit ") + std::to_string(bit) + " of byte " + std::to_string(at);
  }
  return what;
}

std::string Insert(std::string & bytes, std::size_t headerEnd, MutationRandom & random)
{
  // One more than the size, so that bytes can also be added at the very end. This also lets Insert
  // work on an empty file, where the only place is 0.
  const std::size_t at = Offset(bytes.size() + 1, headerEnd, random);
  const std::size_t count = SmallCount(random);
  std::string inserted;
  for (std::size_t k = 0; k < count; ++k)
  {
    inserted += static_cast<char>(random.Below(256));
  }
  bytes.insert(at, inserted);
  return "insert " + std::to_string(count) + " random bytes at byte " + std::to_string(at);
}

std::string Delete(std::string & bytes, std::size_t headerEnd, MutationRandom & random)
{
  const std::size_t at = Offset(bytes.size(), headerEnd, random);
  // Capped at what is left behind `at`, which is at least one byte, so something is always
  // deleted.
  const std::size_t count = std::min(SmallCount(random), bytes.size() - at);
  bytes.erase(at, count);
  return "delete " + std::to_string(count) + " bytes at byte " + std::to_string(at);
}

std::string Repeat(std::string & bytes, std::size_t headerEnd, MutationRandom & random)
{
  const std::size_t at = Offset(bytes.size(), headerEnd, random);
  const std::size_t count = std::min<std::size_t>(random.Chance(50) ? 1 : random.Between(2, 64), bytes.size() - at);
  // The copy goes right behind the original: repeating the "b" of "abc" gives "abbc".
  bytes.insert(at + count, bytes.substr(at, count));
  return "repeat the " + std::to_string(count) + " bytes at byte " + std::to_string(at);
}

std::string Truncate(std::string & bytes, std::size_t headerEnd, MutationRandom & random)
{
  const std::size_t size = bytes.size();
  const std::uint64_t where = random.Below(100);
  std::size_t at = 0;
  // 35 of 100 cuts fall in the header, 30 anywhere and 35 in the last 16 bytes, where just the end
  // of the data goes missing. Without a header the first share goes to the cuts anywhere. `at` is
  // always below the size, so at least one byte is lost, and a cut at 0 leaves an empty file.
  if (where < 35 && headerEnd > 0)
  {
    at = random.Below(std::min(headerEnd, size));
  }
  else if (where < 65)
  {
    at = random.Below(size);
  }
  else
  {
    at = size - random.Between(1, std::min<std::size_t>(16, size));
  }
  bytes.resize(at);
  return "cut at byte " + std::to_string(at) + " of " + std::to_string(size);
}

/** The number that replaces `old`: an extreme one, or one more or less than it. */
std::string ReplacementNumber(const std::string & old, MutationRandom & random)
{
  // Only digits and signs count as whole, so "0.5" always gets an extreme number. "512" becomes
  // "513", "511" or "1512" three times in ten. The result can be equal to `old`, as when "0" is
  // drawn for a "0".
  const bool whole = old.find_first_not_of("-+0123456789") == std::string::npos;
  if (whole && random.Chance(30))
  {
    const long long value = std::strtoll(old.c_str(), nullptr, 10);
    const long long changes[] = { 1, -1, 1000 };
    return std::to_string(value + changes[random.Below(3)]);
  }
  return ExtremeNumbers[random.Below(sizeof(ExtremeNumbers) / sizeof(ExtremeNumbers[0]))];
}

/** Picks a number: half the time one of the header or of a keyword line, where there are some. */
const TextNumber * PickNumber(const std::vector<TextNumber> & numbers, MutationRandom & random)
{
  if (numbers.empty())
  {
    return nullptr;
  }
  // These pointers, like the one returned, lead into the caller's vector, which must outlive them.
  std::vector<const TextNumber *> keys;
  for (const TextNumber & number : numbers)
  {
    if (number.key)
    {
      keys.push_back(&number);
    }
  }
  if (!keys.empty() && random.Chance(50))
  {
    return keys[random.Below(keys.size())];
  }
  // This draw takes in the key numbers as well, so they come up more than half the time.
  return &numbers[random.Below(numbers.size())];
}

std::string TextNumberDamage(std::string & bytes, std::size_t headerEnd, MutationRandom & random)
{
  const std::vector<TextNumber> numbers = FindTextNumbers(bytes, headerEnd);
  const TextNumber * number = PickNumber(numbers, random);
  if (number == nullptr)
  {
    return std::string();
  }
  // Copied before the replacement, because the description still needs it. The new text may be
  // longer or shorter, which moves all that follows in the file.
  const std::string old = bytes.substr(number->at, number->length);
  const std::string replacement = ReplacementNumber(old, random);
  bytes.replace(number->at, number->length, replacement);
  return "number \"" + old + "\" at byte " + std::to_string(number->at) + " set to " + replacement;
}

/** A run of 1,000 to 5,000 characters: digits, letters, or a decimal number of that many digits. */
std::string LongText(MutationRandom & random, std::string & kind)
{
  const std::size_t length = random.Between(1000, 5000);
  switch (random.Below(3))
  {
    case 0:
      kind = "digits";
      // A thousand ones or more are beyond the range of a double, let alone an integer.
      return std::string(length, '1');
    case 1:
      kind = "letters";
      return std::string(length, 'A');
    default:
      kind = "a decimal number";
      // "0." and the final "1" take 3 of the characters: a length of 1000 has 997 zeros. The
      // number is then 1e-998, smaller than a double can hold.
      return "0." + std::string(length - 3, '0') + "1";
  }
}

std::string LongValueDamage(std::string & bytes, std::size_t headerEnd, MutationRandom & random)
{
  const std::vector<TextNumber> values = FindHeaderValues(bytes, headerEnd);
  if (values.empty())
  {
    return std::string();
  }
  // Any word can be hit here, not only numbers, so type names and keywords after the first word
  // get long too.
  const TextNumber & value = values[random.Below(values.size())];
  std::string kind;
  const std::string text = LongText(random, kind);
  // Only the description is cut to 40 characters; the value is replaced whole.
  const std::string old = bytes.substr(value.at, std::min<std::size_t>(value.length, 40));
  bytes.replace(value.at, value.length, text);
  return "value \"" + old + "\" at byte " + std::to_string(value.at) + " replaced by " + std::to_string(text.size()) +
         " characters (" + kind + ")";
}

// Turns stored bits into the number they stand for, so that the description can give the old and
// the new value alike. Real bits are copied with memcpy into a float or double of the field's
// width, as a cast would convert their integer value instead.
std::string FieldValueText(const FieldBlock & block, std::uint64_t raw)
{
  if (block.kind == FieldKind::Real)
  {
    double value = 0;
    if (block.width == 4)
    {
      const auto bits = static_cast<std::uint32_t>(raw);
      float f = 0;
      std::memcpy(&f, &bits, 4);
      value = f;
    }
    else
    {
      std::memcpy(&value, &raw, 8);
    }
    char text[64];
    // Nine digits are enough to tell any two floats apart.
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
  }
  // The top bit of the field marks a negative number, and 2 to the power of its bits is taken off:
  // FFFF in 2 bytes is 65535 - 65536 = -1. Fields of 8 bytes are left to the cast below, as a
  // shift by 64 is undefined.
  if (block.kind == FieldKind::Signed && block.width < 8 && (raw >> (8 * block.width - 1)) & 1)
  {
    return std::to_string(static_cast<long long>(raw) - (1ll << (8 * block.width)));
  }
  return block.kind == FieldKind::Signed ? std::to_string(static_cast<long long>(raw)) : std::to_string(raw);
}

/** A damaging value for a field, as its stored bits. */
std::uint64_t FieldDamage(const FieldBlock & block, std::uint64_t old, MutationRandom & random)
{
  const unsigned bits = 8 * block.width;
  // All bits of the field set: FFFF for 2 bytes. The 64-bit case stands apart because a shift by
  // the full width is undefined.
  const std::uint64_t all = bits == 64 ? ~0ull : (1ull << bits) - 1;
  if (block.kind == FieldKind::Real)
  {
    const double reals[] = { std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             1e308,
                             -1e308,
                             1e155,
                             1e38,
                             1e20,
                             0.0,
                             -1.0,
                             2147483648.0,
                             4294967296.0,
                             1e-320 };
    const double value = reals[random.Below(sizeof(reals) / sizeof(reals[0]))];
    if (block.width == 4)
    {
      const auto f = static_cast<float>(value);
      std::uint32_t stored = 0;
      std::memcpy(&stored, &f, 4);
      return stored;
    }
    std::uint64_t stored = 0;
    std::memcpy(&stored, &value, 8);
    return stored;
  }
  // The mask `all` keeps each value within the field and makes the sums wrap as the field itself
  // would: 0 less 1 gives the largest value. A 16-bit 512 can become 513, 511, 1512 or 1024, and
  // -5 is stored there as FFFB.
  const std::uint64_t integers[] = { 0,
                                     all,                 // -1, or the largest unsigned value
                                     all >> 1,            // the largest signed value: 2^31 - 1 for 32 bits
                                     (all >> 1) + 1,      // 2^31 for 32 bits
                                     4294967296ull & all, // 2^32 where it fits
                                     4294967297ull & all, // 2^32 + 1, read as 1 where it does not
                                     12,                  // Bits Allocated 12 on 16-bit data
                                     (old + 1) & all,
                                     (old - 1) & all,
                                     (old + 1000) & all,
                                     (old * 2) & all,
                                     static_cast<std::uint64_t>(-5ll) & all };
  return integers[random.Below(sizeof(integers) / sizeof(integers[0]))];
}

std::string BinaryFieldDamage(std::string & bytes, FileLayout layout, MutationRandom & random)
{
  const std::vector<FieldBlock> blocks = FindFieldBlocks(bytes, layout);
  if (blocks.empty())
  {
    return std::string();
  }
  // The first block is the one that sizes the rest in several layouts (the triangle count): a
  // third of the time it is chosen outright.
  const FieldBlock & block = random.Chance(33) ? blocks.front() : blocks[random.Below(blocks.size())];
  // Each block found has at least one field, so there is always an index to draw.
  const std::size_t index = random.Below(block.count);
  // Read before it is overwritten: some of the new values are made from the old one, and the
  // description names both.
  const std::uint64_t old = ReadField(bytes, block, index);
  const std::uint64_t value = FieldDamage(block, old, random);
  WriteField(bytes, block, index, value);
  // The index is given only where a block has several fields, so it reads "dim[1]" but "datatype".
  const std::string name = block.count > 1 ? block.name + "[" + std::to_string(index) + "]" : block.name;
  return "field " + name + " (" + std::to_string(8 * block.width) + "-bit at byte " +
         std::to_string(block.at + index * block.width) + ") set to " + FieldValueText(block, value) + " (was " +
         FieldValueText(block, old) + ")";
}

/** The VR of a text element that names none (implicit VR): those of the elements that place, scale
 *  and name an image, by their tags; empty for others. */
std::string ImplicitTextVr(const DicomElement & element)
{
  const struct
  {
    std::uint16_t group;
    std::uint16_t element;
    const char * vr;
  } known[] = { { 0x0008, 0x0060, "CS" }, { 0x0008, 0x103E, "LO" }, { 0x0010, 0x0010, "PN" }, { 0x0010, 0x0020, "LO" },
                { 0x0018, 0x0050, "DS" }, { 0x0020, 0x000D, "UI" }, { 0x0020, 0x000E, "UI" }, { 0x0020, 0x0013, "IS" },
                { 0x0020, 0x0032, "DS" }, { 0x0020, 0x0037, "DS" }, { 0x0028, 0x0004, "CS" }, { 0x0028, 0x0008, "IS" },
                { 0x0028, 0x0030, "DS" }, { 0x0028, 0x1050, "DS" }, { 0x0028, 0x1051, "DS" }, { 0x0028, 0x1052, "DS" },
                { 0x0028, 0x1053, "DS" } };
  // A tag missing from the table gives an empty VR, and DicomTextDamage then leaves that element
  // alone.
  for (const auto & k : known)
  {
    if (element.group == k.group && element.element == k.element)
    {
      return k.vr;
    }
  }
  return std::string();
}

/** Replaces the value of a DICOM text element (a number, or any text made long) and its length. */
std::string DicomTextDamage(std::string & bytes, bool number, MutationRandom & random)
{
  const DicomElements walk = WalkDicomElements(bytes);
  std::vector<const DicomElement *> candidates;
  for (const DicomElement & element : walk.elements)
  {
    // Group FFFE holds the marks of items and sequences, which have no VR in any file, so none is
    // looked up for them.
    const std::string vr = element.vr.empty() && element.group != 0xFFFE ? ImplicitTextVr(element) : element.vr;
    const bool numeric = vr == "IS" || vr == "DS";
    const bool text = numeric || vr == "LO" || vr == "SH" || vr == "CS" || vr == "UI" || vr == "PN" || vr == "DA" ||
                      vr == "TM";
    // Undefined lengths and values that run past the file's end are left out, as the whole value
    // is replaced below.
    if (element.length != 0xFFFFFFFFu && element.valueAt + element.length <= bytes.size() && (number ? numeric : text))
    {
      candidates.push_back(&element);
    }
  }
  if (candidates.empty())
  {
    return std::string();
  }
  const DicomElement & element = *candidates[random.Below(candidates.size())];
  const std::string old = DicomText(bytes, &element);
  std::string kind;
  std::string value;
  if (number)
  {
    // Damage one of the values of a multi-valued number ("0.5\0.75"), or the one value.
    const std::size_t begin = old.rfind('\\') == std::string::npos || random.Chance(50) ? 0 : old.rfind('\\') + 1;
    // With a single value find gives npos, which min brings down to the end of the text.
    const std::size_t end = begin == 0 ? std::min(old.find('\\'), old.size()) : old.size();
    value = old.substr(0, begin) + ReplacementNumber(old.substr(begin, end - begin), random) + old.substr(end);
  }
  else
  {
    value = LongText(random, kind);
  }
  // DICOM wants values of even length, so the damage stays in the content and the element can
  // still be walked over.
  if (value.size() % 2 != 0)
  {
    value += ' ';
  }
  bytes.replace(element.valueAt, element.length, value);
  // The length field lies before the value, so its place still holds after the replacement. It is
  // written lowest byte first, and LongText's 5,000 characters fit even a 2-byte field.
  for (unsigned k = 0; k < element.lengthWidth; ++k)
  {
    bytes[element.lengthAt + k] = static_cast<char>((value.size() >> (8 * k)) & 0xFF);
  }
  char tag[16];
  std::snprintf(tag, sizeof(tag), "(%04X,%04X)", element.group, element.element);
  if (number)
  {
    return "element " + std::string(tag) + " \"" + old + "\" set to \"" + value + "\" (its length with it)";
  }
  return "element " + std::string(tag) + " \"" + old.substr(0, 40) + "\" replaced by " + std::to_string(value.size()) +
         " characters of " + kind + " (its length with it)";
}

} // namespace

FileMutator::FileMutator(const DamagedFileFormat & format)
  : m_Format(format)
{
}

std::size_t FileMutator::HeaderEnd(const std::string & bytes) const
{
  return FindHeaderEnd(bytes, m_Format.layout);
}

std::string FileMutator::Damage(std::string & bytes, FileLayout layout, bool bytesOnly, MutationRandom & random) const
{
  // The other damages need a byte to start from, so an empty file can only have bytes inserted.
  if (bytes.empty())
  {
    return Insert(bytes, 0, random);
  }
  // With `bytesOnly` the bytes are not in the given layout, such as a packed stream, so no header
  // is looked for.
  const std::size_t headerEnd = bytesOnly ? 0 : FindHeaderEnd(bytes, layout);
  std::string what;
  // Before "::" only types and namespaces are looked up, so `Damage::Flip` names the enum although
  // this function is called Damage as well.
  switch (ChooseDamage(random, bytesOnly))
  {
    case Damage::Flip:
      return Flip(bytes, headerEnd, random);
    case Damage::Insert:
      return Insert(bytes, headerEnd, random);
    case Damage::Delete:
      return Delete(bytes, headerEnd, random);
    case Damage::Repeat:
      return Repeat(bytes, headerEnd, random);
    case Damage::Truncate:
      return Truncate(bytes, headerEnd, random);
    case Damage::Number:
      // DICOM text needs its own way, because the length in front of a value has to change with
      // it. Where no number is found, a binary field is tried in its place; the Field case below
      // does it the other way round.
      what = layout == FileLayout::Dicom ? DicomTextDamage(bytes, true, random) : TextNumberDamage(bytes, headerEnd, random);
      if (what.empty())
      {
        what = BinaryFieldDamage(bytes, layout, random);
      }
      break;
    case Damage::Field:
      what = BinaryFieldDamage(bytes, layout, random);
      if (what.empty())
      {
        what = TextNumberDamage(bytes, headerEnd, random);
      }
      break;
    case Damage::LongValue:
      what = layout == FileLayout::Dicom ? DicomTextDamage(bytes, false, random) : LongValueDamage(bytes, headerEnd, random);
      break;
    case Damage::Structure:
      // A file without a structure that can be damaged gets a changed number instead.
      what = StructureDamage(bytes, layout, random);
      if (what.empty())
      {
        what = TextNumberDamage(bytes, headerEnd, random);
      }
      break;
  }
  // The last resort, so the description is never empty.
  return what.empty() ? Flip(bytes, headerEnd, random) : what;
}

Mutant FileMutator::Mutate(const std::string & seed, MutationRandom & random) const
{
  // Where nothing is compressed the second condition is not evaluated and no draw is made.
  if (m_Format.compression != FileCompression::None &&
      random.Chance(m_Format.compression == FileCompression::WholeFileGzip ? 50 : 40))
  {
    Mutant inside = MutateInside(seed, random);
    // An empty description means that the stream could not be unpacked. In that case, and when the
    // copy came out equal to the seed, the damage is done from the outside instead.
    if (!inside.mutation.empty() && inside.bytes != seed)
    {
      return inside;
    }
  }
  Mutant mutant;
  mutant.bytes = seed;
  // The header of a .nii.gz file lies inside its stream: outside, only its bytes can be damaged.
  mutant.mutation = Damage(mutant.bytes, m_Format.layout, m_Format.compression == FileCompression::WholeFileGzip, random);
  // Sees to it that a mutant always differs from its seed. The added flips go on in the same
  // description, so it tells all that was done.
  while (mutant.bytes == seed)
  {
    // A number set to what it was, a bit flipped twice: damage once more.
    mutant.mutation += "; then " + Flip(mutant.bytes, 0, random);
  }
  return mutant;
}

Mutant FileMutator::MutateInside(const std::string & seed, MutationRandom & random) const
{
  const bool whole = m_Format.compression == FileCompression::WholeFileGzip;
  // A .nii.gz is one stream from its first byte. In the other formats a plain header comes first
  // and the stream starts where it ends.
  const std::size_t start = whole ? 0 : FindHeaderEnd(seed, m_Format.layout);
  const StreamWrapping wrapping = m_Format.compression == FileCompression::ZlibAfterHeader ? StreamWrapping::Zlib
                                                                                           : StreamWrapping::Gzip;
  InflatedBytes plain = InflateBytes(seed, start, wrapping, std::size_t(1) << 28);
  // The empty mutant tells Mutate to fall back.
  if (!plain.whole)
  {
    return Mutant();
  }
  Mutant mutant;
  // Inside a .nii.gz lies the whole NIfTI file, header and all; inside the others, voxels alone.
  const std::string what = Damage(plain.bytes, m_Format.layout, !whole, random);
  // Packed again after the damage, so the stream's checksum fits the new content and a reader gets
  // as far as the damaged bytes instead of stopping at the decompression.
  const std::string compressed = DeflateBytes(plain.bytes, wrapping);
  std::string header = seed.substr(0, start);
  std::string also;
  // Found only in a header that writes the key with one blank on each side of the equals sign;
  // other headers are kept as they are.
  const std::size_t sizeKey = header.find("CompressedDataSize = ");
  if (sizeKey != std::string::npos)
  {
    // The stream's length in the MetaImage header follows the stream, so that the damage stays inside it.
    const std::size_t begin = sizeKey + std::strlen("CompressedDataSize = ");
    // Stops before a carriage return as well, so the line keeps its own kind of ending.
    const std::size_t end = header.find_first_of("\r\n", begin);
    header.replace(begin, end - begin, std::to_string(compressed.size()));
    also = "; CompressedDataSize follows the new stream (" + std::to_string(compressed.size()) + ")";
  }
  // What came behind the old stream in the seed is put behind the new one.
  mutant.bytes = header + compressed + seed.substr(start + plain.used);
  mutant.mutation = std::string(whole ? "inside the gzip stream: " : "inside the compressed voxel data: ") + what + also;
  return mutant;
}

} // namespace tarvic::testing
