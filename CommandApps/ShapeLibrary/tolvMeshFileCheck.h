#ifndef tolvMeshFileCheck_h
#define tolvMeshFileCheck_h

#include <string>

namespace tolv
{

/** Whether a surface file holds what it promises, checked before a VTK reader parses it, which
 *  would otherwise crash on a legacy VTK file shorter than its point and cell counts, read a
 *  binary STL whose triangle count disagrees with its size as random triangles, and read an OBJ
 *  coordinate "nan" (or a word) as 0:
 *  - STL (type code 0): a binary file holds exactly 84 bytes and 50 per triangle it counts; a text
 *    file ends with its "endsolid" line;
 *  - OBJ (1): every vertex line holds three finite numbers and every face line vertex numbers;
 *  - legacy VTK (2): the points, cells and point or cell data it announces are all there, as
 *    many values as their counts say (in text or binary).
 *  Returns the reason, without the file name, or an empty text. */
std::string MeshFileProblem(const std::string & fileName, int typeCode);

} // namespace tolv

#endif
