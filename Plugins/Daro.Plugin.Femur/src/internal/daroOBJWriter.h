#ifndef daroOBJWriter_h
#define daroOBJWriter_h

#include <vtkPolyDataAlgorithm.h>

namespace daro
{

/** Writes its input polydata as a Wavefront OBJ text file, the femur view's surface export:
 *
 *    # wavefront obj file written by the visualization toolkit
 *    <empty line>
 *    mtllib NONE
 *    <empty line>
 *    v x y z                      one line per point, in id order
 *    vn x y z                     one line per normal, when the point data has normals
 *    vt u v                       one line per texture coordinate, when it has them
 *    <empty line>
 *    g grp1
 *    usemtl mtlNONE
 *    p i j ...                    vertex cells
 *    l i j ...                    line cells (i/i with texture coordinates)
 *    f i j ...                    polygons (i/i/i, i//i or i/i with normals and/or texture coordinates)
 *    f b a c                      one triangle per step of a strip (a, b, c consecutive points)
 *
 *  Point numbers are point ids plus 1; numbers have six significant digits. Each cell line ends
 *  with a blank after its last point, except the strip triangles. No material file is written.
 *  Update() writes the file (first under a temporary name in the same folder, then renamed, so a
 *  failed write leaves an earlier file untouched); GetErrorCode() is non-zero after a failure.
 *
 *  The class answers "vtkOBJWriter" as its VTK class name. It lives in its own namespace so that
 *  it never meets VTK's writer of the same class name, whose files differ. */
class vtkOBJWriter : public vtkPolyDataAlgorithm
{
public:
  static vtkOBJWriter * New();
  vtkTypeMacro(vtkOBJWriter, vtkPolyDataAlgorithm);
  void PrintSelf(ostream & os, vtkIndent indent) override;

  vtkSetStringMacro(FileName);
  vtkGetStringMacro(FileName);

protected:
  vtkOBJWriter();
  ~vtkOBJWriter() override;

  int RequestData(vtkInformation * request, vtkInformationVector ** inputVector,
                  vtkInformationVector * outputVector) override;

private:
  vtkOBJWriter(const vtkOBJWriter &) = delete;
  void operator=(const vtkOBJWriter &) = delete;

  char * FileName = nullptr;
};

} // namespace daro

#endif
