#ifndef tarvicVtkInformationKeys_h
#define tarvicVtkInformationKeys_h

#include <string>

namespace tarvic::meshfile
{

/** What VTK's readers take as the value of an information key that a file stores with an array. */
enum class InformationValue
{
  Unknown,    ///< a key VTK's own modules do not define: its readers warn and skip it
  DoublePair, ///< two numbers (the ranges of a data array)
  Integer,    ///< one integer
  Text        ///< one text
};

/** The value of the information key `name` of `location` ("L2_NORM_RANGE", "vtkDataArray"), as VTK
 *  defines it for data arrays. */
InformationValue InformationKeyValue(const std::string & name, const std::string & location);

} // namespace tarvic::meshfile

#endif
