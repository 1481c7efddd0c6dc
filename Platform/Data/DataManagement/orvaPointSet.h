#ifndef orvaPointSet_h
#define orvaPointSet_h

#include "orvaBaseData.h"

#include <itkObjectFactory.h>

#include <map>
#include <vector>

namespace orva
{

/** Points in world coordinates, each under an integer id, per time step. Iteration (Begin/End)
 *  runs in id order; an iterator's `first` is the id and `second` the point. */
class PointSet : public BaseData
{
public:
  using Self = PointSet;
  using Superclass = BaseData;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using PointIdentifier = int;
  using PointType = Point3D;
  using PointMap = std::map<PointIdentifier, PointType>;
  using PointsConstIterator = PointMap::const_iterator;

  itkNewMacro(Self);
  itkTypeMacro(PointSet, BaseData);

  /** Number of points in time step t. */
  int GetSize(unsigned int t = 0) const;
  /** Whether time step t has a point with this id. */
  bool IndexExists(PointIdentifier id, unsigned int t = 0) const;
  /** The point with this id; throws orva::Exception when there is none. */
  PointType GetPoint(PointIdentifier id, unsigned int t = 0) const;
  /** Sets (adds or moves) the point with this id. */
  void SetPoint(PointIdentifier id, const PointType & point, unsigned int t = 0);
  void InsertPoint(PointIdentifier id, const PointType & point, unsigned int t = 0) { this->SetPoint(id, point, t); }
  /** Adds a point under the next free id (one above the largest) and returns that id. */
  PointIdentifier InsertPoint(const PointType & point, unsigned int t = 0);
  /** Removes the point with this id; returns whether there was one. */
  bool RemovePoint(PointIdentifier id, unsigned int t = 0);
  /** Removes every point of every time step. */
  void Clear();

  PointsConstIterator Begin(unsigned int t = 0) const;
  PointsConstIterator End(unsigned int t = 0) const;

  /** Makes the set have `timeSteps` steps (new ones empty). */
  void Expand(unsigned int timeSteps);
  unsigned int GetTimeSteps() const override { return static_cast<unsigned int>(m_Points.size()); }
  /** A geometry whose bounds are the points' bounding box (identity mapping). */
  BaseGeometry * GetGeometry(unsigned int t = 0) const override;
  bool IsEmptyTimeStep(unsigned int t) const override { return this->GetSize(t) == 0; }

protected:
  PointSet();
  ~PointSet() override = default;
  itk::LightObject::Pointer InternalClone() const override;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

private:
  const PointMap & Step(unsigned int t) const;

  std::vector<PointMap> m_Points;
  mutable std::vector<BaseGeometry::Pointer> m_Geometries;
};

} // namespace orva

#endif
