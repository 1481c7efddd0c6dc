#ifndef tarvicLegacyVtkArrays_h
#define tarvicLegacyVtkArrays_h

#include "tarvicLegacyVtkValues.h"

#include <cstdint>
#include <string>

namespace tarvic::meshfile
{

class FileCursor;
class TextScanner;

/** Walks the data arrays of a legacy VTK file as VTK's reader reads them (point and cell data,
 *  field data, and the METADATA after an array), checking that each holds as many values of its
 *  type as it announces; throws MeshFileDamage with the place and the problem. */
class LegacyVtkArrays
{
public:
  LegacyVtkArrays(TextScanner & text, bool binary);

  /** The arrays of one POINT_DATA or CELL_DATA of `tuples`: SCALARS, COLOR_SCALARS,
   *  LOOKUP_TABLE, VECTORS, NORMALS, TEXTURE_COORDINATES, TENSORS, TENSORS6, GLOBAL_IDS,
   *  PEDIGREE_IDS, EDGE_FLAGS and FIELD, up to the end of the file or the next POINT_DATA or
   *  CELL_DATA, whose keyword it returns (in lower case; empty at the end). */
  std::string DataArrays(std::uint64_t tuples);

  /** FIELD <name> <arrays>, then each array: <name> <components> <tuples> <type> and its values
   *  (or NULL_ARRAY). Arrays of point or cell data have their `tuples` (when not negative). */
  void Field(std::int64_t tuples);

  /** An array's optional METADATA: lines up to a blank one, of COMPONENT_NAMES (a line per
   *  component) and INFORMATION <n> (n pairs of a NAME line and a DATA line of keys VTK knows). */
  void Metadata(std::uint64_t components);

private:
  void InformationEntry();
  std::string MetadataLine();
  std::uint64_t Count(const char * what);
  LegacyValueType Type();
  void EndOfHeaderLine(const LegacyValueType & type, std::uint64_t count);

  TextScanner & m_Text;
  FileCursor & m_File;
  bool m_Binary;
};

} // namespace tarvic::meshfile

#endif
