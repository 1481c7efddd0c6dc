#ifndef QorvaPropertyDelegate_h
#define QorvaPropertyDelegate_h

#include <QStyledItemDelegate>

/** The editors of QorvaPropertyListModel's values: a combo box of the entry names for
 *  enumerations, spin boxes for numbers (four decimals for float and double), a line edit for text,
 *  and for colours the colour dialog, opened by a double click on the value. */
class QorvaPropertyDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  explicit QorvaPropertyDelegate(QObject * parent = nullptr);

  QWidget * createEditor(QWidget * parent, const QStyleOptionViewItem & option, const QModelIndex & index) const override;
  void setEditorData(QWidget * editor, const QModelIndex & index) const override;
  void setModelData(QWidget * editor, QAbstractItemModel * model, const QModelIndex & index) const override;
  bool editorEvent(QEvent * event, QAbstractItemModel * model, const QStyleOptionViewItem & option,
                   const QModelIndex & index) override;
};

#endif
