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
  m_Table->setItemDelegate(new QorvaPropertyDelegate(m_Table));
  m_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_Table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_Table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
  m_Table->setAlternatingRowColors(true);
  m_Table->verticalHeader()->hide();
  m_Table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  m_Table->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(m_Table);
  this->SetPropertyList(list);
}

QorvaPropertiesTableEditor::~QorvaPropertiesTableEditor() = default;

void QorvaPropertiesTableEditor::SetPropertyList(orva::PropertyList * list)
{
  m_Model->SetPropertyList(list);
}

orva::PropertyList * QorvaPropertiesTableEditor::GetPropertyList() const
{
  return m_Model->GetPropertyList();
}
