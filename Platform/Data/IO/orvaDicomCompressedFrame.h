#ifndef orvaDicomCompressedFrame_h
#define orvaDicomCompressedFrame_h

#include "orvaDicomSlice.h"

#include <vector>

namespace orva
{

/** Whether DecodeDicomFrame decodes the slice's pixel data: one frame, in fragments, of RLE
 *  Lossless, JPEG Lossless (process 14, first-order prediction) or JPEG 2000 (lossless only),
 *  8, 16 or (RLE alone) 32 bits allocated. */
bool DecodesDicomFrame(const tarvic::DicomHeader & header);

/** Decodes the compressed pixel data of a checked slice of one frame (DecodesDicomFrame) to its
 *  stored values, laid out as native little-endian pixel data holds them (rows * columns * samples
 *  * Bits Allocated / 8 bytes, the bits above Bits Stored as the stream has them); returns where
 *  they are in `aside`, which holds the frame's compressed bytes on the way too (one for each
 *  thread decoding, kept from slice to slice so that it is allocated once). RLE Lossless is decoded
 *  by our own decoder, JPEG by ours too where it decodes the frame (one grey component of Bits
 *  Stored precision, nothing unusual), else by GDCM's codec, and JPEG 2000 by GDCM's codec, on the
 *  calling thread alone. `bitsStored`
 *  and `highBit` are set to the header's, or to those GDCM's codec finds in the stream where it
 *  holds more bits (as GDCM's reading of the whole file then takes them). Returns null where the
 *  codec takes the stream for other pixels still (another sign, size or number of samples), which
 *  GDCM's reading of the whole file then settles. Throws DicomSeriesProblem naming the file and why
 *  it cannot be decoded. May be called from several threads at once. */
const char * DecodeDicomFrame(const DicomSlice & slice, std::vector<char> & aside, unsigned int & bitsStored,
                              unsigned int & highBit);

} // namespace orva

#endif
