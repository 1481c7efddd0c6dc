#ifndef orvaTubeGraphVtkMapper3D_h
#define orvaTubeGraphVtkMapper3D_h

#include "orvaMapper.h"

#include <vtkSmartPointer.h>

#include <memory>

class vtkActor;
class vtkPolyDataMapper;

namespace orva
{

class TubeGraphPolyData;

/** Draws a tube graph in a 3-D renderer, each tube coloured as its property says (see
 *  TubeGraphProperty): as tubes of the sampled diameter when the node's DrawTubesKey is true or
 *  missing, else as centre lines of the node's "line width" (2 pixels when missing). "visible"
 *  and "opacity" apply as for surfaces. */
class TubeGraphVtkMapper3D : public Mapper
{
public:
  /** "Tube Graph.Draw Tubes": tubes (true) or centre lines (false). */
  static const char * const DrawTubesKey;

  TubeGraphVtkMapper3D(DataNode * node, BaseRenderer * renderer);
  ~TubeGraphVtkMapper3D() override;

  void Update() override;

  vtkActor * GetActor() const;
  vtkPolyDataMapper * GetVtkMapper() const;
  /** The lines and tube surfaces drawn (after Update). */
  const TubeGraphPolyData & GetPolyData() const { return *m_PolyData; }

private:
  enum class Shape
  {
    None,
    Tubes,
    Lines
  };

  std::unique_ptr<TubeGraphPolyData> m_PolyData;
  Shape m_Shape = Shape::None;
  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
};

/** How the tube graph mappers colour their cells: RGB from the cell data "Colors". */
void UseTubeColours(vtkPolyDataMapper * mapper);

} // namespace orva

#endif
