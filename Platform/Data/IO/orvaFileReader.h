#ifndef orvaFileReader_h
#define orvaFileReader_h

#include "orvaBaseData.h"
#include "orvaException.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace orva
{

/** How far a read of several steps has come (the files of a DICOM series): called with the steps
 *  done and their total. Answers false to stop the read, which then throws ReadCancelled. */
using ReadProgress = std::function<bool(std::size_t done, std::size_t total)>;

/** Where a file to load comes from. A file downloaded from an archive (XNAT) is outside input: a
 *  header of it may name only data files inside the folder it was downloaded into. A file opened
 *  from the user's own disk keeps its format's rule. */
enum class FileOrigin
{
  OwnDisk,
  Archive
};

/** Thrown by a read that its ReadProgress stopped: nothing was read. */
class ReadCancelled : public Exception
{
public:
  using Exception::Exception;
  const char * GetNameOfClass() const override { return "ReadCancelled"; }
};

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
   *  series); a StringProperty "read notice" says what the reader found and loaded where that is not
   *  what the user would take from the file (a DICOM series of several images at one position, of
   *  which one slice was loaded), for the user to see. */
  static const char * const DataNameProperty;   // "name"
  static const char * const FilesReadProperty;  // "files"
  static const char * const ReadNoticeProperty; // "read notice"

  /** What the reader reads, for file dialogs: "Images", "Surfaces" ... */
  virtual std::string GetDescription() const = 0;
  /** The extensions it reads, lower case with their dot (".nrrd", ".nii.gz"). */
  virtual std::vector<std::string> GetExtensions() const = 0;
  /** Whether it takes this file; by default, whether the name ends with one of its extensions. */
  virtual bool CanRead(const std::string & path) const;
  /** Reads the file; throws orva::Exception, with the path in the message, on failure. */
  virtual std::vector<BaseData::Pointer> Read(const std::string & path) const = 0;
  /** Reads the file as Read does, telling `progress` how far it has come where the read has
   *  several steps, and stopping (ReadCancelled) when it answers false. By default, Read. */
  virtual std::vector<BaseData::Pointer> ReadWithProgress(const std::string & path, const ReadProgress & progress) const;
  /** Reads a file downloaded from an archive (FileOrigin::Archive) as ReadWithProgress does,
   *  holding it to the rules of outside input. By default ReadWithProgress: for readers of formats
   *  whose files name no other files. */
  virtual std::vector<BaseData::Pointer> ReadFromArchive(const std::string & path, const ReadProgress & progress) const;
};

} // namespace orva

#endif
