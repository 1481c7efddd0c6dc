#ifndef tarvicDicomReference_h
#define tarvicDicomReference_h

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tarvic::testing
{

/** A DICOM file as an independent reader reads it (pydicom, through dicom-independent-reading.py):
 *  each frame's values, rescaled, and where its pixels lie in the world. */
struct DicomReference
{
  struct Frame
  {
    bool plane = false;                 ///< the file gives the frame's Image Position and Orientation
    std::array<double, 3> origin{};     ///< the centre of its first pixel (mm)
    std::array<double, 3> rowStep{};    ///< from one column to the next, along a row (mm)
    std::array<double, 3> columnStep{}; ///< from one row to the next (mm)
    std::vector<double> values;         ///< rows of columns of samples
  };
  std::string error; ///< why the reader could not read the file; empty when it could
  unsigned int rows = 0;
  unsigned int columns = 0;
  unsigned int samples = 1;
  std::vector<Frame> frames;
};

/** Reads the files with the independent reader (the script run by `python`), once for all of
 *  them: each file's reading by its path as given. */
std::map<std::string, DicomReference> ReadDicomIndependently(const std::filesystem::path & python,
                                                             const std::filesystem::path & script,
                                                             const std::vector<std::filesystem::path> & files);

} // namespace tarvic::testing

#endif
