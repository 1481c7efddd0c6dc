#ifndef tarvicNifti2Copy_h
#define tarvicNifti2Copy_h

#include <filesystem>

namespace tarvic::testing
{

/** Writes the NIfTI-1 file `nifti1` (one file, ".nii", in this machine's byte order, as ITK writes
 *  it) as a NIfTI-2 file `nifti2` (".nii", or ".nii.gz" compressed with gzip): every field carried
 *  over to its NIfTI-2 place and width (so its transforms, spacing and scaling are the same
 *  numbers), the voxels after the 544 bytes of header and extension flag. The NIfTI-1 file, read by
 *  ITK's own NIfTI reader, is the independent reading of the copy. Throws when it cannot. */
void WriteNifti2Copy(const std::filesystem::path & nifti1, const std::filesystem::path & nifti2);

} // namespace tarvic::testing

#endif
