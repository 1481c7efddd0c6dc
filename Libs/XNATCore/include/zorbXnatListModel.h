#ifndef zorbXnatListModel_h
#define zorbXnatListModel_h

#include "zorbXnatObject.h"

#include <QAbstractListModel>

/** The children of one XNAT object as a flat list: Qt::DisplayRole the child's name (its "label"
 *  property when the name is empty, its id without either), Qt::UserRole (256) the child as "zorbXnatObject*"; the header
 *  is the root's `childDataType()` ("Unavailable" without a root). Fetches nothing itself. */
class zorbXnatListModel : public QAbstractListModel
{
  Q_OBJECT

public:
  zorbXnatListModel();
  ~zorbXnatListModel() override;

  /** Sets the object whose children the list shows (not owned), resetting the model. */
  void setRootObject(zorbXnatObject * root);
  zorbXnatObject * rootObject() const;

  /** The root's child count (0 without root); 0 below a row, as rows of a list have no children. */
  int rowCount(const QModelIndex & parent = QModelIndex()) const override;
  QVariant data(const QModelIndex & index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
  zorbXnatObject * m_RootObject = nullptr;
};

#endif
