#ifndef orvaItkImageReader_h
#define orvaItkImageReader_h

#include "orvaFileReader.h"

namespace orva
{

/** Reads images with ITK's image IO: NIfTI, NRRD, MetaImage, and every other format whose ITK
 *  reader is available. The pixel type is kept as stored in the file. */
class ItkImageReader : public FileReader
{
public:
  std::string GetDescription() const override { return "Images"; }
  /** The read extensions that ITK's image IO classes report. */
  std::vector<std::string> GetExtensions() const override;
  /** Whether one of ITK's image IO classes can read the file (judged by its content). */
  bool CanRead(const std::string & path) const override;
  std::vector<BaseData::Pointer> Read(const std::string & path) const override;
};

} // namespace orva

#endif
