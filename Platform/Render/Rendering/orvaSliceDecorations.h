#ifndef orvaSliceDecorations_h
#define orvaSliceDecorations_h

#include <vtkSmartPointer.h>

#include <string>

class vtkActor;
class vtkCornerAnnotation;
class vtkPolyData;

namespace orva
{

class BaseRenderer;

/** What a renderer draws besides the data: in 2-D the crosshair, the lines where the slices of
 *  the linked 2-D windows cross the shown slice (each in its window's colour); in 3-D the frames
 *  of the linked windows' slices; and in every window its name in the upper left corner and, in
 *  2-D, the slice number in the lower left. */
class SliceDecorations
{
public:
  explicit SliceDecorations(BaseRenderer * renderer);
  ~SliceDecorations();
  SliceDecorations(const SliceDecorations &) = delete;
  SliceDecorations & operator=(const SliceDecorations &) = delete;

  /** Brings lines and texts up to date with the slices. */
  void Update();

  /** The crosshair (2-D) or the frames (3-D): line cells coloured by the cell data "colors". */
  vtkPolyData * GetLines() const;
  vtkActor * GetLinesActor() const;
  /** The texts: the window's name and, in 2-D, "Slice <number> / <count>". */
  std::string GetNameText() const;
  std::string GetSliceText() const;

private:
  void AddCrosshair();
  void AddFrames();

  BaseRenderer * m_Renderer;
  vtkSmartPointer<vtkPolyData> m_Lines;
  vtkSmartPointer<vtkActor> m_Actor;
  vtkSmartPointer<vtkCornerAnnotation> m_Annotation;
  bool m_2D;
};

} // namespace orva

#endif
