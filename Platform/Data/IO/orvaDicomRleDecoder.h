#ifndef orvaDicomRleDecoder_h
#define orvaDicomRleDecoder_h

#include <cstddef>
#include <string>

namespace orva
{

/** How the pixels of one frame of RLE Lossless data are laid out once decoded. */
struct DicomRleLayout
{
  unsigned int rows = 0;
  unsigned int columns = 0;
  unsigned int samplesPerPixel = 1;
  unsigned int bytesPerSample = 2; ///< Bits Allocated / 8: 1, 2 or 4
  bool planar = false;             ///< Planar Configuration 1: each sample's plane after the other
};

/** Decodes one frame of RLE Lossless data (the frame's fragments, joined: its 64-byte header of
 *  segment count and offsets, then one byte-run segment per byte of each sample, the most
 *  significant first) to `out`, which holds rows * columns * samples * bytes: the frame as native
 *  little-endian pixel data holds it (samples one after the other in each pixel, or plane after
 *  plane when planar). A segment's runs continue across rows; bytes after the last one a segment
 *  needs (its padding) are not read. Returns why a damaged frame cannot be decoded (a segment count
 *  that does not match the layout, offsets outside the frame or out of order, a run that goes past
 *  the segment's end or past the bytes the segment must give, a segment that gives too few), with
 *  `out` then partly written; an empty text when the frame is decoded whole. */
std::string DecodeDicomRle(const unsigned char * frame, std::size_t size, const DicomRleLayout & layout, void * out);

} // namespace orva

#endif
