#ifndef orvaUnstructuredGridVtkMapper3D_h
#define orvaUnstructuredGridVtkMapper3D_h

#include "orvaMapper.h"

#include <vtkSmartPointer.h>
#include <vtkType.h>

class vtkActor;
class vtkDataSet;
class vtkDataSetMapper;
class vtkDataSetTriangleFilter;
class vtkUnstructuredGridVolumeMapper;
class vtkVolume;

namespace orva
{

/** Draws an unstructured grid (time step 0) in a 3-D renderer, following its node's properties:
 *  - "volumerendering" (bool) on: volume rendered with the "volumerendering.mapper"
 *    (GridVolumeMapperProperty: ray cast, projected tetrahedra or z-sweep), colour and opacity
 *    from the "TransferFunction" (TransferFunctionProperty); cells other than tetrahedra are split
 *    into tetrahedra first;
 *  - otherwise its outer surface as "grid representation" (GridRepresentationProperty: points,
 *    wireframe or surface) in "color" and "opacity", with "pointsize" and "line width" (floats);
 *    with "scalar visibility" on coloured by its scalars ("scalar mode": VtkScalarModeProperty)
 *    through the transfer function's colour (VTK's default table over the scalars' range when the
 *    node has no transfer function).
 *  "visible" shows or hides it. */
class UnstructuredGridVtkMapper3D : public Mapper
{
public:
  UnstructuredGridVtkMapper3D(DataNode * node, BaseRenderer * renderer);
  ~UnstructuredGridVtkMapper3D() override;

  void Update() override;

  /** The surface actor and its VTK mapper (shown unless the grid is volume rendered). */
  vtkActor * GetActor() const;
  vtkDataSetMapper * GetVtkMapper() const;
  /** The volume prop and the volume mapper of the current "volumerendering.mapper". */
  vtkVolume * GetVolume() const;
  vtkUnstructuredGridVolumeMapper * GetVolumeMapper() const;

  /** The properties a grid node gets with its data (DefaultProperties): "grid representation"
   *  "Surface", "volumerendering" off with the projected-tetrahedra mapper, "scalar mode"
   *  "Default", "scalar visibility" on when the grid has scalars, "outline polygons" off,
   *  "TransferFunction" over the scalars' range, "color" white, "opacity" 1, "line width" 1,
   *  "pointsize" 2. */
  static void SetDefaultProperties(DataNode * node);

private:
  void UpdateSurface(vtkDataSet * grid);
  void UpdateVolume(vtkDataSet * grid);

  vtkSmartPointer<vtkDataSetMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
  vtkSmartPointer<vtkDataSetTriangleFilter> m_Tetrahedra;
  const vtkDataSet * m_CheckedGrid = nullptr; // whether the grid holds only tetrahedra, as of its time
  vtkMTimeType m_CheckedTime = 0;
  bool m_OnlyTetrahedra = false;
  vtkSmartPointer<vtkUnstructuredGridVolumeMapper> m_VolumeMapper;
  unsigned int m_VolumeMapperId = 0;
  vtkSmartPointer<vtkVolume> m_Volume;
};

} // namespace orva

#endif
