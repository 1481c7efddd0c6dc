#ifndef tarvicImageFormats_h
#define tarvicImageFormats_h

namespace tarvic
{

// Which of ITK's image formats a reading through OpenImageFile (tarvicImageFileRead.h) finds. A
// source that includes ITK's image reader or writer registers every format ITK was built with as
// its program starts, which loads some twenty IO libraries and their own dependencies (DICOM
// dictionaries, HDF5, MINC, network libraries): more than a short program spends on its work.
// OpenImageFile instead registers the common formats, linked into the program, and loads the rest
// only for a file that none of them recognises; in a program that registered everything already
// (the workbench), both change nothing.

/** Registers ITK's readers of MetaImage, NIfTI (and Analyze) and NRRD files, in ITK's own order. */
void RegisterCommonImageFormats();

/** Loads ITK's other image IO modules, in ITK's own order, and registers their readers; once per
 *  program. Returns true when this added a reader, so that a file no reader recognised before may
 *  be tried again. A module that cannot be loaded is passed over. */
bool RegisterEveryImageFormat();

} // namespace tarvic

#endif
