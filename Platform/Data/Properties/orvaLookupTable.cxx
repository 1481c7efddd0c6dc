/*
 * Wraps a VTK lookup table that is never null, because the constructor builds one and the setter
 * ignores null; the other methods dereference it without a check. Replacing the table marks this
 * object modified, while editing the VTK table in place does not by itself.
 */
#include "orvaLookupTable.h"

#include <vtkLookupTable.h>

namespace orva
{

LookupTable::LookupTable()
  : m_Table(vtkSmartPointer<vtkLookupTable>::New())
{
  m_Table->Build();
}

LookupTable::~LookupTable() = default;

vtkLookupTable * LookupTable::GetVtkLookupTable() const
{
  return m_Table;
}

void LookupTable::SetVtkLookupTable(vtkLookupTable * table)
{
  if (table != nullptr && table != m_Table.GetPointer())
  {
    m_Table = table;
    this->Modified();
  }
}

bool LookupTable::operator==(const LookupTable & other) const
{
  vtkLookupTable * a = m_Table;
  vtkLookupTable * b = other.m_Table;
  if (a == b)
  {
    return true;
  }
  // Size, range and scale are compared first, so the loop below can use one index for both tables.
  if (a->GetNumberOfTableValues() != b->GetNumberOfTableValues() || a->GetTableRange()[0] != b->GetTableRange()[0] ||
      a->GetTableRange()[1] != b->GetTableRange()[1] || a->GetScale() != b->GetScale())
  {
    return false;
  }
  for (vtkIdType i = 0; i < a->GetNumberOfTableValues(); ++i)
  {
    double ca[4], cb[4];
    a->GetTableValue(i, ca);
    b->GetTableValue(i, cb);
    for (int c = 0; c < 4; ++c)
    {
      // Red, green, blue and alpha must match exactly, without tolerance.
      if (ca[c] != cb[c])
      {
        return false;
      }
    }
  }
  return true;
}

itk::LightObject::Pointer LookupTable::InternalClone() const
{
  Pointer copy = New();
  auto table = vtkSmartPointer<vtkLookupTable>::New();
  // A deep copy keeps later edits of the clone's table away from this one, which sharing the
  // pointer would not.
  table->DeepCopy(m_Table);
  copy->SetVtkLookupTable(table);
  return copy.GetPointer();
}

void LookupTable::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Table values: " << m_Table->GetNumberOfTableValues() << std::endl;
}

} // namespace orva
