/*
 * Gives data objects one geometry shared by all time steps, their own property list, and an
 * emptiness test built on the subclass's per-step answer.
 */
#include "orvaBaseData.h"

namespace orva
{

BaseData::BaseData()
  : m_Geometry(BaseGeometry::New())
  , m_PropertyList(PropertyList::New())
{
}

BaseData::~BaseData() = default;

BaseGeometry * BaseData::GetGeometry(unsigned int t) const
{
  // With three steps, t = 2 gets the shared geometry and t = 3 gets null.
  return t < this->GetTimeSteps() ? m_Geometry.GetPointer() : nullptr;
}

bool BaseData::IsEmpty() const
{
  for (unsigned int t = 0; t < this->GetTimeSteps(); ++t)
  {
    if (!this->IsEmptyTimeStep(t))
    {
      return false;
    }
  }
  return true;
}

void BaseData::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Time steps: " << this->GetTimeSteps() << std::endl;
  m_Geometry->Print(os, indent.GetNextIndent());
}

} // namespace orva
