/*
 * Keeps one id-ordered map of points per time step. Reads go through Step, which answers a shared
 * empty map for a step that does not exist, so size, lookup and iteration need no range checks of
 * their own. Writes grow the vector of steps through Expand and report each change with Modified.
 * GetGeometry works the bounds out from the points on each call; only the geometry objects are
 * kept between calls.
 */
#include "orvaPointSet.h"

#include "orvaException.h"

#include <algorithm>

namespace orva
{
namespace
{
// Begin and End of a missing step both come from this one map, so they compare equal and a loop
// over them runs zero times.
const PointSet::PointMap EmptyStep;
}

PointSet::PointSet()
  : m_Points(1)
{
}

const PointSet::PointMap & PointSet::Step(unsigned int t) const
{
  return t < m_Points.size() ? m_Points[t] : EmptyStep;
}

int PointSet::GetSize(unsigned int t) const
{
  return static_cast<int>(this->Step(t).size());
}

bool PointSet::IndexExists(PointIdentifier id, unsigned int t) const
{
  return this->Step(t).count(id) != 0;
}

PointSet::PointType PointSet::GetPoint(PointIdentifier id, unsigned int t) const
{
  const PointMap & step = this->Step(t);
  const auto it = step.find(id);
  if (it == step.end())
  {
    orvaThrow("Point set has no point " << id << " in time step " << t);
  }
  return it->second;
}

void PointSet::SetPoint(PointIdentifier id, const PointType & point, unsigned int t)
{
  // Must come before the indexing below. Writing at t = 3 into a new set makes four steps, of
  // which 1 and 2 stay empty.
  this->Expand(t + 1);
  m_Points[t][id] = point;
  this->Modified();
}

PointSet::PointIdentifier PointSet::InsertPoint(const PointType & point, unsigned int t)
{
  const PointMap & step = this->Step(t);
  // The map is sorted, so its last key is the largest id. Ids 0, 2 and 5 give 6: gaps are not
  // filled, but once 5 is removed the next id is 3.
  const PointIdentifier id = step.empty() ? 0 : step.rbegin()->first + 1;
  this->SetPoint(id, point, t);
  return id;
}

bool PointSet::RemovePoint(PointIdentifier id, unsigned int t)
{
  // The range test has to run first, since it keeps erase from indexing past the last step.
  if (t >= m_Points.size() || m_Points[t].erase(id) == 0)
  {
    return false;
  }
  this->Modified();
  return true;
}

void PointSet::Clear()
{
  for (auto & step : m_Points)
  {
    step.clear();
  }
  this->Modified();
}

PointSet::PointsConstIterator PointSet::Begin(unsigned int t) const
{
  return this->Step(t).begin();
}

PointSet::PointsConstIterator PointSet::End(unsigned int t) const
{
  return this->Step(t).end();
}

void PointSet::Expand(unsigned int timeSteps)
{
  if (timeSteps > m_Points.size())
  {
    m_Points.resize(timeSteps);
    this->Modified();
  }
}

BaseGeometry * PointSet::GetGeometry(unsigned int t) const
{
  if (t >= m_Points.size())
  {
    return nullptr;
  }
  if (m_Geometries.size() < m_Points.size())
  {
    m_Geometries.resize(m_Points.size());
  }
  if (!m_Geometries[t])
  {
    m_Geometries[t] = BaseGeometry::New();
  }
  BoundsArray bounds{ { 0, 0, 0, 0, 0, 0 } };
  bool first = true;
  for (const auto & entry : m_Points[t])
  {
    for (unsigned int a = 0; a < 3; ++a)
    {
      const double value = entry.second[a];
      // The first point seeds both limits. Without that the initial zeros would count as a point:
      // x values 4 and 7 would give 0 to 7, not 4 to 7.
      bounds[2 * a] = first ? value : std::min(bounds[2 * a], value);
      bounds[2 * a + 1] = first ? value : std::max(bounds[2 * a + 1], value);
    }
    first = false;
  }
  m_Geometries[t]->SetBounds(bounds);
  return m_Geometries[t];
}

itk::LightObject::Pointer PointSet::InternalClone() const
{
  Pointer copy = New();
  copy->m_Points = m_Points;
  copy->GetPropertyList()->ConcatenatePropertyList(this->GetPropertyList()->Clone());
  return copy.GetPointer();
}

void PointSet::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  for (std::size_t t = 0; t < m_Points.size(); ++t)
  {
    os << indent << "Time step " << t << ": " << m_Points[t].size() << " points" << std::endl;
  }
}

} // namespace orva
