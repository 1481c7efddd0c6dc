#ifndef tarvicObjCheck_h
#define tarvicObjCheck_h

namespace tarvic::meshfile
{

class FileCursor;

/** Checks a Wavefront OBJ file line by line, as VTK's OBJ reader reads it; throws MeshFileDamage
 *  with the reason. Lines are at most 65535 characters (a line ending in "\" goes on in the next);
 *  vertices ("v") hold three or more finite decimal numbers, texture coordinates ("vt") one to
 *  three and normals ("vn") three; faces ("f"), lines ("l") and points ("p") name three, two and one
 *  or more vertices as "v", "v/t", "v//n" or "v/t/n", each a decimal integer other than 0: counted
 *  from 1 up to the number of its kind in the file, or back from -1 over those defined before it. */
void CheckObjFile(FileCursor & file);

} // namespace tarvic::meshfile

#endif
