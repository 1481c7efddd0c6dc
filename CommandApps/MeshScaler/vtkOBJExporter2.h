#ifndef vtkOBJExporter2_h
#define vtkOBJExporter2_h

#include <vtkExporter.h>

class vtkPolyData;

/** MeshScaler's OBJ exporter (the "2" sets it apart from VTK's vtkOBJExporter, whose files differ).
 *  Writes surfaces as Wavefront OBJ text, with TarvicFiles' writer in its default layout: a header,
 *  "mtllib NONE", the vertices ("v"), the point normals ("vn") and texture coordinates ("vt") when
 *  the surface has them, the group "grp1" with the material "mtlNONE", then vertex cells ("p"), line
 *  cells ("l"), triangles ("f") and the triangles of every strip, each strip triangle turned so
 *  that all face the way of the strip's first one. Vertex numbers count from 1. No materials file
 *  is written. */
class vtkOBJExporter2 : public vtkExporter
{
public:
  static vtkOBJExporter2 * New();
  vtkTypeMacro(vtkOBJExporter2, vtkExporter);
  void PrintSelf(ostream & os, vtkIndent indent) override;

  /** Prefix of the files of a render-window export (not used by WritePolyData). */
  vtkSetStringMacro(FilePrefix);
  vtkGetStringMacro(FilePrefix);

  /** Writes `polyData` to `fileName`, replacing an earlier file. Returns false when the file
   *  cannot be opened or written completely. */
  bool WritePolyData(vtkPolyData * polyData, const char * fileName);

protected:
  vtkOBJExporter2();
  ~vtkOBJExporter2() override;

  /** The render-window export of the exporter base: not supported; reports an error. */
  void WriteData() override;

  char * FilePrefix;

private:
  vtkOBJExporter2(const vtkOBJExporter2 &) = delete;
  void operator=(const vtkOBJExporter2 &) = delete;
};

#endif
