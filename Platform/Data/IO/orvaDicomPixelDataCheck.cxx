/*
 * Compares the bytes left in a file after its header with the bytes that the header's size fields
 * call for. GDCM parses up to the pixel data, and the file size less the stream position there
 * gives the length at hand. A case that cannot be judged returns the same empty text as a file
 * that is long enough.
 */
#include "orvaDicomPixelDataCheck.h"

#include <gdcmAttribute.h>
#include <gdcmReader.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace orva
{

std::string CheckDicomPixelData(const std::string & path)
{
  const gdcm::Tag pixelData(0x7fe0, 0x0010);
  gdcm::Reader reader;
  reader.SetFileName(path.c_str());
  // Skipping the pixel data leaves the stream where its value begins.
  if (!reader.ReadUpToTag(pixelData, { pixelData }))
  {
    return {};
  }
  const gdcm::File & file = reader.GetFile();
  const gdcm::TransferSyntax & syntax = file.GetHeader().GetDataSetTransferSyntax();
  if (syntax.IsEncapsulated() || syntax.IsEncoded())
  {
    return {};
  }
  const gdcm::DataSet & header = file.GetDataSet();
  gdcm::Attribute<0x0028, 0x0010> rows{ 0 };
  gdcm::Attribute<0x0028, 0x0011> columns{ 0 };
  gdcm::Attribute<0x0028, 0x0008> frames{ 1 };
  gdcm::Attribute<0x0028, 0x0002> samples{ 1 };
  gdcm::Attribute<0x0028, 0x0100> bitsAllocated{ 0 };
  rows.SetFromDataSet(header);
  columns.SetFromDataSet(header);
  frames.SetFromDataSet(header);
  samples.SetFromDataSet(header);
  bitsAllocated.SetFromDataSet(header);
  if (rows.GetValue() == 0 || columns.GetValue() == 0 || bitsAllocated.GetValue() == 0)
  {
    return {};
  }
  // The first cast makes the whole product 64-bit, since 65535 x 65535 alone would overflow an
  // int. A frame or sample count below 1 counts as 1.
  const std::uint64_t bits = std::uint64_t(rows.GetValue()) * columns.GetValue() *
                             std::uint64_t(std::max(frames.GetValue(), 1)) * std::max<std::uint64_t>(samples.GetValue(), 1) *
                             bitsAllocated.GetValue();
  // Rounds up to whole bytes: 100 one-bit pixels give 107 / 8 = 13.
  const std::uint64_t expected = (bits + 7) / 8;
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(path, error);
  const std::uint64_t start = reader.GetStreamCurrentPosition();
  // Ruling out start > size keeps the unsigned subtraction below from wrapping to a huge number.
  if (error || start > size)
  {
    return {};
  }
  if (size - start < expected)
  {
    return "it ends before its pixel data does: " + std::to_string(size - start) + " of " + std::to_string(expected) +
           " bytes are there";
  }
  return {};
}

} // namespace orva
