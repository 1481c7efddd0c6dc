/*
 * Writes synthetic DICOM files whose geometry and pixel values follow from formulas, so a test can
 * compute what a reader should find. A slice is first written by ITK as plain 16-bit CT; where the
 * specification asks for more, GDCM reads the file back, changes its elements, then its transfer
 * syntax, and the meta header goes last. That order matters, since the later steps work on the
 * finished file and GDCM's writer would put a meta header back. The multi-frame form starts from
 * one such slice and replaces its geometry and pixel data.
 */
#include "tarvicDicomSeries.h"

#include "tarvicProgramRunner.h"

#include <gdcmFileExplicitFilter.h>
#include <gdcmImageChangeTransferSyntax.h>
#include <gdcmImageReader.h>
#include <gdcmImageWriter.h>
#include <gdcmReader.h>
#include <gdcmSequenceOfItems.h>
#include <gdcmWriter.h>

#include <itkGDCMImageIO.h>
#include <itkMetaDataObject.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tarvic::testing
{

// The cross product of the row and column directions, scaled to length 1: (1, 0, 0) and (0, 1, 0)
// give (0, 0, 1). The two must not be parallel or zero, as the length divided by would be 0.
std::array<double, 3> DicomSeriesSpec::Normal() const
{
  const auto & r = rowDirection;
  const auto & c = columnDirection;
  std::array<double, 3> n{ r[1] * c[2] - r[2] * c[1], r[2] * c[0] - r[0] * c[2], r[0] * c[1] - r[1] * c[0] };
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (double & value : n)
  {
    value /= length;
  }
  return n;
}

// k is the slice's own number, not its place after firstSlice. With a spacing of 2 along (0, 0, 1)
// and a drift of (0.5, 0, 0), slice 3 lies at the origin plus (1.5, 0, 6).
std::array<double, 3> DicomSeriesSpec::Position(unsigned int k) const
{
  const std::array<double, 3> normal = Normal();
  std::array<double, 3> position{};
  for (unsigned int i = 0; i < 3; ++i)
  {
    position[i] = origin[i] + k * (sliceSpacing * normal[i] + drift[i]);
  }
  return position;
}

// Slice 2, row 3, column 4 gives 234, so a misplaced pixel can be read off its value. The digits
// stay separate while x and y are below 10, and the value fits a short up to slice 326.
short DicomPixelValue(unsigned int x, unsigned int y, unsigned int k)
{
  return static_cast<short>(100 * k + 10 * y + x);
}

namespace
{

void SetElement(gdcm::DataSet & elements, std::uint16_t group, std::uint16_t element, const gdcm::VR & vr, std::string value)
{
  // DICOM values have an even length. Identifiers and bytes are padded with a null and other text
  // with a space, so "1.2" as a UI is stored in four bytes.
  if (value.size() % 2 == 1)
  {
    value += vr == gdcm::VR::UI || vr == gdcm::VR::OB ? '\0' : ' ';
  }
  gdcm::DataElement text(gdcm::Tag(group, element));
  text.SetVR(vr);
  text.SetByteValue(value.data(), static_cast<std::uint32_t>(value.size()));
  // Replace also inserts an element that is not there yet, so this serves for new elements as well
  // as for changed ones.
  elements.Replace(text);
}

// An empty value means that the element is to be absent, not present with an empty value.
void SetText(gdcm::DataSet & elements, std::uint16_t element, const gdcm::VR & vr, const std::string & value)
{
  if (value.empty())
  {
    elements.Remove(gdcm::Tag(0x0028, element));
    return;
  }
  SetElement(elements, 0x0028, element, vr, value);
}

void SetUs(gdcm::DataSet & elements, std::uint16_t element, unsigned int value)
{
  const auto word = static_cast<std::uint16_t>(value);
  gdcm::DataElement number(gdcm::Tag(0x0028, element));
  number.SetVR(gdcm::VR::US);
  // Stores the two bytes as the machine holds them; the cast above keeps the low 16 bits of larger
  // numbers.
  number.SetByteValue(reinterpret_cast<const char *>(&word), 2);
  elements.Replace(number);
}

/** "a\b\c": numbers as a decimal string holds them (16 characters at most each). */
std::string DecimalString(const std::vector<double> & values)
{
  std::string text;
  for (const double value : values)
  {
    std::ostringstream number;
    // Ten digits keep even -1.234567891e-10 at 16 characters. Values below 1e-12 in size, the
    // rounding residue of rotated directions, are written as 0.
    number.precision(10);
    number << (std::abs(value) < 1e-12 ? 0.0 : value);
    text += (text.empty() ? "" : "\\") + number.str();
  }
  return text;
}

void SetPixelData(gdcm::DataSet & elements, const std::vector<char> & bytes, bool words)
{
  gdcm::DataElement pixelData(gdcm::Tag(0x7fe0, 0x0010));
  pixelData.SetVR(words ? gdcm::VR::OW : gdcm::VR::OB);
  pixelData.SetByteValue(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  elements.Replace(pixelData);
}

/** The pixel data of slice k as the file holds it: grey, in the storage asked for, or RGB. */
std::vector<char> PixelBytes(const DicomSeriesSpec & spec, unsigned int k)
{
  // The order is rows, then columns, then the samples of a pixel side by side, which matches the
  // Planar Configuration of 0 that WriteStorage sets for colour.
  std::vector<char> bytes;
  for (unsigned int y = 0; y < spec.rows; ++y)
  {
    for (unsigned int x = 0; x < spec.columns; ++x)
    {
      if (spec.rgb)
      {
        for (unsigned int c = 0; c < 3; ++c)
        {
          bytes.push_back(static_cast<char>(DicomRgbValue(x, y, k, c)));
        }
        continue;
      }
      const unsigned int allocated = spec.storage ? spec.storage->bitsAllocated : 16;
      // A storage's own words come before the pixel function, and that before the default formula.
      // RGB pixels have been dealt with above and use none of the three.
      const std::uint32_t word = spec.storage      ? spec.storage->word(x, y, k)
                                 : spec.pixelValue ? static_cast<std::uint16_t>(spec.pixelValue(x, y, k))
                                                   : static_cast<std::uint16_t>(DicomPixelValue(x, y, k));
      // The low byte goes first: 234 is 0x00ea and becomes ea 00 with 16 bits allocated, or the
      // single byte ea with 8.
      for (unsigned int b = 0; b < allocated / 8; ++b) // little endian
      {
        bytes.push_back(static_cast<char>((word >> (8 * b)) & 0xff));
      }
    }
  }
  return bytes;
}

/** Writes the storage, colour, Photometric Interpretation and rescale `spec` asks for over those of
 *  slice k as ITK wrote it. */
void WriteStorage(const DicomSeriesSpec & spec, unsigned int k, gdcm::DataSet & elements)
{
  SetText(elements, 0x0004, gdcm::VR::CS, spec.rgb ? "RGB" : spec.photometric);
  // A rescale given for the slice takes the place of the common one as a pair, slope first; an
  // empty string in either removes that element.
  const auto rescale = spec.sliceRescale ? spec.sliceRescale(k) : std::pair{ spec.rescaleSlope, spec.rescaleIntercept };
  SetText(elements, 0x1053, gdcm::VR::DS, rescale.first);
  SetText(elements, 0x1052, gdcm::VR::DS, rescale.second);
  if (spec.rgb)
  {
    // Three unsigned samples of 8 bits, stored side by side. This branch comes first, so a storage
    // given together with RGB is not used.
    SetUs(elements, 0x0002, 3);
    SetUs(elements, 0x0006, 0);
    SetUs(elements, 0x0100, 8);
    SetUs(elements, 0x0101, 8);
    SetUs(elements, 0x0102, 7);
    SetUs(elements, 0x0103, 0);
  }
  else if (spec.storage)
  {
    const DicomStorage & storage = *spec.storage;
    SetUs(elements, 0x0100, storage.bitsAllocated);
    SetUs(elements, 0x0101, storage.bitsStored);
    SetUs(elements, 0x0102, storage.highBit);
    SetUs(elements, 0x0103, storage.pixelRepresentation);
  }
  else if (spec.extraPixelBytes == 0)
  {
    // Only text elements were changed, so the pixel data that ITK wrote still fit and are kept.
    return;
  }
  std::vector<char> bytes = PixelBytes(spec, k);
  // The extra bytes are zeros behind the last pixel; Rows and Columns do not count them, so the
  // pixel data are longer than the image needs.
  bytes.resize(bytes.size() + spec.extraPixelBytes, '\0');
  SetPixelData(elements, bytes, !spec.rgb && (!spec.storage || spec.storage->bitsAllocated > 8));
}

// Undefined lengths mean that the items and the sequence end with delimiters, which spares
// computing the sizes of nested data sets.
gdcm::DataElement SequenceElement(std::uint16_t group, std::uint16_t element, const std::vector<gdcm::DataSet> & items)
{
  gdcm::SmartPointer<gdcm::SequenceOfItems> sequence = new gdcm::SequenceOfItems;
  sequence->SetLengthToUndefined();
  for (const gdcm::DataSet & elements : items)
  {
    gdcm::Item item;
    item.SetVLToUndefined();
    item.SetNestedDataSet(elements);
    sequence->AddItem(item);
  }
  gdcm::DataElement holder(gdcm::Tag(group, element));
  holder.SetVR(gdcm::VR::SQ);
  holder.SetValue(*sequence);
  holder.SetVLToUndefined();
  return holder;
}

/** An Icon Image Sequence holding a 4 x 3 image of its own, and a private sequence. */
void AddIconAndPrivateSequences(gdcm::DataSet & elements)
{
  // The icon repeats the tags of the main image, such as Rows, Columns and Pixel Data, but within
  // a sequence item. A reader that ignores nesting would pick up 3 rows, 4 columns and these 12
  // bytes.
  gdcm::DataSet icon;
  SetUs(icon, 0x0002, 1);
  SetElement(icon, 0x0028, 0x0004, gdcm::VR::CS, "MONOCHROME2");
  SetUs(icon, 0x0010, 3);
  SetUs(icon, 0x0011, 4);
  SetUs(icon, 0x0100, 8);
  SetUs(icon, 0x0101, 8);
  SetUs(icon, 0x0102, 7);
  SetUs(icon, 0x0103, 0);
  gdcm::DataElement iconPixels(gdcm::Tag(0x7fe0, 0x0010));
  iconPixels.SetVR(gdcm::VR::OB);
  const std::string twelve(12, '\x7f');
  iconPixels.SetByteValue(twelve.data(), 12);
  icon.Insert(iconPixels);
  elements.Replace(SequenceElement(0x0088, 0x0200, { icon }));

  // The private creator at element 0010 reserves the elements 1000 to 10ff of group 0009, where
  // the sequence and its values lie.
  SetElement(elements, 0x0009, 0x0010, gdcm::VR::LO, "TARVIC TEST");
  gdcm::DataSet first;
  SetElement(first, 0x0009, 0x1002, gdcm::VR::LO, "private value");
  gdcm::DataSet second;
  SetElement(second, 0x0009, 0x1003, gdcm::VR::DS, "1.5\\-2");
  elements.Replace(SequenceElement(0x0009, 0x1001, { first, second }));
}

/** Reads the file with GDCM, lets `change` change its elements, and writes it back. */
void Rewrite(const std::filesystem::path & path, const std::function<void(gdcm::File &)> & change)
{
  // The file is written back to the path it was read from, after `change` has altered the data set
  // in memory. An exception from `change` leaves the file on disk as it was.
  gdcm::Reader reader;
  reader.SetFileName(path.string().c_str());
  if (!reader.Read())
  {
    throw std::runtime_error("GDCM cannot read " + path.string());
  }
  change(reader.GetFile());
  gdcm::Writer writer;
  writer.SetFile(reader.GetFile());
  writer.SetFileName(path.string().c_str());
  if (!writer.Write())
  {
    throw std::runtime_error("GDCM cannot write " + path.string());
  }
}

/** Rewrites the file in the transfer syntax `syntax`, its elements with the dictionary's VRs: its
 *  pixel data encoded by GDCM's codecs, or its data set deflated by GDCM's writer. */
void ChangeTransferSyntax(const std::filesystem::path & path, const std::string & syntax)
{
  const gdcm::TransferSyntax wanted(gdcm::TransferSyntax::GetTSType(syntax.c_str()));
  const bool deflated = wanted == gdcm::TransferSyntax::DeflatedExplicitVRLittleEndian;
  gdcm::ImageReader reader;
  reader.SetFileName(path.string().c_str());
  if (!reader.Read())
  {
    throw std::runtime_error("GDCM cannot read " + path.string());
  }
  // The dictionary's VRs, as an encoder writes them (GDCM's writer gives UN to every element read
  // in implicit VR).
  gdcm::FileExplicitFilter explicitVrs;
  explicitVrs.SetFile(reader.GetFile());
  if (!explicitVrs.Change())
  {
    throw std::runtime_error("GDCM cannot give the elements of " + path.string() + " their VRs");
  }
  gdcm::ImageChangeTransferSyntax change;
  // Deflating concerns the whole data set and not the pixel codec, so the image is first brought
  // to plain explicit VR; the transfer syntax is then set in the header below and GDCM's writer
  // does the compression.
  change.SetTransferSyntax(deflated ? gdcm::TransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian) : wanted);
  change.SetInput(reader.GetImage());
  if (!change.Change())
  {
    throw std::runtime_error("GDCM cannot write " + path.string() + " in the transfer syntax " + syntax);
  }
  gdcm::ImageWriter writer;
  writer.SetFile(reader.GetFile());
  writer.SetImage(change.GetOutput());
  writer.SetFileName(path.string().c_str());
  if (!writer.Write())
  {
    throw std::runtime_error("GDCM cannot write " + path.string());
  }
  if (deflated)
  {
    Rewrite(path, [&wanted](gdcm::File & file) { file.GetHeader().SetDataSetTransferSyntax(wanted); });
  }
  // Reads the result back, since a writer that reports success may still have chosen another
  // syntax, and the tests would then exercise the wrong decoder.
  gdcm::Reader check;
  check.SetFileName(path.string().c_str());
  if (!check.Read() || check.GetFile().GetHeader().GetDataSetTransferSyntax() != wanted)
  {
    throw std::runtime_error("GDCM wrote " + path.string() + " in another transfer syntax than " + syntax);
  }
}

/** Rewrites the file without its file meta header, keeping the preamble and "DICM". */
void RemoveMetaHeader(const std::filesystem::path & path)
{
  const std::string bytes = ReadText(path);
  // The preamble of 128 bytes and the four letters "DICM" come before the first element.
  std::size_t at = 132;
  // Reads a little-endian number from its highest byte down: 02 00 gives 0x0002.
  const auto get = [&bytes](std::size_t i, unsigned int count) {
    std::uint32_t value = 0;
    for (unsigned int b = count; b-- > 0;)
    {
      value = value << 8 | static_cast<unsigned char>(bytes[i + b]);
    }
    return value;
  };
  while (at + 8 <= bytes.size() && get(at, 2) == 0x0002)
  {
    const std::string vr = bytes.substr(at + 4, 2);
    // These VRs have two reserved bytes and a four-byte length, 12 bytes in all before the value;
    // the others have a two-byte length and 8 bytes. A UI element with a value of 26 bytes thus
    // advances by 34.
    const bool longer = vr == "OB" || vr == "OW" || vr == "SQ" || vr == "UN" || vr == "UT";
    at += longer ? 12 + get(at + 8, 4) : 8 + get(at + 6, 2);
  }
  const std::string without = bytes.substr(0, 132) + bytes.substr(at);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
    .write(without.data(), static_cast<std::streamsize>(without.size()));
}

// The class stands in the data set and again in the file meta header; both are changed so that
// they agree.
void SetSopClass(gdcm::File & file, const std::string & uid)
{
  SetElement(file.GetDataSet(), 0x0008, 0x0016, gdcm::VR::UI, uid);
  SetElement(file.GetHeader(), 0x0002, 0x0002, gdcm::VR::UI, uid);
}

/** Writes repeat `repeat` of slice k; returns its path. */
std::filesystem::path WriteSlice(const DicomSeriesSpec & spec, unsigned int k, unsigned int repeat,
                                 const std::filesystem::path & folder)
{
  // These are the values ITK writes. Where the specification asks for RGB or a storage of its own,
  // WriteStorage replaces them later.
  std::vector<short> pixels(std::size_t(spec.columns) * spec.rows);
  for (unsigned int y = 0; y < spec.rows; ++y)
  {
    for (unsigned int x = 0; x < spec.columns; ++x)
    {
      pixels[std::size_t(y) * spec.columns + x] = spec.pixelValue ? spec.pixelValue(x, y, k) : DicomPixelValue(x, y, k);
    }
  }
  itk::GDCMImageIO::Pointer io = itk::GDCMImageIO::New();
  // Keeps the identifiers set below; ITK would otherwise generate new ones, and the series could
  // not be told by the one asked for.
  io->KeepOriginalUIDOn();
  itk::MetaDataDictionary & tags = io->GetMetaDataDictionary();
  // k stays below firstSlice + slices, so repeats never share a number. With firstSlice 2 and 3
  // slices, repeat 0 has 3 to 5 and repeat 1 has 8 to 10.
  const std::string instance = std::to_string(repeat * (spec.firstSlice + spec.slices) + k + 1);
  itk::EncapsulateMetaData<std::string>(tags, "0008|0016", "1.2.840.10008.5.1.4.1.1.2"); // CT Image Storage
  itk::EncapsulateMetaData<std::string>(tags, "0008|0018", spec.seriesUid + "." + instance);
  itk::EncapsulateMetaData<std::string>(tags, "0008|0060", "CT");
  itk::EncapsulateMetaData<std::string>(tags, "0010|0010", "Phantom^Generated");
  itk::EncapsulateMetaData<std::string>(tags, "0020|000d", spec.seriesUid + ".0");
  itk::EncapsulateMetaData<std::string>(tags, "0020|000e", spec.seriesUid);
  itk::EncapsulateMetaData<std::string>(tags, "0020|0013", instance);
  itk::EncapsulateMetaData<std::string>(tags, "0020|0052", spec.seriesUid + ".9");
  itk::EncapsulateMetaData<std::string>(tags, "0028|0004", "MONOCHROME2");
  if (!spec.description.empty())
  {
    itk::EncapsulateMetaData<std::string>(tags, "0008|103e", spec.description);
  }
  const std::array<double, 3> normal = spec.Normal();
  const std::array<double, 3> position = spec.Position(k);
  // Three dimensions although there is one slice, so that the position and direction along the
  // normal are part of what ITK is given.
  io->SetNumberOfDimensions(3);
  // The first axis runs along a row, from one column to the next, so the column spacing comes
  // first.
  const std::array<double, 3> spacing{ spec.columnSpacing, spec.rowSpacing, spec.sliceSpacing };
  const std::array<const std::array<double, 3> *, 3> axes{ &spec.rowDirection, &spec.columnDirection, &normal };
  const std::array<unsigned int, 3> sizes{ spec.columns, spec.rows, 1 };
  itk::ImageIORegion region(3);
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    io->SetDimensions(axis, sizes[axis]);
    io->SetSpacing(axis, spacing[axis]);
    io->SetOrigin(axis, position[axis]);
    io->SetDirection(axis, std::vector<double>(axes[axis]->begin(), axes[axis]->end()));
    region.SetIndex(axis, 0);
    region.SetSize(axis, sizes[axis]);
  }
  io->SetComponentType(itk::IOComponentEnum::SHORT);
  io->SetPixelType(itk::IOPixelEnum::SCALAR);
  io->SetNumberOfComponents(1);
  io->SetIORegion(region);
  const std::string name = spec.fileName ? spec.fileName(k) : "slice-" + std::to_string(k) + ".dcm";
  // Repeats carry a prefix, as in "r1-slice-0.dcm", so they do not overwrite the first file of the
  // same slice.
  const std::filesystem::path path = folder / (repeat == 0 ? name : "r" + std::to_string(repeat) + "-" + name);
  io->SetFileName(path.string());
  io->Write(pixels.data());
  // True when ITK's own output already has what is asked for; the file is then not rewritten on
  // this account. A new storage option in the specification has to be added here, or it would be
  // skipped.
  const bool storageAsItkWrites = !spec.storage && !spec.rgb && spec.extraPixelBytes == 0 &&
                                  spec.photometric == "MONOCHROME2" && spec.rescaleSlope == "1" &&
                                  spec.rescaleIntercept == "0" && !spec.sliceRescale;
  const bool sopClassAsItkWrites = spec.sopClassUid == "1.2.840.10008.5.1.4.1.1.2";
  if (!spec.leftOut.empty() || !storageAsItkWrites || !sopClassAsItkWrites || spec.iconAndPrivateSequences)
  {
    Rewrite(path, [&](gdcm::File & file) {
      gdcm::DataSet & elements = file.GetDataSet();
      if (!storageAsItkWrites)
      {
        WriteStorage(spec, k, elements);
      }
      if (!sopClassAsItkWrites)
      {
        SetSopClass(file, spec.sopClassUid);
      }
      if (spec.iconAndPrivateSequences)
      {
        AddIconAndPrivateSequences(elements);
      }
      // Runs after the other changes, so it can also remove elements that they have just written.
      for (const std::string & key : spec.leftOut)
      {
        gdcm::Tag tag;
        tag.ReadFromPipeSeparatedString(key.c_str());
        elements.Remove(tag);
      }
    });
  }
  // Needs the final pixel elements in place, since the image is decoded from them before it is
  // encoded again.
  if (!spec.transferSyntax.empty())
  {
    ChangeTransferSyntax(path, spec.transferSyntax);
    if (spec.storage)
    {
      // GDCM's encoders write High Bit one below Bits Stored, whatever the values' bits.
      Rewrite(path, [&spec](gdcm::File & file) { SetUs(file.GetDataSet(), 0x0102, spec.storage->highBit); });
    }
  }
  // Has to be last, as GDCM's writer would add the header again. Without it the file no longer
  // names its transfer syntax.
  if (spec.withoutMetaHeader)
  {
    RemoveMetaHeader(path);
  }
  return path;
}

} // namespace

