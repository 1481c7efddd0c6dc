#ifndef tarvicVoxelDataLayout_h
#define tarvicVoxelDataLayout_h

#include <cstdint>
#include <string>
#include <vector>

namespace tarvic
{
namespace imagecheck
{

/** Where an image file keeps its voxel data, as its header says, and whether the header can be
 *  read at all: read by our own small readers of the headers of NIfTI (and Analyze), NRRD and
 *  MetaImage files, the formats whose ITK readers go on with a file cut short (NIfTI, MetaImage),
 *  allocate what a header promises before finding that the file cannot hold it (all three), or
 *  crash, hang or misread on a damaged header field. */
struct VoxelDataLayout
{
  enum class Encoding
  {
    Raw,     ///< the voxel bytes as they are
    Deflate, ///< a gzip or zlib stream
    Text,    ///< numbers written as text, at least two characters each but the last
    Hex,     ///< two hexadecimal digits per byte
    Other    ///< an encoding whose size is not checked (bzip2)
  };

  /** False when the file lays out its voxels in a way these checks leave to the format's reader
   *  (an image of no voxels, say); nothing is checked then. */
  bool known = false;
  /** Set when the header itself is unusable: a field the reader would misread or fail on, geometry
   *  that is not finite or not orthonormal, sizes that cannot be multiplied out. The reason with
   *  its place ("line 7: ...", "byte 108 (vox_offset): ..."), without the file name. */
  std::string headerProblem;

  std::string headerFile; ///< the file the header was read from
  std::string dataFile;   ///< the file that holds the voxels (the header's own file, or another)
  /** When the voxels are split over several data files (NRRD and MetaImage lists), all of them in
   *  order, each holding an equal share of the voxel data as `dataFile` would hold the whole. */
  std::vector<std::string> pieceFiles;
  Encoding encoding = Encoding::Raw;
  std::uint64_t start = 0;       ///< byte of dataFile where the voxels (or their compressed stream) begin
  bool atEnd = false;            ///< the voxels are the last bytes of dataFile, wherever they begin
  std::uint64_t skip = 0;        ///< bytes of the decompressed stream before the voxels (NIfTI .nii.gz)
  std::uint64_t streamBytes = 0; ///< length of the compressed stream when the header gives it, else 0
  std::uint64_t bytes = 0;       ///< bytes of voxel data the header promises
  std::uint64_t valueBytes = 1;  ///< bytes of one stored value (for text encodings)
  bool realValues = false;       ///< the stored values are real numbers (else whole ones)
  bool signedValues = false;     ///< the stored whole numbers have a sign
  /** Whether the compressed stream must be decompressed through to know that it is whole: the
   *  format's reader goes on with a short stream. */
  bool checkStream = false;
  /** Whether that check must come before the format's reader reads the stream, since the reader
   *  prints lines of its own on a damaged one (MetaImage); beside the reading otherwise. */
  bool checkFirst = false;
  /** Whether the data holds the image's values themselves, one after the other from `start` (raw)
   *  or from `skip` of the stream (compressed), as ReadVoxelData reads them: NIfTI files of one
   *  file whose values are not scaled and whose data begins where the header says. */
  bool plainValues = false;
  /** Whether the values are stored in the byte order opposite to this machine's. */
  bool swapBytes = false;
};

/** The layouts of the three formats; `path` names the header file (for NIfTI .nii.gz the whole
 *  file is one compressed stream; an Analyze ".img" is read through its ".hdr"). A header that
 *  cannot be read as the format gives its `headerProblem`. */
VoxelDataLayout ReadNiftiLayout(const std::string & path);
VoxelDataLayout ReadNrrdLayout(const std::string & path);
VoxelDataLayout ReadMetaImageLayout(const std::string & path);

/** Whether the voxel data that `layout` describes can lie in its data file, judged by the file's
 *  size alone: exactly for raw data, by the largest ratio a deflate stream reaches for compressed
 *  data. Returns the reason, without the file name, or an empty text. */
std::string VoxelDataSizeProblem(const VoxelDataLayout & layout);

/** The product of `count` and `factor`, or false when it does not fit in 64 bits. */
bool MultiplySizes(std::uint64_t count, std::uint64_t factor, std::uint64_t & product);

/** The size of a file in bytes, or false when it cannot be read. */
bool SizeOfFile(const std::string & path, std::uint64_t & size);

/** A path next to `headerPath`: `name` itself when absolute, else in the header's folder. */
std::string BesideHeader(const std::string & headerPath, const std::string & name);

} // namespace imagecheck
} // namespace tarvic

#endif
