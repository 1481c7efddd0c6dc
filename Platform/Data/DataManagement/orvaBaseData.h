#ifndef orvaBaseData_h
#define orvaBaseData_h

#include "orvaBaseGeometry.h"
#include "orvaPropertyList.h"

#include <itkDataObject.h>

namespace orva
{

/** Base of everything a data node can hold (images, surfaces, point sets, and the data types that
 *  modules add). Data is an ITK data object, so filters (itk::ProcessObject) can produce it and
 *  a request for the data brings its producer up to date. Each data object has one geometry per
 *  time step and a property list of its own (beside the properties of the nodes that hold it).
 *
 *  GetNameOfClass gives the type name that NodePredicateDataType tests ("Image", "Surface",
 *  "PointSet", ...). */
class BaseData : public itk::DataObject
{
public:
  using Self = BaseData;
  using Superclass = itk::DataObject;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(BaseData, itk::DataObject);

  /** Number of time steps (at least 1). */
  virtual unsigned int GetTimeSteps() const { return 1; }

  /** The geometry of a time step, or null for a step the data does not have. */
  virtual BaseGeometry * GetGeometry(unsigned int t = 0) const;

  /** Whether a time step holds nothing (no voxels, no points). */
  virtual bool IsEmptyTimeStep(unsigned int t) const = 0;
  /** Whether every time step is empty. */
  bool IsEmpty() const;

  /** The data's own properties (for example a tube graph's visualisation information). */
  PropertyList * GetPropertyList() const { return m_PropertyList; }
  BaseProperty * GetProperty(const std::string & key) const { return m_PropertyList->GetProperty(key); }
  void SetProperty(const std::string & key, BaseProperty * property) { m_PropertyList->SetProperty(key, property); }

protected:
  BaseData();
  ~BaseData() override;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

  /** The geometry shared by all time steps unless a subclass keeps its own. */
  BaseGeometry::Pointer m_Geometry;

private:
  PropertyList::Pointer m_PropertyList;
};

} // namespace orva

#endif