// The factor 85 keeps the three samples of a pixel apart. Slice 2, row 1, column 0, sample 2 gives
// 80 + 10 + 170 = 260, which wraps to 4.
unsigned char DicomRgbValue(unsigned int x, unsigned int y, unsigned int k, unsigned int c)
{
  return static_cast<unsigned char>((40 * k + 10 * y + x + 85 * c) % 256);
}

std::vector<std::filesystem::path> WriteDicomSeries(const DicomSeriesSpec & spec, const std::filesystem::path & folder)
{
  std::filesystem::create_directories(folder);
  std::vector<std::filesystem::path> written;
  for (unsigned int repeat = 0; repeat < spec.repeats; ++repeat)
  {
    for (unsigned int k = spec.firstSlice; k < spec.firstSlice + spec.slices; ++k)
    {
      // Omitted slices are given by their own number k and missing from every repeat; the
      // positions and instance numbers of the others stay as they were, so a real gap remains.
      if (std::find(spec.omitted.begin(), spec.omitted.end(), k) == spec.omitted.end())
      {
        written.push_back(WriteSlice(spec, k, repeat, folder));
      }
    }
  }
  return written;
}

// The list of slices must not be empty, and its first slice must not be among those omitted, as
// that slice is written as the file to be changed. Frames follow the list's order, repeated or
// unsorted entries included.
std::filesystem::path WriteEnhancedDicom(const DicomSeriesSpec & spec, const std::vector<unsigned int> & frameSlices,
                                         const std::filesystem::path & file)
{
  // Limits the copy to one plain file under the wanted name. The transfer syntax is put off
  // because the pixel data are replaced uncompressed below, and the meta header is kept because it
  // is edited there.
  DicomSeriesSpec first = spec;
  first.slices = 1;
  first.firstSlice = frameSlices.front();
  first.repeats = 1;
  first.transferSyntax.clear();
  first.withoutMetaHeader = false;
  first.fileName = [&file](unsigned int) { return file.filename().string(); };
  std::filesystem::create_directories(file.parent_path());
  WriteDicomSeries(first, file.parent_path());
  Rewrite(file, [&](gdcm::File & written) {
    gdcm::DataSet & elements = written.GetDataSet();
    SetSopClass(written, "1.2.840.10008.5.1.4.1.1.2.1"); // Enhanced CT Image Storage
    // Position, orientation, pixel spacing, slice thickness and spacing between slices leave the
    // top level, so that a reader has to take the geometry from the functional groups.
    for (const gdcm::Tag & tag : { gdcm::Tag(0x0020, 0x0032), gdcm::Tag(0x0020, 0x0037), gdcm::Tag(0x0028, 0x0030),
                                   gdcm::Tag(0x0018, 0x0050), gdcm::Tag(0x0018, 0x0088) })
    {
      elements.Remove(tag);
    }
    SetElement(elements, 0x0028, 0x0008, gdcm::VR::IS, std::to_string(frameSlices.size()));
    const auto one = [](std::uint16_t group, std::uint16_t element, const std::string & value) {
      gdcm::DataSet item;
      SetElement(item, group, element, gdcm::VR::DS, value);
      return item;
    };
    const std::array<double, 3> & r = spec.rowDirection;
    const std::array<double, 3> & c = spec.columnDirection;
    // Holds what is the same for all frames: the orientation and the pixel measures. The positions
    // differ and go into the items by frame.
    gdcm::DataSet shared;
    shared.Insert(
      SequenceElement(0x0020, 0x9116, { one(0x0020, 0x0037, DecimalString({ r[0], r[1], r[2], c[0], c[1], c[2] })) }));
    gdcm::DataSet measures = one(0x0028, 0x0030, DecimalString({ spec.rowSpacing, spec.columnSpacing }));
    // The spacing may be negative when slices run against the normal, but a thickness has no sign.
    SetElement(measures, 0x0018, 0x0050, gdcm::VR::DS, DecimalString({ std::abs(spec.sliceSpacing) }));
    shared.Insert(SequenceElement(0x0028, 0x9110, { measures }));
    elements.Replace(SequenceElement(0x5200, 0x9229, { shared }));
    std::vector<gdcm::DataSet> frames;
    std::vector<char> pixels;
    // The items and the pixels are appended in the same pass, so item i belongs to the i-th block
    // of pixels: the list {2, 0} makes slice 2 the first frame.
    for (const unsigned int k : frameSlices)
    {
      const std::array<double, 3> p = spec.Position(k);
      gdcm::DataSet frame;
      frame.Insert(SequenceElement(0x0020, 0x9113, { one(0x0020, 0x0032, DecimalString({ p[0], p[1], p[2] })) }));
      frames.push_back(frame);
      const std::vector<char> slice = PixelBytes(spec, k);
      pixels.insert(pixels.end(), slice.begin(), slice.end());
    }
    elements.Replace(SequenceElement(0x5200, 0x9230, frames));
    SetPixelData(elements, pixels, !spec.rgb && (!spec.storage || spec.storage->bitsAllocated > 8));
    gdcm::FileExplicitFilter explicitVr;
    explicitVr.SetFile(written);
    explicitVr.Change();
    // The header has to name the explicit VRs that the filter above has given the elements, as the
    // writer encodes the data set by this entry.
    written.GetHeader().SetDataSetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
  });
  // Comes after all frames are in, so that the encoder sees the complete multi-frame image.
  if (!spec.transferSyntax.empty())
  {
    ChangeTransferSyntax(file, spec.transferSyntax);
  }
  return file;
}

} // namespace tarvic::testing
