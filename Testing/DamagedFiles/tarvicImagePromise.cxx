// What the header of a NIfTI, NRRD or MetaImage file promises.
#include "tarvicHeaderPromise.h"

#include "tarvicCompressedBytes.h"
#include "tarvicDecimalText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace tarvic::testing
{
namespace
{

// A bound in bytes, 2^28 or 256 MiB, handed to each InflateBytes call below, for NIfTI, NRRD and
// MetaImage streams alike.
constexpr std::size_t LargestStream = std::size_t(1) << 28;
/** The most voxels whose values the harness reads itself. */
constexpr std::uint64_t LargestValueCount = std::uint64_t(1) << 26;

/** The product of the sizes and `factor`; false when it does not fit 64 bits. */
bool Product(const std::vector<std::uint64_t> & sizes, std::uint64_t factor, std::uint64_t & product)
{
  product = factor;
  for (const std::uint64_t size : sizes)
  {
    // Dividing first finds an overflow without causing one: with a product of 2^63 and a size of
    // 4, the limit is 2^62-1, so the answer is false. A size of 0 skips the division. After false,
    // `product` holds only a partial result and must not be used.
    if (size != 0 && product > UINT64_MAX / size)
    {
      return false;
    }
    product *= size;
  }
  return true;
}

// {256, 256, 1, 1} becomes {256, 256}, but {1, 64, 1} keeps its first 1. A file of one voxel ends
// with an empty list. The promise readers call this last, because the voxel counts and the NIfTI
// spacings need one size per declared axis.
void StripTrailingOnes(std::vector<std::uint64_t> & sizes)
{
  while (!sizes.empty() && sizes.back() == 1)
  {
    sizes.pop_back();
  }
}

// Only the first damage is kept, so the order of the checks decides which reason is told. The
// readers also use an empty damage as the sign that voxel values may be read.
void Damage(HeaderPromise & promise, const std::string & damage)
{
  if (promise.damage.empty())
  {
    promise.damage = damage;
  }
}

/** That the data holds the voxels the header promises: `held` bytes from where they start. */
void PromiseVoxelBytes(HeaderPromise & promise, const std::vector<std::uint64_t> & sizes, std::uint64_t voxelBytes,
                       std::uint64_t held, const std::string & where)
{
  // Sizes {4, 4, 2} with 2 bytes a voxel want 64 bytes: 60 held is damage, 70 is not, as bytes
  // left over after the voxels are accepted.
  std::uint64_t wanted = 0;
  if (!Product(sizes, voxelBytes, wanted))
  {
    Damage(promise, "its header promises more voxels than 64 bits count");
  }
  else if (held < wanted)
  {
    Damage(promise, "its header promises " + std::to_string(wanted) + " bytes of voxels, " + where + " holds " +
                      std::to_string(held));
  }
}

/** Whether a data file's name leads out of the folder of the header that names it. */
bool Outside(const std::string & name)
{
  // An absolute name leads outside at once, while an empty one names nothing and does not.
  if (name.empty() || name[0] == '/')
  {
    return !name.empty();
  }
  // The depth below the header's folder is tested after each part, not only at the end: "a/../b"
  // goes 1, 0, 1 and stays inside, while "../a/b" is outside at its first part although it ends at
  // depth 1.
  long depth = 0;
  std::istringstream parts(name);
  for (std::string part; std::getline(parts, part, '/');)
  {
    depth += part == ".." ? -1 : (part.empty() || part == "." ? 0 : 1);
    if (depth < 0)
    {
      return true;
    }
  }
  return false;
}

// The characters pass as unsigned because std::tolower is undefined for negative values other than
// EOF, which a damaged header's bytes above 127 could give.
std::string Lower(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

/** A MetaImage truth value as its reader takes it. */
bool IsTrue(const std::string & value)
{
  const std::string v = Lower(value);
  return v == "true" || v == "1";
}

// Splits at any run of white space; an empty or missing field gives no words, so the loops over
// them do nothing.
std::vector<std::string> Words(const std::string & text)
{
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;)
  {
    words.push_back(word);
  }
  return words;
}

/** The header lines "key<separator>value" up to `end`; with `anyCase`, the keys in lower case (NRRD's
 *  field names are read whatever their case, MetaImage's as written). */
std::map<std::string, std::string> HeaderFields(const std::string & bytes, std::size_t end, const std::string & separator,
                                                bool anyCase)
{
  std::map<std::string, std::string> fields;
  // Only the bytes before `end` are split into lines, so voxel data after the header is not taken
  // for fields.
  std::istringstream lines(bytes.substr(0, end));
  for (std::string line; std::getline(lines, line);)
  {
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    const std::size_t at = line.find(separator);
    // A line without the separator, such as a magic line or the blank one, is passed over and is
    // no damage.
    if (line.empty() || line[0] == '#' || at == std::string::npos)
    {
      continue;
    }
    // For "NDims = 3" with the separator "=", the key is cut as "NDims " and loses its blank, and
    // the value starts at the first character after the separator that is not a blank.
    std::string key = line.substr(0, at);
    while (!key.empty() && key.back() == ' ')
    {
      key.pop_back();
    }
    if (anyCase)
    {
      std::transform(key.begin(), key.end(), key.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    const std::size_t value = line.find_first_not_of(' ', at + separator.size());
    std::string text = value == std::string::npos ? std::string() : line.substr(value);
    while (!text.empty() && text.back() == ' ')
    {
      text.pop_back();
    }
    // emplace does not overwrite, so the first of two lines with the same key counts.
    fields.emplace(key, text);
  }
  return fields;
}

/** The whole numbers of a header value, at least one; damage where a word is none. */
std::vector<std::uint64_t> WholeNumbers(HeaderPromise & promise, const std::string & key, const std::string & value)
{
  std::vector<std::uint64_t> numbers;
  for (const std::string & word : Words(value))
  {
    std::int64_t number = 0;
    if (!ReadWholeNumber(word, number) || number < 1)
    {
      // One bad word discards the whole list, which then fails the callers' comparison of counts.
      // The word is cut to 40 characters because a damaged value may be thousands long.
      Damage(promise, "its header's \"" + key + "\" holds \"" + word.substr(0, 40) + "\", not a decimal size of at least 1");
      return {};
    }
    numbers.push_back(static_cast<std::uint64_t>(number));
  }
  return numbers;
}

/** The finite decimal numbers of a header value ("(1,0,0) (0,1,0)" gives 6); damage otherwise. */
std::vector<double> Decimals(HeaderPromise & promise, const std::string & key, std::string value)
{
  // Brackets and commas become blanks so that Words can split the vector; `value` is a copy, so
  // the caller's text stays as it was.
  for (char & c : value)
  {
    if (c == '(' || c == ')' || c == ',')
    {
      c = ' ';
    }
  }
  std::vector<double> numbers;
  for (const std::string & word : Words(value))
  {
    double number = 0;
    // "none" adds no number and is no damage, so a result can be empty with nothing wrong; after a
    // bad word it is empty too, but then the damage is set.
    if (word == "none")
    {
      continue;
    }
    if (!ReadDecimal(word, number))
    {
      Damage(promise, "its header's \"" + key + "\" holds \"" + word.substr(0, 40) + "\", not a finite decimal number");
      return {};
    }
    numbers.push_back(number);
  }
  return numbers;
}

/** The length of a vector of large or small components without overflow. */
double Length(const double * v, std::size_t n)
{
  // Dividing by the largest component keeps every square at 1 or less, where squaring 1e200
  // directly would overflow. For (3, 4, 0) the scale is 4, the sum 0.5625 + 1 = 1.5625, its root
  // 1.25, and the length 5.
  double scale = 0;
  for (std::size_t k = 0; k < n; ++k)
  {
    scale = std::max(scale, std::fabs(v[k]));
  }
  // A vector of zeros has to return here, since dividing by its scale would give NaN.
  if (scale == 0)
  {
    return 0;
  }
  double sum = 0;
  for (std::size_t k = 0; k < n; ++k)
  {
    sum += (v[k] / scale) * (v[k] / scale);
  }
  return scale * std::sqrt(sum);
}

// The bytes of a whole voxel, all its components together. 0 marks a code that is not listed; both
// NIfTI readers report it as damage and then leave the voxel bytes unmeasured.
std::uint64_t NiftiVoxelBytes(int datatype)
{
  switch (datatype)
  {
    case 2:   // unsigned char
    case 256: // signed char
      return 1;
    case 4:   // short
    case 512: // unsigned short
      return 2;
    case 8:    // int
    case 16:   // float
    case 768:  // unsigned int
    case 2304: // RGBA
      return 4;
    case 128: // RGB
      return 3;
    case 32:   // complex of floats
    case 64:   // double
    case 1024: // long long
    case 1280: // unsigned long long
      return 8;
    case 1792: // complex of doubles
    case 1536: // long double
      return 16;
    default:
      return 0;
  }
}

/** The bytes of a NIfTI file as its header and voxels lie in it: a whole-file gzip inflated (what of
 *  it inflates, the damage said in the promise). */
std::string NiftiFileBytes(const DamagedFileFormat & format, const std::string & bytes, HeaderPromise & promise)
{
  if (format.compression != FileCompression::WholeFileGzip)
  {
    return bytes;
  }
  InflatedBytes stream = InflateBytes(bytes, 0, StreamWrapping::Gzip, LargestStream);
  if (!stream.whole)
  {
    // Noted before anything else is checked, so a broken stream is told as the cause and not the
    // short header or missing voxels that follow from it. What did inflate is still returned and
    // read.
    Damage(promise, "its gzip stream is not whole (" + stream.problem + ")");
  }
  return std::move(stream.bytes);
}

HeaderPromise NiftiPromise(const DamagedFileFormat & format, const std::string & bytes)
{
  HeaderPromise promise;
  const std::string plain = NiftiFileBytes(format, bytes, promise);
  // 348 bytes are the whole NIfTI-1 header. The lambdas below index `plain` without a check of
  // their own, and every place they read lies within those bytes, so this test has to come first.
  if (plain.size() < 348)
  {
    Damage(promise, "its header is cut short");
    return promise;
  }
  // Builds the number by shifts, so the host's own byte order does not matter. Bytes 01 5C read as
  // 348 in big-endian order and as 23553 in little-endian. The cast to 16 signed bits makes FF FF
  // into -1, which the range checks then refuse.
  const auto raw16 = [&](std::size_t at, bool big) {
    const auto a = static_cast<unsigned char>(plain[at]);
    const auto b = static_cast<unsigned char>(plain[at + 1]);
    return static_cast<std::int16_t>(big ? (a << 8) | b : (b << 8) | a);
  };
  // Each byte goes through unsigned char first; a negative char would otherwise spread its sign
  // into the higher bytes when widened.
  const auto raw32 = [&](std::size_t at, bool big) {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k)
    {
      value |= static_cast<std::uint32_t>(static_cast<unsigned char>(plain[at + k])) << (8 * (big ? 3 - k : k));
    }
    return value;
  };
  // The byte order is the one that reads sizeof_hdr as 348 (a damaged one: the one that reads a
  // dim[0] NIfTI can have). A reader that takes a header of another sizeof_hdr and loads it as
  // promised is right to.
  const bool big = raw32(0, true) == 348 || (raw32(0, false) != 348 && (raw16(40, false) < 1 || raw16(40, false) > 7));
  // The bits are copied with memcpy, as reading an integer through a float pointer would break the
  // language's aliasing rules.
  const auto real = [&](std::size_t at) {
    const std::uint32_t bits = raw32(at, big);
    float value = 0;
    std::memcpy(&value, &bits, 4);
    return static_cast<double>(value);
  };
  const int dimensions = raw16(40, big);
  // Also bounds the loop below: with at most 7 axes, the last size read is at byte 54.
  if (dimensions < 1 || dimensions > 7)
  {
    Damage(promise, "its dim[0] is " + std::to_string(dimensions));
    return promise;
  }
  std::vector<std::uint64_t> sizes;
  // dim[d] lies at 40 + 2d, so dim[1] is at 42 and dim[3] at 46. Each size is at most 32767, but
  // seven of them can still multiply beyond 64 bits, which PromiseVoxelBytes reports.
  for (int d = 1; d <= dimensions; ++d)
  {
    const int size = raw16(40 + 2 * d, big);
    if (size < 1)
    {
      Damage(promise, "its dim[" + std::to_string(d) + "] is " + std::to_string(size));
      return promise;
    }
    sizes.push_back(static_cast<std::uint64_t>(size));
  }
  const int datatype = raw16(70, big);
  const std::uint64_t voxelBytes = NiftiVoxelBytes(datatype);
  // Does not return, unlike the checks before it: the sizes and spacings can still be read without
  // knowing the voxel type.
  if (voxelBytes == 0)
  {
    Damage(promise, "its datatype " + std::to_string(datatype) + " is none of NIfTI's");
  }
  // Geometry that is not finite shows in what a reader loads; scaling that is not finite, in its
  // voxels only.
  const double slope = real(112);
  // The intercept is looked at only for a slope other than 0, since with a slope of 0 no scaling
  // is applied.
  if (!std::isfinite(slope) || (slope != 0 && !std::isfinite(real(116))))
  {
    Damage(promise, "its scaling (scl_slope, scl_inter) is not finite");
  }
  const double offset = real(108);
  if (!std::isfinite(offset) || offset < 0)
  {
    Damage(promise, "its vox_offset is not a place in the file");
  }
  else if (voxelBytes != 0)
  {
    // Voxels start at byte 352 at the earliest, after the 348 bytes of header and 4 that tell of
    // extensions, so a vox_offset of 0 counts as 352. The cap of 1e18 keeps the cast defined, as a
    // float can be far larger than 64 bits hold. A start past the end of the file counts as 0
    // bytes held, because the unsigned difference would wrap.
    const auto start = static_cast<std::uint64_t>(std::min(std::max(offset, 352.0), 1e18));
    PromiseVoxelBytes(promise, sizes, voxelBytes, plain.size() > start ? plain.size() - start : 0,
                      "the file after its vox_offset");
    const ValueType type = NiftiValueType(datatype);
    std::uint64_t count = 0;
    // An empty damage shows that PromiseVoxelBytes found enough bytes for `count` voxels, so this
    // has to follow it. Types whose single value is not as wide as the voxel are left out. Product
    // runs before the comparison because it sets `count`.
    if (promise.damage.empty() && type.Known() && type.bytes == voxelBytes && Product(sizes, 1, count) &&
        count <= LargestValueCount)
    {
      std::vector<double> values = StoredValues(plain, static_cast<std::size_t>(start), count, type, big);
      // A slope of 0 leaves the values as they are stored, as the format has it.
      if (slope != 0)
      {
        // A stored 100 with slope 0.5 and intercept -10 becomes 40. The intercept is finite here,
        // since the scaling check would otherwise have set the damage.
        for (double & value : values)
        {
          value = value * slope + real(116);
        }
      }
      promise.values = Summarise(values);
    }
  }
  // The voxel spacing of each axis of space (an axis of one voxel may have none), in millimetres:
  // pixdim is in the spatial unit of xyzt_units (metres, millimetres, micrometres; none said: mm).
  const int units = static_cast<unsigned char>(plain[123]) & 0x07;
  // A pixdim of 0.002 in metres gives 2 mm, and 500 in micrometres gives 0.5 mm.
  const double toMillimetres = units == 1 ? 1000.0 : units == 3 ? 0.001 : 1.0;
  // Axes after the third are not of space and get no spacing. pixdim[d] lies at 76 + 4d, so the
  // first spacing is at byte 80; its sign is dropped.
  for (int d = 1; d <= std::min(dimensions, 3); ++d)
  {
    const double spacing = toMillimetres * std::fabs(real(76 + 4 * static_cast<std::size_t>(d)));
    // Ends the list instead of skipping the axis, so the spacings stay in step with the axes
    // before it. A spacing of 0 on an axis of several voxels is kept as 0.
    if (spacing == 0 && sizes[static_cast<std::size_t>(d - 1)] == 1)
    {
      break;
    }
    promise.spacings.push_back(std::isfinite(spacing) ? spacing : std::nan(""));
  }
  StripTrailingOnes(sizes);
  promise.sizes = sizes;
  return promise;
}

// A type name that is not in the table gives 0. NrrdPromise does not call that damage, unlike the
// NIfTI readers with an unlisted datatype; it only leaves the voxels unjudged.
std::uint64_t NrrdVoxelBytes(const std::string & type)
{
  static const std::map<std::string, std::uint64_t> types = { { "signed char", 1 },
                                                              { "int8", 1 },
                                                              { "int8_t", 1 },
                                                              { "uchar", 1 },
                                                              { "unsigned char", 1 },
                                                              { "uint8", 1 },
                                                              { "uint8_t", 1 },
                                                              { "short", 2 },
                                                              { "short int", 2 },
                                                              { "signed short", 2 },
                                                              { "signed short int", 2 },
                                                              { "int16", 2 },
                                                              { "int16_t", 2 },
                                                              { "ushort", 2 },
                                                              { "unsigned short", 2 },
                                                              { "unsigned short int", 2 },
                                                              { "uint16", 2 },
                                                              { "uint16_t", 2 },
                                                              { "int", 4 },
                                                              { "signed int", 4 },
                                                              { "int32", 4 },
                                                              { "int32_t", 4 },
                                                              { "uint", 4 },
                                                              { "unsigned int", 4 },
                                                              { "uint32", 4 },
                                                              { "uint32_t", 4 },
                                                              { "longlong", 8 },
                                                              { "long long", 8 },
                                                              { "long long int", 8 },
                                                              { "signed long long", 8 },
                                                              { "signed long long int", 8 },
                                                              { "int64", 8 },
                                                              { "int64_t", 8 },
                                                              { "ulonglong", 8 },
                                                              { "unsigned long long", 8 },
                                                              { "unsigned long long int", 8 },
                                                              { "uint64", 8 },
                                                              { "uint64_t", 8 },
                                                              { "float", 4 },
                                                              { "double", 8 } };
  const auto found = types.find(type);
  return found == types.end() ? 0 : found->second;
}

HeaderPromise NrrdPromise(const std::string & bytes)
{
  HeaderPromise promise;
  const std::size_t blank = bytes.find("\n\n");
  if (bytes.compare(0, 4, "NRRD") != 0 || blank == std::string::npos)
  {
    Damage(promise, "its header has no NRRD magic or no blank line to end it");
    return promise;
  }
  // The first byte after the blank line, where attached data begins; it is never past the end of
  // the file, so subtracting it from the file's size cannot wrap.
  const std::size_t headerEnd = blank + 2;
  const std::map<std::string, std::string> fields = HeaderFields(bytes, headerEnd, ": ", true);
  const auto field = [&](const char * key) {
    const auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
  };
  const std::vector<std::uint64_t> dimension = WholeNumbers(promise, "dimension", field("dimension"));
  std::vector<std::uint64_t> sizes = WholeNumbers(promise, "sizes", field("sizes"));
  // The count of numbers is tested first, so dimension[0] is not read from an empty list. A header
  // without "dimension", or with a bad word in it, ends here too.
  if (dimension.size() != 1 || sizes.size() != dimension[0])
  {
    Damage(promise, "its header's sizes do not match its dimension");
    return promise;
  }
  // Called only for the damage it may note; the origin itself is not part of the promise.
  Decimals(promise, "space origin", field("space origin"));
  // "nan" is the format's word for a spacing it does not know; a spacing's sign turns the axis.
  std::vector<double> spacings;
  for (const std::string & word : Words(field("spacings")))
  {
    double number = 0;
    if (Lower(word) == "nan")
    {
      spacings.push_back(std::nan(""));
    }
    else if (ReadDecimal(word, number))
    {
      spacings.push_back(std::fabs(number));
    }
    else
    {
      Damage(promise, "its header's \"spacings\" holds \"" + word.substr(0, 40) + "\", not a finite decimal number");
    }
  }
  // Each axis's spacing is the length of its space direction, "(a,b,c)"; "none" says an axis has
  // no place in space, so no spacing there.
  const std::string directions = field("space directions");
  std::vector<std::string> vectors;
  // Cuts "(1, 0, 0) none (0,0,2)" into three entries: a bracketed vector runs to its closing
  // bracket, blanks included, any other word to the next blank. A bracket that is never closed
  // takes the rest of the text. Each entry has at least one character, so the loop moves on.
  for (std::size_t at = directions.find_first_not_of(' '); at != std::string::npos;
       at = directions.find_first_not_of(' ', at))
  {
    const std::size_t end = directions[at] == '(' ? directions.find(')', at) : directions.find(' ', at);
    const std::size_t stop = end == std::string::npos ? directions.size() : end + (directions[at] == '(' ? 1 : 0);
    vectors.push_back(directions.substr(at, stop - at));
    at = stop;
  }
  for (const std::string & vector : vectors)
  {
    if (vector == "none")
    {
      // An entry is kept for this axis, so that later spacings stay with their own axes: "none
      // (0,0,2)" gives NaN and 2.
      promise.spacings.push_back(std::nan(""));
      continue;
    }
    const std::vector<double> direction = Decimals(promise, "space directions", vector);
    // 0 stands in for a vector without numbers, which keeps one spacing for each vector.
    promise.spacings.push_back(direction.empty() ? 0.0 : Length(direction.data(), direction.size()));
  }
  // Space directions win over the "spacings" field where a header has both.
  if (promise.spacings.empty())
  {
    promise.spacings = spacings;
  }
  const std::uint64_t voxelBytes = NrrdVoxelBytes(field("type"));
  const std::string encoding = Lower(field("encoding"));
  const ValueType type = NrrdValueType(Lower(field("type")));
  const bool big = Lower(field("endian")) == "big";
  // Either skip moves the place where the voxels start, while the values below are read from the
  // header's end, so with a skip they are not read.
  const bool plainData = fields.count("byte skip") == 0 && fields.count("line skip") == 0;
  std::uint64_t count = 0;
  const bool readValues = plainData && type.Known() && Product(sizes, 1, count) && count <= LargestValueCount;
  for (const char * key : { "data file", "datafile" })
  {
    const std::vector<std::string> words = Words(field(key));
    // A single word other than "list" is taken as a file name. Values of several words, such as a
    // numbered pattern with its range, are not judged. An outside name is recorded apart from the
    // damage.
    if (words.size() == 1 && Lower(words[0]) != "list" && Outside(words[0]))
    {
      promise.outsideData = words[0];
    }
  }
  // With a data file named, the voxels lie elsewhere and the bytes of this file cannot be measured
  // against the sizes.
  if (voxelBytes != 0 && fields.count("data file") == 0 && fields.count("datafile") == 0)
  {
    if (encoding == "raw")
    {
      PromiseVoxelBytes(promise, sizes, voxelBytes, bytes.size() - headerEnd, "the file after its header");
      if (readValues && promise.damage.empty())
      {
        promise.values = Summarise(StoredValues(bytes, headerEnd, count, type, big));
      }
    }
    else if (encoding == "gzip" || encoding == "gz")
    {
      const InflatedBytes stream = InflateBytes(bytes, headerEnd, StreamWrapping::Gzip, LargestStream);
      // Tested before the length, so a broken stream is given as the reason; a whole stream that
      // holds too little is caught by the next call.
      if (!stream.whole)
      {
        Damage(promise, "its gzip stream is not whole (" + stream.problem + ")");
      }
      PromiseVoxelBytes(promise, sizes, voxelBytes, stream.bytes.size(), "its gzip stream");
      if (readValues && promise.damage.empty())
      {
        promise.values = Summarise(StoredValues(stream.bytes, 0, count, type, big));
      }
    }
    else if ((encoding == "ascii" || encoding == "txt" || encoding == "text") && readValues)
    {
      // Numbers written as text have no fixed width, so there is no byte count to compare;
      // ReadTextValues gets the count of voxels and tells in `problem` what is wrong. An encoding
      // that none of these branches names is left unjudged.
      const TextValues text = ReadTextValues(bytes, headerEnd, count, type);
      if (!text.problem.empty())
      {
        Damage(promise, text.problem);
      }
      else
      {
        promise.values = Summarise(text.values);
      }
    }
  }
  StripTrailingOnes(sizes);
  promise.sizes = sizes;
  return promise;
}

// The bytes of one channel; the caller multiplies by the channels. MET_LONG and MET_ULONG count as
// 4 bytes whatever the size of long on the host.
std::uint64_t MetaVoxelBytes(const std::string & type)
{
  static const std::map<std::string, std::uint64_t> types = {
    { "MET_CHAR", 1 },      { "MET_UCHAR", 1 },      { "MET_SHORT", 2 }, { "MET_USHORT", 2 },
    { "MET_INT", 4 },       { "MET_UINT", 4 },       { "MET_LONG", 4 },  { "MET_ULONG", 4 },
    { "MET_LONG_LONG", 8 }, { "MET_ULONG_LONG", 8 }, { "MET_FLOAT", 4 }, { "MET_DOUBLE", 8 }
  };
  const auto found = types.find(type);
  return found == types.end() ? 0 : found->second;
}

HeaderPromise MetaImagePromise(const std::string & bytes)
{
  HeaderPromise promise;
  const std::size_t key = bytes.find("ElementDataFile");
  // A missing key is passed on as npos, so one test covers both a missing key and a last line
  // without its end. The header ends with this line, and LOCAL voxels begin right after it.
  const std::size_t lineEnd = key == std::string::npos ? key : bytes.find('\n', key);
  if (lineEnd == std::string::npos)
  {
    Damage(promise, "its header has no ElementDataFile line to end it");
    return promise;
  }
  const std::size_t headerEnd = lineEnd + 1;
  const std::map<std::string, std::string> fields = HeaderFields(bytes, headerEnd, "=", false);
  const auto field = [&](const char * name) {
    const auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
  };
  const std::vector<std::uint64_t> dimensions = WholeNumbers(promise, "NDims", field("NDims"));
  std::vector<std::uint64_t> sizes = WholeNumbers(promise, "DimSize", field("DimSize"));
  // As for NRRD, the count is tested before the first element is read, and a missing NDims ends
  // here.
  if (dimensions.size() != 1 || sizes.size() != dimensions[0])
  {
    Damage(promise, "its header's DimSize does not match its NDims");
    return promise;
  }
  // Read only for the damage they may hold, the numbers being dropped. A field the header does not
  // have gives no words and so no damage.
  for (const char * name :
       { "Offset", "Position", "Origin", "TransformMatrix", "Rotation", "Orientation", "CenterOfRotation" })
  {
    Decimals(promise, name, field(name));
  }
  promise.spacings = Decimals(promise, "ElementSpacing", field("ElementSpacing"));
  // A header without this field has one channel. A bad value gives an empty list with its damage
  // noted, and the voxel size then counts one channel as well.
  const std::vector<std::uint64_t> channels = fields.count("ElementNumberOfChannels")
                                                ? WholeNumbers(promise, "ElementNumberOfChannels",
                                                               field("ElementNumberOfChannels"))
                                                : std::vector<std::uint64_t>{ 1 };
  const std::uint64_t voxelBytes = MetaVoxelBytes(field("ElementType")) * (channels.empty() ? 1 : channels[0]);
  // The voxels of a LOCAL file follow the header's last line, whatever a HeaderSize says (which
  // the format gives for the data files a header names).
  const ValueType type = MetaImageValueType(field("ElementType"));
  const bool big = IsTrue(field("ElementByteOrderMSB")) || IsTrue(field("BinaryDataByteOrderMSB"));
  std::uint64_t count = 0;
  // Values are read for voxels of one channel only; for others, such as three channels of
  // MET_UCHAR at 3 bytes a voxel, only the length of binary data is checked. Product has to run
  // before the comparison because it sets `count`.
  const bool readValues = type.Known() && channels.size() == 1 && channels[0] == 1 && Product(sizes, 1, count) &&
                          count <= LargestValueCount;
  const std::string dataFile = field("ElementDataFile");
  // "LOCAL" is matched in any case, "LIST" only as written. A value of several words is not a
  // single file name and is passed over.
  if (Lower(dataFile) != "local" && dataFile != "LIST" && Words(dataFile).size() == 1 && Outside(dataFile))
  {
    promise.outsideData = dataFile;
  }
  if (voxelBytes != 0 && Lower(field("ElementDataFile")) == "local")
  {
    if (IsTrue(field("CompressedData")))
    {
      // MetaImage data is read as a zlib stream, where NRRD's is gzip; the wrapping has to match
      // or the stream would not be read as whole.
      const InflatedBytes stream = InflateBytes(bytes, headerEnd, StreamWrapping::Zlib, LargestStream);
      if (!stream.whole)
      {
        Damage(promise, "its zlib stream is not whole (" + stream.problem + ")");
      }
      PromiseVoxelBytes(promise, sizes, voxelBytes, stream.bytes.size(), "its zlib stream");
      if (readValues && promise.damage.empty())
      {
        promise.values = Summarise(StoredValues(stream.bytes, 0, count, type, big));
      }
    }
    else if (fields.count("BinaryData") != 0 && !IsTrue(field("BinaryData")))
    {
      // A count of 0 is passed when the values are not to be read, because `count` may then be
      // only a partial product or beyond LargestValueCount.
      const TextValues text = ReadTextValues(bytes, headerEnd, readValues ? count : 0, type);
      if (!text.problem.empty())
      {
        Damage(promise, text.problem + " (BinaryData = " + field("BinaryData") + ")");
      }
      else if (readValues)
      {
        promise.values = Summarise(text.values);
      }
    }
    else
    {
      // Reached when the header has no BinaryData field as well as when it is true, so voxels
      // count as binary unless the header says otherwise.
      PromiseVoxelBytes(promise, sizes, voxelBytes, bytes.size() - headerEnd, "the file after its header");
      if (readValues && promise.damage.empty())
      {
        promise.values = Summarise(StoredValues(bytes, headerEnd, count, type, big));
      }
    }
  }
  StripTrailingOnes(sizes);
  promise.sizes = sizes;
  return promise;
}

/** What a NIfTI-2 header promises: its fields are those of NIfTI-1, at other places, sizes in 64
 *  bits and reals in double precision. */
HeaderPromise Nifti2Promise(const DamagedFileFormat & format, const std::string & bytes)
{
  HeaderPromise promise;
  const std::string plain = NiftiFileBytes(format, bytes, promise);
  // 540 bytes are the whole NIfTI-2 header, and every place read through the lambdas below lies
  // within them.
  if (plain.size() < 540)
  {
    Damage(promise, "its header is cut short");
    return promise;
  }
  // Gathers `width` bytes into an unsigned number, which the callers then cast to the width and
  // sign of the field: eight bytes of FF become -1 as a dim and are refused.
  const auto raw = [&](std::size_t at, std::size_t width, bool big) {
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < width; ++k)
    {
      value |= static_cast<std::uint64_t>(static_cast<unsigned char>(plain[at + k])) << (8 * (big ? width - 1 - k : k));
    }
    return value;
  };
  // The byte order is the one that reads sizeof_hdr as 540 (a damaged one: the one that reads a
  // dim[0] NIfTI can have).
  const auto rank = [&](bool big) { return static_cast<std::int64_t>(raw(16, 8, big)); };
  const bool big = raw(0, 4, true) == 540 || (raw(0, 4, false) != 540 && (rank(false) < 1 || rank(false) > 7));
  const auto whole = [&](std::size_t at) { return static_cast<std::int64_t>(raw(at, 8, big)); };
  const auto real = [&](std::size_t at) {
    const std::uint64_t bits = raw(at, 8, big);
    double value = 0;
    std::memcpy(&value, &bits, 8);
    return value;
  };
  const std::int64_t dimensions = whole(16);
  if (dimensions < 1 || dimensions > 7)
  {
    Damage(promise, "its dim[0] is " + std::to_string(dimensions));
    return promise;
  }
  std::vector<std::uint64_t> sizes;
  for (std::int64_t d = 1; d <= dimensions; ++d)
  {
    // dim[d] lies at 16 + 8d, so dim[1] is at 24 and dim[7] at 72. A single size can be near 2^63,
    // so even two axes can overflow the product; PromiseVoxelBytes reports it.
    const std::int64_t size = whole(16 + 8 * static_cast<std::size_t>(d));
    if (size < 1)
    {
      Damage(promise, "its dim[" + std::to_string(d) + "] is " + std::to_string(size));
      return promise;
    }
    sizes.push_back(static_cast<std::uint64_t>(size));
  }
  // The datatype is still 16 bits wide here, with the same codes as NIfTI-1, so both versions
  // share NiftiVoxelBytes.
  const auto datatype = static_cast<std::int16_t>(raw(12, 2, big));
  const std::uint64_t voxelBytes = NiftiVoxelBytes(datatype);
  if (voxelBytes == 0)
  {
    Damage(promise, "its datatype " + std::to_string(datatype) + " is none of NIfTI's");
  }
  const double slope = real(176);
  if (!std::isfinite(slope) || (slope != 0 && !std::isfinite(real(184))))
  {
    Damage(promise, "its scaling (scl_slope, scl_inter) is not finite");
  }
  const std::int64_t offset = whole(168);
  // The offset is a whole number here, so it needs no cap before the cast. 544 is the header's 540
  // bytes and 4 that tell of extensions; a smaller offset, 0 included, is damage, where
  // NiftiPromise raises a small one to 352.
  if (offset < 544)
  {
    Damage(promise, "its vox_offset is not a place after its header");
  }
  else if (voxelBytes != 0)
  {
    const auto start = static_cast<std::uint64_t>(offset);
    // Only the length of the voxel data is checked for NIfTI-2; the promise's values and spacings
    // stay empty.
    PromiseVoxelBytes(promise, sizes, voxelBytes, plain.size() > start ? plain.size() - start : 0,
                      "the file after its vox_offset");
  }
  StripTrailingOnes(sizes);
  promise.sizes = sizes;
  return promise;
}

} // namespace

HeaderPromise ReadImagePromise(const DamagedFileFormat & format, const std::string & bytes)
{
  // The layout comes from the format under test, not from the bytes, so a file with a damaged
  // magic is still read as what it was meant to be. Other layouts give an empty promise.
  switch (format.layout)
  {
    case FileLayout::Nifti:
      return NiftiPromise(format, bytes);
    case FileLayout::Nifti2:
      return Nifti2Promise(format, bytes);
    case FileLayout::Nrrd:
      return NrrdPromise(bytes);
    case FileLayout::MetaImage:
      return MetaImagePromise(bytes);
    default:
      return HeaderPromise();
  }
}

} // namespace tarvic::testing
