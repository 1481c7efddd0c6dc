#ifndef orvaItkImageWriter_h
#define orvaItkImageWriter_h

#include "orvaFileWriter.h"

namespace orva
{

/** Writes images with ITK's image IO, choosing the format by the extension (".nrrd" NRRD with
 *  gzip-compressed data, ".nii.gz" compressed NIfTI, ".mha" ...): the formats of
 *  ImageFileFormat::Written, each only for the images a file of it holds whole (no 3-D image as
 *  BMP). A 2-D image is written as 2-D. */
class ItkImageWriter : public FileWriter
{
public:
  std::string GetDescription() const override { return "Images"; }
  std::vector<std::string> GetExtensions() const override;
  bool CanWrite(const BaseData * data, const std::string & path) const override;
  std::string GetRefusal(const BaseData * data, const std::string & path) const override;

protected:
  void DoWrite(const BaseData * data, const std::string & path) const override;
};

} // namespace orva

#endif
