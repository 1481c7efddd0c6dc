/*
 * Holds a shared lookup table and observes it, so that a ModifiedEvent from the table marks this
 * property modified too. Every change of the held table goes through Hold, which keeps the
 * observer tag matched to the current table.
 */
#include "orvaLookupTableProperty.h"

#include <itkCommand.h>

namespace orva
{

LookupTableProperty::Pointer LookupTableProperty::New(LookupTable * table)
{
  Pointer property = new Self(table);
  property->UnRegister();
  return property;
}

LookupTableProperty::LookupTableProperty(LookupTable * table)
{
  this->Hold(table);
}

LookupTableProperty::~LookupTableProperty()
{
  // The table may outlive this property, and its observer would then call into a destroyed object.
  this->Hold(nullptr);
}

void LookupTableProperty::Hold(LookupTable * table)
{
  // The tag belongs to the old table, so it must be removed before the pointer is replaced.
  if (m_LookupTable)
  {
    m_LookupTable->RemoveObserver(m_ObserverTag);
  }
  m_LookupTable = table;
  if (m_LookupTable)
  {
    auto command = itk::SimpleConstMemberCommand<LookupTableProperty>::New();
    command->SetCallbackFunction(this, &LookupTableProperty::Modified);
    m_ObserverTag = m_LookupTable->AddObserver(itk::ModifiedEvent(), command);
  }
}

void LookupTableProperty::SetLookupTable(LookupTable * table)
{
  if (table != m_LookupTable.GetPointer())
  {
    this->Hold(table);
    this->Modified();
  }
}

std::string LookupTableProperty::GetValueAsString() const
{
  return m_LookupTable ? "Lookup table" : "No lookup table";
}

bool LookupTableProperty::IsEqual(const BaseProperty & other) const
{
  const LookupTable * mine = m_LookupTable;
  const LookupTable * theirs = static_cast<const LookupTableProperty &>(other).m_LookupTable;
  // Two empty properties are equal; an empty one never equals one with a table.
  if (mine == nullptr || theirs == nullptr)
  {
    return mine == theirs;
  }
  return *mine == *theirs;
}

void LookupTableProperty::Assign(const BaseProperty & other)
{
  // The table is shared, not copied, so a cloned property observes the same table as its source.
  this->Hold(static_cast<const LookupTableProperty &>(other).m_LookupTable);
}

} // namespace orva
