// Valid image files damaged mechanically, as a fuzzer damages them (flipped bits, bytes deleted and
// repeated, cuts, header numbers set to extremes), byte by byte through their headers: every file
// the check passes must then be read by ITK (through the checks the readers make around it)
// without a crash, a hang, an error or a complaint of the library's own. A file the check refuses
// is fine whatever ITK would do.
#include "tarvicImageFileCheck.h"

#include "tarvicDamagedImageFiles.h"
#include "tarvicMaskFixture.h"
#include "tarvicNifti2Copy.h"
#include "tarvicNifti2ImageIO.h"
#include "tarvicProgramRunner.h"

#include <itkImageFileReader.h>
#include <itkMetaImageIO.h>
#include <itkNiftiImageIO.h>
#include <itkNrrdImageIO.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

namespace
{
namespace mutation // the test sources are compiled as one unit
{

using namespace tarvic::testing;
namespace fs = std::filesystem;
using ImageType = itk::Image<float, 3>;

std::string ReadBytes(const fs::path & path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/** Writes over the file in place and then cuts it to length: the mutated files fit in one block of
 *  the file system, which truncating to 0 would free (and discard) for every mutation. */
void WriteBytes(const fs::path & path, const std::string & bytes)
{
  const int file = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(file, 0) << path;
  ASSERT_EQ(::write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ASSERT_EQ(::ftruncate(file, static_cast<off_t>(bytes.size())), 0);
  ::close(file);
}

/** The reason a reading as the programs and the workbench make it refuses the file, or empty.
 *  The format's reader is the one for its extension (rather than the one the factory finds by
 *  asking every reader, which would take most of the time). */
std::string ReadingProblem(const fs::path & path)
{
  const std::string extension = path.extension().string();
  itk::ImageIOBase::Pointer io;
  if (extension == ".nrrd")
  {
    io = itk::NrrdImageIO::New();
  }
  else if (extension == ".mha")
  {
    io = itk::MetaImageIO::New();
  }
  else if (tarvic::Nifti2ImageIO::New()->CanReadFile(path.c_str()))
  {
    io = tarvic::Nifti2ImageIO::New(); // ours: ITK's reads no NIfTI-2 file
  }
  else
  {
    io = itk::NiftiImageIO::New();
  }
  if (!io->CanReadFile(path.c_str()))
  {
    return "no reader recognises it";
  }
  try
  {
    io->SetFileName(path.string());
    std::string problem = tarvic::CheckImageHeader(*io);
    if (problem.empty())
    {
      io->ReadImageInformation();
      problem = tarvic::CheckImageGeometry(*io);
    }
    if (problem.empty())
    {
      auto reader = itk::ImageFileReader<ImageType>::New();
      reader->SetImageIO(io);
      reader->SetFileName(path.string());
      problem = tarvic::ReadVoxelsChecked(*io, [&] { reader->Update(); });
    }
    return problem;
  }
  catch (const itk::ExceptionObject & e)
  {
    return std::string("the reader: ") + e.GetDescription();
  }
}

/** Runs damaged copies of one file through the check and, where it passes them, the reading. */
class MutationRun
{
public:
  MutationRun(const fs::path & original, const fs::path & folder)
    : m_Bytes(ReadBytes(original))
    , m_Path(folder / ("mutated" + Extension(original)))
  {
  }

  const std::string & Bytes() const { return m_Bytes; }

  void Try(const std::string & what, const std::string & bytes)
  {
    ++m_Tried;
    WriteBytes(m_Path, bytes);
    if (!tarvic::CheckImageFile(m_Path.string()).empty())
    {
      ++m_Refused;
      return;
    }
    // A reading that passes with a complaint of the library's own on standard error is no
    // reading either (it has gone on with what it could not read, or its numerics failed).
    ::testing::internal::CaptureStderr();
    std::string problem = ReadingProblem(m_Path);
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (problem.empty() && !said.empty())
    {
      problem = "the library said: " + said;
    }
    if (!problem.empty() && m_Failures.size() < 20)
    {
      m_Failures.push_back(what + ": passed the check, then " +
                           (problem.size() > 400 ? problem.substr(problem.size() - 400) : problem));
    }
    m_Failed += problem.empty() ? 0 : 1;
  }

  void ExpectNoFailure(const std::string & name) const
  {
    std::string shown;
    for (const std::string & failure : m_Failures)
    {
      shown += "\n  " + failure;
    }
    EXPECT_EQ(m_Failed, 0u) << name << ": " << m_Tried << " tried, " << m_Refused << " refused" << shown;
    EXPECT_GT(m_Refused, 0u) << name;
  }

private:
  static std::string Extension(const fs::path & path)
  {
    const std::string name = path.filename().string();
    return name.substr(name.find('.'));
  }

  std::string m_Bytes;
  fs::path m_Path;
  std::size_t m_Tried = 0;
  std::size_t m_Refused = 0;
  std::size_t m_Failed = 0;
  std::vector<std::string> m_Failures;
};

std::vector<ImageFileCase> SmallMasks(const fs::path & folder)
{
  MaskSpec spec;
  spec.shape = MaskShape::Sphere;
  spec.size = { 6, 6, 5 };
  spec.radii = { 2, 2, 2 };
  spec.spacing = { 0.7, 0.8, 2.5 };
  const double c = 0.9553364891256060; // a rotation of 0.3 about z
  const double s = 0.2955202066613396;
  spec.direction = { c, -s, 0, s, c, 0, 0, 0, 1 };
  return WriteMaskInEachFormat(spec, folder, "small");
}

/** The end of a text header: the blank line of NRRD, the ElementDataFile line of MetaImage. */
std::size_t TextHeaderEnd(const std::string & bytes)
{
  const std::size_t blank = bytes.find("\n\n");
  const std::size_t data = bytes.find("ElementDataFile = LOCAL\n");
  return blank != std::string::npos ? blank + 2 : data + std::strlen("ElementDataFile = LOCAL\n");
}

/** Flips of the `bits` of every byte, deletion and repetition of every byte, and a cut at every
 *  byte, over the first `length` bytes. */
void MutateEveryByte(MutationRun & run, std::size_t length, const std::vector<int> & bits)
{
  const std::string & bytes = run.Bytes();
  for (std::size_t at = 0; at < length; ++at)
  {
    for (const int bit : bits)
    {
      std::string flipped = bytes;
      flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
      run.Try("bit " + std::to_string(bit) + " of byte " + std::to_string(at) + " flipped", flipped);
    }
    run.Try("byte " + std::to_string(at) + " deleted", std::string(bytes).erase(at, 1));
    run.Try("byte " + std::to_string(at) + " repeated", std::string(bytes).insert(at, 1, bytes[at]));
    run.Try("cut at byte " + std::to_string(at), bytes.substr(0, at));
  }
}

TEST(ImageFileMutation, TextHeadersDamagedAtEveryByteAreRefusedOrRead)
{
  TemporaryFolder folder("image-mutation-text");
  for (const ImageFileCase & file : SmallMasks(folder.Path()))
  {
    if (file.path.extension() == ".gz" || file.path.extension() == ".nii")
    {
      continue;
    }
    MutationRun run(file.path, folder.Path());
    // In text: a digit's lowest bit, a letter's case, a byte beyond ASCII. The compressed files'
    // headers differ from the raw ones' in a line or two: their numbers alone are set below.
    if (!file.compressed)
    {
      MutateEveryByte(run, TextHeaderEnd(run.Bytes()), { 0, 5, 7 });
    }
    // Every number of the header set to the extremes a fuzzer tries.
    const std::string & bytes = run.Bytes();
    const std::size_t end = TextHeaderEnd(bytes);
    for (std::size_t at = 0; at < end; ++at)
    {
      const bool starts = std::isdigit(static_cast<unsigned char>(bytes[at])) &&
                          (at == 0 || (!std::isalnum(static_cast<unsigned char>(bytes[at - 1])) && bytes[at - 1] != '.'));
      if (!starts)
      {
        continue;
      }
      std::size_t stop = at;
      while (stop < end && (std::isalnum(static_cast<unsigned char>(bytes[stop])) || bytes[stop] == '.' ||
                            bytes[stop] == '-' || bytes[stop] == '+'))
      {
        ++stop;
      }
      for (const char * extreme : { "0", "-1", "2147483647", "4294967296", "nan", "1e308", "0x10", "1e-320" })
      {
        run.Try("number at byte " + std::to_string(at) + " set to " + extreme,
                std::string(bytes).replace(at, stop - at, extreme));
      }
    }
    run.ExpectNoFailure(file.name);
  }
}

TEST(ImageFileMutation, NiftiHeadersDamagedAtEveryBitAndFieldAreRefusedOrRead)
{
  TemporaryFolder folder("image-mutation-nifti");
  const std::vector<ImageFileCase> files = SmallMasks(folder.Path());
  MutationRun run(files[0].path, folder.Path());
  MutateEveryByte(run, 352, { 0, 1, 2, 3, 4, 5, 6, 7 });
  // Each numeric field the reader uses set to the extremes, in its own type.
  const std::string & bytes = run.Bytes();
  const double extremes[] = {
    0.0, -1.0, 2147483647.0, 4294967296.0, std::numeric_limits<double>::quiet_NaN(), 1e308, 1e-30
  };
  const auto asFloat = [](double value) {
    return std::fabs(value) > std::numeric_limits<float>::max()
             ? std::copysign(std::numeric_limits<float>::infinity(), value)
             : static_cast<float>(value);
  };
  const auto put = [&](std::size_t offset, auto value) {
    std::string damaged = bytes;
    std::memcpy(&damaged[offset], &value, sizeof(value));
    return damaged;
  };
  for (const double extreme : extremes)
  {
    const std::string shown = " set to " + std::to_string(extreme);
    run.Try("sizeof_hdr" + shown,
            put(0, static_cast<std::int32_t>(std::isfinite(extreme) ? std::fmod(extreme, 4294967296.0) : 0)));
    for (std::size_t offset = 40; offset < 76; offset += 2) // dim[], intent parameters' neighbours, datatype, bitpix...
    {
      const double clamped = std::isfinite(extreme) ? std::fmod(extreme, 65536.0) : 0.0;
      run.Try("int16 at byte " + std::to_string(offset) + shown, put(offset, static_cast<std::int16_t>(clamped)));
    }
    for (std::size_t offset = 76; offset < 124; offset += 4) // pixdim[], vox_offset, scl_slope, scl_inter, slice_end
    {
      run.Try("float at byte " + std::to_string(offset) + shown, put(offset, asFloat(extreme)));
    }
    for (std::size_t offset = 252; offset < 256; offset += 2) // qform_code, sform_code
    {
      const double clamped = std::isfinite(extreme) ? std::fmod(extreme, 65536.0) : 0.0;
      run.Try("code at byte " + std::to_string(offset) + shown, put(offset, static_cast<std::int16_t>(clamped)));
    }
    for (std::size_t offset = 256; offset < 328; offset += 4) // quaternion, offsets, srow_x..srow_z
    {
      run.Try("float at byte " + std::to_string(offset) + shown, put(offset, asFloat(extreme)));
    }
  }
  run.ExpectNoFailure(files[0].name);
}

TEST(ImageFileMutation, Nifti2HeadersDamagedAtEveryBitAndFieldAreRefusedOrRead)
{
  TemporaryFolder folder("image-mutation-nifti2");
  const std::vector<ImageFileCase> files = SmallMasks(folder.Path());
  for (const char * name : { "small2.nii", "small2.nii.gz" })
  {
    SCOPED_TRACE(name);
    WriteNifti2Copy(files[0].path, folder / name);
    MutationRun run(folder / name, folder.Path());
    const bool compressed = std::string(name).find(".gz") != std::string::npos;
    // The header lies inside the stream of a .nii.gz: its own bytes are damaged there.
    MutateEveryByte(run, compressed ? 40 : 548, { 0, 1, 2, 3, 4, 5, 6, 7 });
    if (compressed)
    {
      run.ExpectNoFailure(name);
      continue;
    }
    // Each numeric field the reader uses set to the extremes, in its own type.
    const std::string & bytes = run.Bytes();
    const auto put = [&](std::size_t offset, auto value) {
      std::string damaged = bytes;
      std::memcpy(&damaged[offset], &value, sizeof(value));
      return damaged;
    };
    for (const double extreme : { 0.0, -1.0, 2147483647.0, 4294967296.0, 9.3e18, std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(), 1e308, 1e-30, 5e-324 })
    {
      const std::string shown = " set to " + std::to_string(extreme);
      const auto whole = [extreme](double limit) {
        return std::isfinite(extreme) ? std::fmod(std::trunc(extreme), limit) : 0.0;
      };
      run.Try("sizeof_hdr" + shown, put(0, static_cast<std::int32_t>(whole(4294967296.0))));
      run.Try("datatype" + shown, put(12, static_cast<std::int16_t>(whole(65536.0))));
      run.Try("bitpix" + shown, put(14, static_cast<std::int16_t>(whole(65536.0))));
      for (std::size_t offset = 16; offset < 80; offset += 8) // dim[]
      {
        run.Try("dim at byte " + std::to_string(offset) + shown, put(offset, static_cast<std::int64_t>(whole(9.2e18))));
      }
      run.Try("vox_offset" + shown, put(168, static_cast<std::int64_t>(whole(9.2e18))));
      for (std::size_t offset : { 344, 348 }) // qform_code, sform_code
      {
        run.Try("code at byte " + std::to_string(offset) + shown,
                put(offset, static_cast<std::int32_t>(whole(4294967296.0))));
      }
      // pixdim[], scl_slope, scl_inter, the quaternion, its offsets and srow_x..srow_z
      for (std::size_t offset = 104; offset < 496; offset += 8)
      {
        if (offset < 168 || (offset >= 176 && offset < 192) || offset >= 352)
        {
          run.Try("double at byte " + std::to_string(offset) + shown, put(offset, extreme));
        }
      }
    }
    run.ExpectNoFailure(name);
  }
}

} // namespace mutation
} // namespace
