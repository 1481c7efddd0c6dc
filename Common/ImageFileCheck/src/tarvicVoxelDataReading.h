#ifndef tarvicVoxelDataReading_h
#define tarvicVoxelDataReading_h

#include "tarvicCompressedStream.h"
#include "tarvicVoxelDataLayout.h"
#include "tarvicVoxelValueAssembler.h"

#include <string>

namespace tarvic
{
namespace imagecheck
{

/** Why a compressed stream that `reading` decoded cannot give the voxel data `layout` promises (it
 *  is damaged, ends early or lacks its trailer), or an empty text. */
std::string CompressedStreamProblem(const VoxelDataLayout & layout, const StreamReading & reading);

/** Reads the voxel values that `layout` lays out in one data file, raw or compressed (no text,
 *  no pieces), as they are stored, and hands them to `values` in batches in this machine's byte
 *  order: the file's data is never held whole. Returns why the values must not be used (the file
 *  or its stream ends early or is damaged), or an empty text. */
std::string ReadLaidOutValues(const VoxelDataLayout & layout, const VoxelValues & values);

} // namespace imagecheck
} // namespace tarvic

#endif
