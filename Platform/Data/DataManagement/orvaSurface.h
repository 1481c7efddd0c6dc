#ifndef orvaSurface_h
#define orvaSurface_h

#include "orvaBaseData.h"

#include <itkObjectFactory.h>
#include <vtkSmartPointer.h>

#include <vector>

class vtkPolyData;

namespace orva
{

/** A surface mesh per time step, each a vtkPolyData in world coordinates. The surface holds
 *  (shares) the polydata it is given. When a filter produced the surface (SurfaceSource), asking
 *  for the polydata, the geometry or emptiness brings the filter up to date first. */
class Surface : public BaseData
{
public:
  using Self = Surface;
  using Superclass = BaseData;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkNewMacro(Self);
  itkTypeMacro(Surface, BaseData);

  /** The polydata of time step t, or null when that step holds none. */
  vtkPolyData * GetVtkPolyData(unsigned int t = 0) const;
  /** Holds `polyData` as time step t, adding time steps as needed. */
  void SetVtkPolyData(vtkPolyData * polyData, unsigned int t = 0);

  /** Makes the surface have `timeSteps` steps (new ones empty). */
  void Expand(unsigned int timeSteps);

  unsigned int GetTimeSteps() const override;
  /** A geometry whose bounds are the polydata's bounding box (identity mapping). */
  BaseGeometry * GetGeometry(unsigned int t = 0) const override;
  bool IsEmptyTimeStep(unsigned int t) const override;

  /** Drops all polydata. */
  void Initialize() override;
  void Graft(const itk::DataObject * data) override;

protected:
  Surface();
  ~Surface() override;
  /** A surface with deep copies of the polydata. */
  itk::LightObject::Pointer InternalClone() const override;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

private:
  /** Brings the producing filter, if any, up to date. */
  void UpdateFromSource() const;
  vtkPolyData * StoredPolyData(unsigned int t) const;

  std::vector<vtkSmartPointer<vtkPolyData>> m_PolyDatas;
  mutable std::vector<BaseGeometry::Pointer> m_Geometries;
};

} // namespace orva

#endif
