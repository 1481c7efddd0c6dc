/*
 * Wraps a data storage reference as an editor input, taken from the caller or, by default, from
 * WorkbenchUtil, and tolerates a null reference in the tool tip.
 */
#include "orvaDataStorageEditorInput.h"

#include "orvaWorkbenchUtil.h"

namespace orva
{

DataStorageEditorInput::DataStorageEditorInput()
  : m_Reference(WorkbenchUtil::GetActiveDataStorageReference())
{
}

DataStorageEditorInput::DataStorageEditorInput(IDataStorageReference::Pointer reference)
  : m_Reference(reference)
{
}

QString DataStorageEditorInput::GetName() const
{
  return QStringLiteral("DataStorage Editor");
}

QString DataStorageEditorInput::GetToolTipText() const
{
  return m_Reference ? QString::fromStdString(m_Reference->GetLabel()) : QString();
}

bool DataStorageEditorInput::operator==(const sylv::Object * other) const
{
  // A null or an object of another type fails the cast and compares unequal.
  const auto * input = dynamic_cast<const DataStorageEditorInput *>(other);
  return input && input->m_Reference == m_Reference;
}

} // namespace orva
