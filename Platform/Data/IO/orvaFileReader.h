#ifndef orvaFileReader_h
#define orvaFileReader_h

#include "orvaBaseData.h"

#include <string>
#include <vector>

namespace orva
{

/** Reads data of one family of file formats. Readers are registered with the CoreObjectFactory,
 *  which IOUtil asks for the reader of a file; modules register readers of their own data types. */
class FileReader
{
public:
  virtual ~FileReader() = default;

  /** Keys of properties that a reader may give the data it reads (BaseData::SetProperty) and
   *  loading (IOUtil::Load) reads. A StringProperty "name" names the data's node in place of the
   *  file name (a DICOM series: its description); a StringProperty "files" lists, one path a line,
   *  the files the data was read from where that is more than the one given (the slices of a DICOM
   *  series). */
  static const char * const DataNameProperty;  // "name"
  static const char * const FilesReadProperty; // "files"

  /** What the reader reads, for file dialogs: "Images", "Surfaces" ... */
  virtual std::string GetDescription() const = 0;
  /** The extensions it reads, lower case with their dot (".nrrd", ".nii.gz"). */
  virtual std::vector<std::string> GetExtensions() const = 0;
  /** Whether it takes this file; by default, whether the name ends with one of its extensions. */
  virtual bool CanRead(const std::string & path) const;
  /** Reads the file; throws orva::Exception, with the path in the message, on failure. */
  virtual std::vector<BaseData::Pointer> Read(const std::string & path) const = 0;
};

} // namespace orva

#endif
