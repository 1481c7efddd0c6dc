#ifndef orvaDicomJpegLosslessDecoder_h
#define orvaDicomJpegLosslessDecoder_h

#include <cstddef>

namespace orva
{

/** What a lossless JPEG frame of a DICOM slice must hold for DecodeDicomJpegLossless. */
struct DicomJpegLosslessLayout
{
  unsigned int rows = 0;
  unsigned int columns = 0;
  unsigned int bitsStored = 16;    ///< the frame's precision at least (GDCM's encoder writes 12 bits as 16)
  unsigned int bytesPerSample = 2; ///< Bits Allocated / 8: 1 or 2
};

/** Decodes a lossless JPEG frame (ITU-T T.81 process 14: Huffman coding, any of the seven
 *  predictors, point transform, restart intervals of whole rows) of one component of `layout`'s
 *  rows and columns, of a precision from Bits Stored to Bits Allocated, to `out` (rows * columns
 *  samples of bytesPerSample bytes, little endian: the stream's values, the bits above Bits Stored
 *  too, as GDCM's codec gives them). Returns false, `out` then partly written, for any frame it
 *  does not decode whole: another process, precision or size, several components or scans, a
 *  damaged stream; such frames are left to GDCM's codec, whose reading of them is the reference. */
bool DecodeDicomJpegLossless(const unsigned char * frame, std::size_t size, const DicomJpegLosslessLayout & layout,
                             void * out);

} // namespace orva

#endif
