#ifndef tarvicXmlVtkCells_h
#define tarvicXmlVtkCells_h

#include "tarvicXmlArrayValues.h"
#include "tarvicXmlVtkDocument.h"

#include <cstdint>
#include <string>

namespace tarvic::meshfile
{

/** The cells of one kind in a piece of a VTK XML file (Verts, Lines, Strips or Polys of polydata;
 *  Cells of an unstructured grid), read as VTK's reader reads them: "offsets" where each cell ends
 *  in "connectivity", growing to its size (polydata cells have a point or more); every point id
 *  within [0, points); for grids, "types" VTK knows with their numbers of points, and for
 *  polyhedra "faceoffsets" and "faces" whose face streams are whole. Throws MeshFileDamage naming
 *  the array, the place and the problem. */
class XmlVtkCells
{
public:
  XmlVtkCells(const std::string & path, const XmlVtkDocument & document, const XmlDataPlaces & places, std::int64_t points,
              bool polyData);

  /** Checks the `count` cells of the element `cells`; `where` names them in messages ("the Polys
   *  of piece 0"). */
  void Check(const XmlElement & cells, std::uint64_t count, const std::string & where);

private:
  /** An integer array of the cells: "connectivity", "offsets", "types"... */
  XmlArrayValues IdArray(const XmlElement & cells, const char * name, const std::string & where);
  void CellTypes(const XmlElement & cells, std::uint64_t count, const std::string & where);
  void Faces(const XmlElement & cells, std::uint64_t count, const std::string & where);
  [[noreturn]] static void Refuse(const XmlElement & element, const std::string & problem);

  const std::string & m_Path;
  const XmlVtkDocument & m_Document;
  const XmlDataPlaces & m_Places;
  std::int64_t m_Points;
  bool m_PolyData;
};

} // namespace tarvic::meshfile

#endif
