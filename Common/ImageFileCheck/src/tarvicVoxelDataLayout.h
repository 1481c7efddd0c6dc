#ifndef tarvicVoxelDataLayout_h
#define tarvicVoxelDataLayout_h

#include <cstdint>
#include <string>

namespace tarvic
{

/** Where an image file keeps its voxel data, as its header says: read by our own small readers of
 *  the headers of NIfTI (and Analyze), NRRD and MetaImage files, the formats whose ITK readers go
 *  on with a file cut short (NIfTI, MetaImage) or allocate what a header promises before finding
 *  that the file cannot hold it (all three). */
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

  /** False when the file is of none of these formats, or lays out its voxels in a way these checks
   *  do not follow (several data files, say); nothing is checked then. */
  bool known = false;
  /** Set when the header itself is unusable: its geometry is not finite, or its sizes cannot be
   *  multiplied out. The reason, without the file name. */
  std::string headerProblem;

  std::string headerFile; ///< the file the header was read from
  std::string dataFile;   ///< the file that holds the voxels (the header's own file, or another)
  Encoding encoding = Encoding::Raw;
  std::uint64_t start = 0;       ///< byte of dataFile where the voxels (or their compressed stream) begin
  bool atEnd = false;            ///< the voxels are the last bytes of dataFile, wherever they begin
  std::uint64_t skip = 0;        ///< bytes of the decompressed stream before the voxels (NIfTI .nii.gz)
  std::uint64_t streamBytes = 0; ///< length of the compressed stream when the header gives it, else 0
  std::uint64_t bytes = 0;       ///< bytes of voxel data the header promises
  std::uint64_t valueBytes = 1;  ///< bytes of one stored value (for text encodings)
  /** Whether the compressed stream must be decompressed through to know that it is whole: the
   *  format's reader goes on with a short stream. */
  bool checkStream = false;
  /** Whether the data holds the image's values themselves, one after the other from `start` (raw)
   *  or from `skip` of the stream (compressed), as ReadVoxelData reads them: NIfTI files of one
   *  file whose values are not scaled and whose data begins where the header says. */
  bool plainValues = false;
  /** Whether the values are stored in the byte order opposite to this machine's. */
  bool swapBytes = false;
};

/** The layouts of the three formats; `path` names the header file (for NIfTI .nii.gz the whole
 *  file is one compressed stream). A header that cannot be read as the format gives a layout that
 *  is not known, and is left to the format's reader to refuse. */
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

} // namespace tarvic

#endif
