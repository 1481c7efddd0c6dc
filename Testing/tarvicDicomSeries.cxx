#include "tarvicDicomSeries.h"

#include <gdcmFileExplicitFilter.h>
#include <gdcmImageChangeTransferSyntax.h>
#include <gdcmImageReader.h>
#include <gdcmImageWriter.h>
#include <gdcmReader.h>
#include <gdcmWriter.h>

#include <itkGDCMImageIO.h>
#include <itkMetaDataObject.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace tarvic::testing
{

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

short DicomPixelValue(unsigned int x, unsigned int y, unsigned int k)
{
  return static_cast<short>(100 * k + 10 * y + x);
}

namespace
{

void SetText(gdcm::DataSet & elements, std::uint16_t element, const gdcm::VR & vr, std::string value)
{
  if (value.empty())
  {
    elements.Remove(gdcm::Tag(0x0028, element));
    return;
  }
  if (value.size() % 2 == 1)
  {
    value += ' ';
  }
  gdcm::DataElement text(gdcm::Tag(0x0028, element));
  text.SetVR(vr);
  text.SetByteValue(value.data(), static_cast<std::uint32_t>(value.size()));
  elements.Replace(text);
}

void SetUs(gdcm::DataSet & elements, std::uint16_t element, unsigned int value)
{
  const auto word = static_cast<std::uint16_t>(value);
  gdcm::DataElement number(gdcm::Tag(0x0028, element));
  number.SetVR(gdcm::VR::US);
  number.SetByteValue(reinterpret_cast<const char *>(&word), 2);
  elements.Replace(number);
}

/** Writes the storage, Photometric Interpretation and rescale `spec` asks for over those of slice k
 *  as ITK wrote it. */
void WriteStorage(const DicomSeriesSpec & spec, unsigned int k, gdcm::DataSet & elements)
{
  SetText(elements, 0x0004, gdcm::VR::CS, spec.photometric);
  SetText(elements, 0x1053, gdcm::VR::DS, spec.rescaleSlope);
  SetText(elements, 0x1052, gdcm::VR::DS, spec.rescaleIntercept);
  if (!spec.storage)
  {
    return;
  }
  const DicomStorage & storage = *spec.storage;
  SetUs(elements, 0x0100, storage.bitsAllocated);
  SetUs(elements, 0x0101, storage.bitsStored);
  SetUs(elements, 0x0102, storage.highBit);
  SetUs(elements, 0x0103, storage.pixelRepresentation);
  const std::size_t bytes = storage.bitsAllocated / 8;
  std::vector<char> words(std::size_t(spec.columns) * spec.rows * bytes);
  for (unsigned int y = 0; y < spec.rows; ++y)
  {
    for (unsigned int x = 0; x < spec.columns; ++x)
    {
      const std::uint32_t word = storage.word(x, y, k);
      for (std::size_t b = 0; b < bytes; ++b) // little endian
      {
        words[(std::size_t(y) * spec.columns + x) * bytes + b] = static_cast<char>((word >> (8 * b)) & 0xff);
      }
    }
  }
  gdcm::DataElement pixelData(gdcm::Tag(0x7fe0, 0x0010));
  pixelData.SetVR(bytes == 1 ? gdcm::VR::OB : gdcm::VR::OW);
  pixelData.SetByteValue(words.data(), static_cast<std::uint32_t>(words.size()));
  elements.Replace(pixelData);
}

/** Rewrites the file in the transfer syntax `uid`, with the dictionary's VRs. */
void Transcode(const std::filesystem::path & path, const std::string & uid)
{
  gdcm::ImageReader reader;
  reader.SetFileName(path.string().c_str());
  gdcm::FileExplicitFilter explicitVrs;
  gdcm::ImageChangeTransferSyntax change;
  change.SetTransferSyntax(gdcm::TransferSyntax::GetTSType(uid.c_str()));
  gdcm::ImageWriter writer;
  bool done = reader.Read();
  if (done)
  {
    explicitVrs.SetFile(reader.GetFile());
    change.SetInput(reader.GetImage());
    done = explicitVrs.Change() && change.Change();
  }
  if (done)
  {
    writer.SetFile(reader.GetFile());
    writer.SetImage(change.GetOutput());
    writer.SetFileName(path.string().c_str());
    done = writer.Write();
  }
  if (!done)
  {
    throw std::runtime_error("GDCM could not rewrite " + path.string() + " in the transfer syntax " + uid);
  }
}

/** Writes repeat `repeat` of slice k; returns its path. */
std::filesystem::path WriteSlice(const DicomSeriesSpec & spec, unsigned int k, unsigned int repeat,
                                 const std::filesystem::path & folder)
{
  std::vector<short> pixels(std::size_t(spec.columns) * spec.rows);
  for (unsigned int y = 0; y < spec.rows; ++y)
  {
    for (unsigned int x = 0; x < spec.columns; ++x)
    {
      pixels[std::size_t(y) * spec.columns + x] = spec.pixelValue ? spec.pixelValue(x, y, k) : DicomPixelValue(x, y, k);
    }
  }
  itk::GDCMImageIO::Pointer io = itk::GDCMImageIO::New();
  io->KeepOriginalUIDOn();
  itk::MetaDataDictionary & tags = io->GetMetaDataDictionary();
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
  io->SetNumberOfDimensions(3);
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
  const std::filesystem::path path = folder / (repeat == 0 ? name : "r" + std::to_string(repeat) + "-" + name);
  io->SetFileName(path.string());
  io->Write(pixels.data());
  const bool asItkWrites = !spec.storage && spec.photometric == "MONOCHROME2" && spec.rescaleSlope == "1" &&
                           spec.rescaleIntercept == "0";
  if (!spec.leftOut.empty() || !asItkWrites)
  {
    gdcm::Reader reader;
    reader.SetFileName(path.string().c_str());
    reader.Read();
    gdcm::DataSet & elements = reader.GetFile().GetDataSet();
    if (!asItkWrites)
    {
      WriteStorage(spec, k, elements);
    }
    for (const std::string & key : spec.leftOut)
    {
      gdcm::Tag tag;
      tag.ReadFromPipeSeparatedString(key.c_str());
      elements.Remove(tag);
    }
    gdcm::Writer writer;
    writer.SetFile(reader.GetFile());
    writer.SetFileName(path.string().c_str());
    writer.Write();
  }
  if (!spec.transferSyntax.empty())
  {
    Transcode(path, spec.transferSyntax);
  }
  return path;
}

} // namespace

std::vector<std::filesystem::path> WriteDicomSeries(const DicomSeriesSpec & spec, const std::filesystem::path & folder)
{
  std::filesystem::create_directories(folder);
  std::vector<std::filesystem::path> written;
  for (unsigned int repeat = 0; repeat < spec.repeats; ++repeat)
  {
    for (unsigned int k = spec.firstSlice; k < spec.firstSlice + spec.slices; ++k)
    {
      if (std::find(spec.omitted.begin(), spec.omitted.end(), k) == spec.omitted.end())
      {
        written.push_back(WriteSlice(spec, k, repeat, folder));
      }
    }
  }
  return written;
}

} // namespace tarvic::testing
