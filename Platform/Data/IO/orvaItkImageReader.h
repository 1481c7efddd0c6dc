#ifndef orvaItkImageReader_h
#define orvaItkImageReader_h

#include "orvaFileReader.h"

namespace orva
{

/** Reads images along the project's one road from a file name to checked data
 *  (tarvicImageFileRead.h): NIfTI (NIfTI-2 through our own reader), NRRD, MetaImage, and every
 *  other format whose ITK reader is available. The pixel type is kept as stored in the file. */
class ItkImageReader : public FileReader
{
public:
  std::string GetDescription() const override { return "Images"; }
  /** The read extensions that ITK's image IO classes report. */
  std::vector<std::string> GetExtensions() const override;
  /** Whether one of ITK's image IO classes can read the file (judged by its content). */
  bool CanRead(const std::string & path) const override;
  std::vector<BaseData::Pointer> Read(const std::string & path) const override;
  /** A NRRD or MetaImage header downloaded from the archive is refused, with the reason, when its
   *  data files (ElementDataFile, data file, their lists and numbered patterns) do not all lie
   *  inside its own folder. */
  std::vector<BaseData::Pointer> ReadFromArchive(const std::string & path, const ReadProgress & progress) const override;

private:
  std::vector<BaseData::Pointer> Read(const std::string & path, FileOrigin origin) const;
};

} // namespace orva

#endif
