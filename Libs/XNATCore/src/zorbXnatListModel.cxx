/*
 * Shows the direct children of one root object as a flat list, a row for each child in the order
 * of `children()`. Rows are read from the root at every call and not cached; setting another root
 * resets the model.
 */
#include "zorbXnatListModel.h"

#include "zorbXnatItemData.h"

zorbXnatListModel::zorbXnatListModel()
{
  zorbXnatItemData::registerObjectPointer();
}

zorbXnatListModel::~zorbXnatListModel() = default;

void zorbXnatListModel::setRootObject(zorbXnatObject * root)
{
  beginResetModel();
  m_RootObject = root;
  endResetModel();
}

zorbXnatObject * zorbXnatListModel::rootObject() const
{
  return m_RootObject;
}

int zorbXnatListModel::rowCount(const QModelIndex & parent) const
{
  // A valid parent is a row of this list, and rows have no rows below them.
  return m_RootObject && !parent.isValid() ? m_RootObject->children().size() : 0;
}

QVariant zorbXnatListModel::data(const QModelIndex & index, int role) const
{
  if (!m_RootObject || !index.isValid())
  {
    return QVariant();
  }
  // `value` gives a null pointer for a row out of range, which the next check catches.
  zorbXnatObject * child = m_RootObject->children().value(index.row());
  if (!child)
  {
    return QVariant();
  }
  switch (role)
  {
    case Qt::DisplayRole:
      return zorbXnatItemData::displayText(child);
    case Qt::UserRole:
      return zorbXnatItemData::objectPointer(child);
    default:
      return QVariant();
  }
}

QVariant zorbXnatListModel::headerData(int, Qt::Orientation, int role) const
{
  if (role != Qt::DisplayRole)
  {
    return QVariant();
  }
  return m_RootObject ? m_RootObject->childDataType() : QStringLiteral("Unavailable");
}
