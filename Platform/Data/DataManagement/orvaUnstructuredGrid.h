#ifndef orvaUnstructuredGrid_h
#define orvaUnstructuredGrid_h

#include "orvaBaseData.h"

#include <itkObjectFactory.h>
#include <vtkSmartPointer.h>

#include <vector>

class vtkUnstructuredGrid;

namespace orva
{

/** A volume mesh (tetrahedra, hexahedra and other 3-D cells, with point and cell data) per time
 *  step, each a vtkUnstructuredGrid in world coordinates. The grid holds (shares) the VTK grid it
 *  is given. Read from VTK XML (".vtu") and legacy VTK (".vtk" files whose dataset is an
 *  UNSTRUCTURED_GRID). */
class UnstructuredGrid : public BaseData
{
public:
  using Self = UnstructuredGrid;
  using Superclass = BaseData;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkNewMacro(Self);
  itkTypeMacro(UnstructuredGrid, BaseData);

  /** The grid of time step t, or null when that step holds none. */
  vtkUnstructuredGrid * GetVtkUnstructuredGrid(unsigned int t = 0) const;
  /** Holds `grid` as time step t, adding time steps as needed. */
  void SetVtkUnstructuredGrid(vtkUnstructuredGrid * grid, unsigned int t = 0);

  unsigned int GetTimeSteps() const override { return static_cast<unsigned int>(m_Grids.size()); }
  /** A geometry whose bounds are the grid's bounding box (identity mapping). */
  BaseGeometry * GetGeometry(unsigned int t = 0) const override;
  bool IsEmptyTimeStep(unsigned int t) const override;

  /** The range of the grid's active point scalars (else its cell scalars) at time step t; false
   *  when it has neither. */
  bool GetScalarRange(double range[2], unsigned int t = 0) const;

protected:
  UnstructuredGrid();
  ~UnstructuredGrid() override;
  /** A grid with deep copies of the VTK grids. */
  itk::LightObject::Pointer InternalClone() const override;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

private:
  std::vector<vtkSmartPointer<vtkUnstructuredGrid>> m_Grids;
  mutable std::vector<BaseGeometry::Pointer> m_Geometries;
};

} // namespace orva

#endif
