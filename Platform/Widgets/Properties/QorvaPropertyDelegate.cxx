/*
 * Chooses an editor from what the model returns for a cell and carries the value between the two.
 * Enumerations are recognised by a role of their own, other kinds by the type of the edit value.
 * Colours bypass the editor widgets and are handled in editorEvent.
 */
#include "QorvaPropertyDelegate.h"

#include "QorvaPropertyListModel.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QSpinBox>

#include <limits>

QorvaPropertyDelegate::QorvaPropertyDelegate(QObject * parent)
  : QStyledItemDelegate(parent)
{
}

QWidget * QorvaPropertyDelegate::createEditor(QWidget * parent, const QStyleOptionViewItem & option,
                                              const QModelIndex & index) const
{
  // This test must precede the type switch: an enumeration's edit value is a string and would
  // otherwise get a line edit.
  const QVariant names = index.data(QorvaPropertyListModel::EnumerationNamesRole);
  if (names.isValid())
  {
    auto * box = new QComboBox(parent);
    box->addItems(names.toStringList());
    return box;
  }
  const QVariant value = index.data(Qt::EditRole);
  switch (value.userType())
  {
    case QMetaType::QColor:
      return nullptr; // the colour dialog, on a double click
    case QMetaType::Int:
    {
      auto * box = new QSpinBox(parent);
      // A spin box defaults to 0 to 99, and a value outside its range would be clamped and then
      // written back; the same holds for the double box below.
      box->setRange(std::numeric_limits<int>::lowest(), std::numeric_limits<int>::max());
      return box;
    }
    case QMetaType::Double:
    {
      auto * box = new QDoubleSpinBox(parent);
      box->setDecimals(4);
      box->setRange(-1e12, 1e12);
      box->setSingleStep(0.05);
      return box;
    }
    default:
      return QStyledItemDelegate::createEditor(parent, option, index);
  }
}

void QorvaPropertyDelegate::setEditorData(QWidget * editor, const QModelIndex & index) const
{
  if (auto * box = qobject_cast<QComboBox *>(editor))
  {
    // An entry name missing from the items leaves the box's current item as it is.
    box->setCurrentText(index.data(Qt::EditRole).toString());
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void QorvaPropertyDelegate::setModelData(QWidget * editor, QAbstractItemModel * model, const QModelIndex & index) const
{
  if (auto * box = qobject_cast<QComboBox *>(editor))
  {
    model->setData(index, box->currentText(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

bool QorvaPropertyDelegate::editorEvent(QEvent * event, QAbstractItemModel * model, const QStyleOptionViewItem & option,
                                        const QModelIndex & index)
{
  const QVariant value = index.data(Qt::EditRole);
  // The flag is tested here because a read-only cell can receive mouse events too.
  if (event->type() == QEvent::MouseButtonDblClick && value.userType() == QMetaType::QColor &&
      (index.flags() & Qt::ItemIsEditable))
  {
    const QColor chosen = QColorDialog::getColor(value.value<QColor>(), nullptr, QStringLiteral("Choose a colour"));
    // Cancelling the dialog gives an invalid colour, and the property keeps its value. The event
    // counts as handled either way.
    if (chosen.isValid())
    {
      model->setData(index, chosen, Qt::EditRole);
    }
    return true;
  }
  // The base class turns clicks on a bool's check box into setData with CheckStateRole.
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}
