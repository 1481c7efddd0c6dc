#ifndef QorvaPropertiesTableEditor_h
#define QorvaPropertiesTableEditor_h

#include "orvaPropertyList.h"

#include <QWidget>

class QTableView;
class QorvaPropertyListModel;

/** A table of a property list's properties, "Property" and "Value", in which values can be edited
 *  in place (QorvaPropertyListModel says which kinds; QorvaPropertyDelegate gives the editors).
 *  Edits change the property objects themselves. The table follows the list while it shows it. */
class QorvaPropertiesTableEditor : public QWidget
{
  Q_OBJECT

public:
  /** `list`: the list to show at once (null: none). */
  explicit QorvaPropertiesTableEditor(QWidget * parent = nullptr, orva::PropertyList * list = nullptr);
  ~QorvaPropertiesTableEditor() override;

  /** Shows and edits `list`; null detaches the table (it then shows nothing). */
  void SetPropertyList(orva::PropertyList * list);
  orva::PropertyList * GetPropertyList() const;

  QTableView * GetTable() const { return m_Table; }
  QorvaPropertyListModel * GetModel() const { return m_Model; }

private:
  QTableView * m_Table;
  QorvaPropertyListModel * m_Model;
};

#endif
