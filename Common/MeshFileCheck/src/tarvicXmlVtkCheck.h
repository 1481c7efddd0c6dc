#ifndef tarvicXmlVtkCheck_h
#define tarvicXmlVtkCheck_h

namespace tarvic::meshfile
{

class FileCursor;

/** The dataset a VTK XML file must hold. */
enum class XmlDataSet
{
  PolyData,        ///< .vtp
  UnstructuredGrid ///< .vtu
};

/** Checks a VTK XML file of `expected` (VTK 9's layouts: inline ascii, inline base64, appended raw
 *  or base64, UInt32 or UInt64 headers, zlib-compressed blocks) before VTK's reader reads it;
 *  throws MeshFileDamage naming the element or array, the place and the problem:
 *  - the XML well formed, the VTKFile element of the dataset's type, byte order, header type and
 *    compressor VTK reads;
 *  - in every piece: counts that are decimal numbers; points with three finite coordinates;
 *    point and cell data and field data of as many values as their tuples and components ask;
 *  - cells: offsets that grow from the first cell to the connectivity's size, connectivity ids
 *    within [0, points), cell types VTK knows with their number of points, polyhedra with whole
 *    face streams. */
void CheckXmlVtkFile(FileCursor & file, XmlDataSet expected);

} // namespace tarvic::meshfile

#endif
