/*
 * Converts a NIfTI-1 file by byte offsets: it loads the whole file, checks it, fills a zeroed
 * NIfTI-2 header field by field, appends the voxel bytes unchanged and writes the result plain or
 * through zlib. Get and Put copy values in the machine's own byte order, so the check of the
 * header size must come before any other field is used.
 */
#include "tarvicNifti2Copy.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace tarvic::testing
{
namespace
{

template <typename T>
T Get(const std::string & bytes, std::size_t offset)
{
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// The type is named by the caller, so Put<double> of a Get<float> widens the value on the way in.
// The caller keeps offset plus size within the string, as neither helper checks it.
template <typename T>
void Put(std::string & bytes, std::size_t offset, T value)
{
  std::memcpy(&bytes[offset], &value, sizeof(T));
}

} // namespace

void WriteNifti2Copy(const std::filesystem::path & nifti1, const std::filesystem::path & nifti2)
{
  std::ifstream in(nifti1, std::ios::binary);
  const std::string one((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The length is tested first, so the reads at 0 and 344 stay inside the data. In the other byte
  // order the first field would not read as 348.
  if (one.size() < 352 || Get<std::int32_t>(one, 0) != 348 || std::memcmp(one.data() + 344, "n+1", 4) != 0)
  {
    throw std::runtime_error("no NIfTI-1 file of one header in this byte order: " + nifti1.string());
  }
  // 540 header bytes plus 4 extension flag bytes. What is not filled below stays zero, including
  // that flag, which then says that no extension follows.
  std::string two(544, '\0');
  Put<std::int32_t>(two, 0, 540);
  std::memcpy(&two[4], "n+2\0\r\n\032\n", 8);
  Put<std::int16_t>(two, 12, Get<std::int16_t>(one, 70)); // datatype
  Put<std::int16_t>(two, 14, Get<std::int16_t>(one, 72)); // bitpix
  for (std::size_t k = 0; k < 8; ++k)
  {
    Put<std::int64_t>(two, 16 + 8 * k, Get<std::int16_t>(one, 40 + 2 * k)); // dim
    Put<double>(two, 104 + 8 * k, Get<float>(one, 76 + 4 * k));             // pixdim
  }
  for (std::size_t k = 0; k < 3; ++k)
  {
    Put<double>(two, 80 + 8 * k, Get<float>(one, 56 + 4 * k)); // intent_p1..p3
  }
  Put<std::int64_t>(two, 168, 544); // vox_offset
  // scl_slope, scl_inter, cal_max, cal_min, slice_duration, toffset
  const std::size_t reals[][2] = { { 112, 176 }, { 116, 184 }, { 124, 192 }, { 128, 200 }, { 132, 208 }, { 136, 216 } };
  for (const auto & real : reals)
  {
    Put<double>(two, real[1], Get<float>(one, real[0]));
  }
  Put<std::int64_t>(two, 224, Get<std::int16_t>(one, 74));  // slice_start
  Put<std::int64_t>(two, 232, Get<std::int16_t>(one, 120)); // slice_end
  std::memcpy(&two[240], one.data() + 148, 80 + 24);        // descrip, aux_file
  Put<std::int32_t>(two, 344, Get<std::int16_t>(one, 252)); // qform_code
  Put<std::int32_t>(two, 348, Get<std::int16_t>(one, 254)); // sform_code
  // These 18 floats lie side by side in both layouts: bytes 256 to 327 become doubles at 352 to
  // 495.
  for (std::size_t k = 0; k < 6 + 12; ++k)
  {
    Put<double>(two, 352 + 8 * k, Get<float>(one, 256 + 4 * k)); // quaternion, offsets, srow_x..srow_z
  }
  Put<std::int32_t>(two, 496, static_cast<unsigned char>(one[122])); // slice_code
  Put<std::int32_t>(two, 500, static_cast<unsigned char>(one[123])); // xyzt_units
  Put<std::int32_t>(two, 504, Get<std::int16_t>(one, 68));           // intent_code
  std::memcpy(&two[508], one.data() + 328, 16);                      // intent_name
  two[524] = one[39];                                                // dim_info
  // NIfTI-1 keeps the voxel offset as a float. Starting there leaves out any extension of the
  // source, which is why vox_offset above can be a fixed 544.
  two += one.substr(static_cast<std::size_t>(Get<float>(one, 108)));

  if (nifti2.extension() == ".gz")
  {
    gzFile file = gzopen(nifti2.c_str(), "wb");
    const bool written = file &&
                         gzwrite(file, two.data(), static_cast<unsigned>(two.size())) == static_cast<int>(two.size());
    // gzclose flushes the remaining data, so its result counts too. It is called before written is
    // tested, so the file is closed even after a short write.
    if (!file || gzclose(file) != Z_OK || !written)
    {
      throw std::runtime_error("cannot write " + nifti2.string());
    }
    return;
  }
  std::ofstream out(nifti2, std::ios::binary);
  out.write(two.data(), static_cast<std::streamsize>(two.size()));
  if (!out)
  {
    throw std::runtime_error("cannot write " + nifti2.string());
  }
}

} // namespace tarvic::testing
