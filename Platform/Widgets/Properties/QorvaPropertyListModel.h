#ifndef QorvaPropertyListModel_h
#define QorvaPropertyListModel_h

#include "orvaPropertyList.h"

#include <QAbstractTableModel>

#include <string>
#include <vector>

/** A property list as a table: one row per property in the list's key order, the key in column 0
 *  ("Property") and the value in column 1 ("Value"). Values of the kinds below can be edited; the
 *  edit changes the very property object, so every list and node that holds it sees the change:
 *  - bool: a check box (Qt::CheckStateRole);
 *  - int, float, double, string: their value (Qt::EditRole: int, double, double, text);
 *  - colour: a QColor (shown as a swatch beside "r, g, b" from 0 to 1);
 *  - enumeration: the entry's name (text; the editor offers the entry names).
 *  Other properties are shown by their value text and cannot be edited here. The model follows the
 *  list: value changes update the rows, added or removed keys rebuild the table. */
class QorvaPropertyListModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  /** Under this role column 1 answers the entry names of an enumeration (a QStringList). */
  static const int EnumerationNamesRole = Qt::UserRole + 1;

  explicit QorvaPropertyListModel(QObject * parent = nullptr);
  ~QorvaPropertyListModel() override;

  /** Shows `list` (null: nothing). The list is kept alive while it is shown. */
  void SetPropertyList(orva::PropertyList * list);
  orva::PropertyList * GetPropertyList() const { return m_List; }

  /** The property of a row, or null. */
  orva::BaseProperty * GetProperty(int row) const;

  int rowCount(const QModelIndex & parent = QModelIndex()) const override;
  int columnCount(const QModelIndex & parent = QModelIndex()) const override;
  QVariant data(const QModelIndex & index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex & index) const override;
  bool setData(const QModelIndex & index, const QVariant & value, int role = Qt::EditRole) override;

private:
  void Reload();
  void ListModified();

  orva::PropertyList::Pointer m_List;
  unsigned long m_ObserverTag = 0;
  std::vector<std::pair<std::string, orva::BaseProperty::Pointer>> m_Rows;
};

#endif
