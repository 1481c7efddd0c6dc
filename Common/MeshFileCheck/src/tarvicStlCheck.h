#ifndef tarvicStlCheck_h
#define tarvicStlCheck_h

namespace tarvic::meshfile
{

class FileCursor;

/** Checks an STL file, binary or text (told apart as VTK's reader does: by the share of bytes
 *  outside text among the first 256); throws MeshFileDamage with the reason.
 *  - binary: exactly 84 bytes and 50 per triangle its header counts, every corner finite;
 *  - text: "solid", then facets of "facet normal" and three numbers, "outer loop", three
 *    "vertex" lines of three finite decimal numbers, "endloop" and "endfacet", then "endsolid"
 *    (solids may follow one another). */
void CheckStlFile(FileCursor & file);

} // namespace tarvic::meshfile

#endif
