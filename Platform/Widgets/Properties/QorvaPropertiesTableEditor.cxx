/*
 * Puts a property list into a two-column table by joining a table view, a list model and an
 * editing delegate. The list itself is handed straight to the model, which observes it and tells
 * the view what changed.
 */
#include "QorvaPropertiesTableEditor.h"

#include "QorvaPropertyDelegate.h"
#include "QorvaPropertyListModel.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

QorvaPropertiesTableEditor::QorvaPropertiesTableEditor(QWidget * parent, orva::PropertyList * list)
  : QWidget(parent)
  , m_Table(new QTableView(this))
  , m_Model(new QorvaPropertyListModel(this))
{
  auto * layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_Table->setObjectName(QStringLiteral("QorvaPropertiesTable"));
  m_Table->setModel(m_Model);
  // A view does not take ownership of its delegate, so the table is made its parent.
  m_Table->setItemDelegate(new QorvaPropertyDelegate(m_Table));
  m_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_Table->setSelectionMode(QAbstractItemView::SingleSelection);
  // A first click on a row just selects it; a further click, a double click or the edit key starts
  // editing.
  m_Table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
  m_Table->setAlternatingRowColors(true);
  m_Table->verticalHeader()->hide();
  // Keys take at most about half of a narrow view; the values get the rest.
  m_Table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
  m_Table->horizontalHeader()->setStretchLastSection(true);
  m_Table->horizontalHeader()->resizeSection(0, 150);
  m_Table->setWordWrap(false);
  m_Table->setTextElideMode(Qt::ElideMiddle);
  layout->addWidget(m_Table);
  this->SetPropertyList(list);
}

// The table and model are children of this widget, so Qt deletes them.
QorvaPropertiesTableEditor::~QorvaPropertiesTableEditor() = default;

void QorvaPropertiesTableEditor::SetPropertyList(orva::PropertyList * list)
{
  m_Model->SetPropertyList(list);
}

orva::PropertyList * QorvaPropertiesTableEditor::GetPropertyList() const
{
  return m_Model->GetPropertyList();
}
