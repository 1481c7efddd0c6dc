#ifndef orvaFileWriter_h
#define orvaFileWriter_h

#include "orvaBaseData.h"

#include <string>
#include <vector>

namespace orva
{

/** Writes data of one type in one family of file formats, chosen by the file's extension. Writers
 *  are registered with the CoreObjectFactory, which IOUtil asks for the writer of a data object
 *  and a path. */
class FileWriter
{
public:
  virtual ~FileWriter() = default;

  virtual std::string GetDescription() const = 0;
  /** The extensions it writes, lower case with their dot. */
  virtual std::vector<std::string> GetExtensions() const = 0;
  /** Whether it writes this data to this path (data type and extension). */
  virtual bool CanWrite(const BaseData * data, const std::string & path) const = 0;
  /** Why it does not write this data of its type to this path of its format (a 3-D image as a
   *  2-D picture), for the message that refuses the path; empty when it writes it, or when the
   *  data or the format is not its own. By default empty. */
  virtual std::string GetRefusal(const BaseData * data, const std::string & path) const;

  /** Writes the data; throws orva::Exception, with the path in the message, on failure. A format
   *  that keeps everything in one file is written to a temporary file in the same folder first and
   *  renamed over `path` once complete, so a failed write leaves no partial file and an existing
   *  file at `path` stays as it was. */
  void Write(const BaseData * data, const std::string & path) const;

protected:
  /** Writes the data to exactly this path; throws on failure. */
  virtual void DoWrite(const BaseData * data, const std::string & path) const = 0;
  /** Whether the format keeps everything in the one file at `path` and names no other file, so
   *  that Write may write it under a temporary name and rename it. By default the platform's
   *  single-file formats (".nii.gz", ".nrrd", ".vtk", ".stl", ".mps" ...); a module's writer of
   *  such a format says so here. */
  virtual bool IsSingleFileFormat(const std::string & path) const;
};

} // namespace orva

#endif
