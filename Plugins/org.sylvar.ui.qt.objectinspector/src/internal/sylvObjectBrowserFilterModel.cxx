/*
 * Decides which source rows the tree shows. The setters and BreakpointsChanged only ask for a new
 * filtering; the decision is made row by row in filterAcceptsRow, which lets HasBreakpoint search
 * the subtree below a row.
 */
#include "sylvObjectBrowserFilterModel.h"

#include "sylvDebugBreakpointManager.h"
#include "sylvDebugUtil.h"
#include "sylvObjectItem.h"
#include "sylvQtObjectTableModel.h"

namespace sylv
{

void ObjectBrowserFilterModel::SetClassFilter(const QString & text)
{
  if (text != m_ClassFilter)
  {
    m_ClassFilter = text;
    invalidateFilter();
  }
}

void ObjectBrowserFilterModel::SetBreakpointsOnly(bool only)
{
  if (only != m_BreakpointsOnly)
  {
    m_BreakpointsOnly = only;
    invalidateFilter();
  }
}

void ObjectBrowserFilterModel::BreakpointsChanged()
{
  if (m_BreakpointsOnly)
  {
    invalidateFilter();
  }
}

bool ObjectBrowserFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex & sourceParent) const
{
  const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
  // Only class rows are tested by name. With "image" typed, a class ImageSource stays and its
  // instances and pointers are not compared with the text.
  if (!sourceParent.isValid() &&
      !row.data(QtObjectTableModel::ClassNameRole).toString().contains(m_ClassFilter, Qt::CaseInsensitive))
  {
    return false;
  }
  return !m_BreakpointsOnly || HasBreakpoint(row);
}

bool ObjectBrowserFilterModel::HasBreakpoint(const QModelIndex & sourceIndex) const
{
  const ObjectItem * item = QtObjectTableModel::ItemOf(sourceIndex);
  if (!item)
  {
    return false;
  }
  if (item->type == ObjectItem::SMARTPOINTER)
  {
    return DebugUtil::GetBreakpointManager()->BreakAtSmartpointer(item->id);
  }
  // A class or instance counts as soon as one pointer below it has a breakpoint; an instance
  // without pointers does not.
  const int rows = sourceModel()->rowCount(sourceIndex);
  for (int row = 0; row < rows; ++row)
  {
    if (HasBreakpoint(sourceModel()->index(row, 0, sourceIndex)))
    {
      return true;
    }
  }
  return false;
}

} // namespace sylv
