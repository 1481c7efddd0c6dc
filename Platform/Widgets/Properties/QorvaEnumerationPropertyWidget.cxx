/*
 * Keeps a combo box and an enumeration property in step. The watch has Show rebuild the items from
 * the property, and a choice by the user travels back as the id stored in the item's data.
 */
#include "QorvaEnumerationPropertyWidget.h"

#include "orvaPropertyWatch.h"

#include <QSignalBlocker>

QorvaEnumerationPropertyWidget::QorvaEnumerationPropertyWidget(QWidget * parent)
  : QComboBox(parent)
{
  connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &QorvaEnumerationPropertyWidget::OnCurrentIndexChanged);
  this->Show();
}

QorvaEnumerationPropertyWidget::~QorvaEnumerationPropertyWidget() = default;

void QorvaEnumerationPropertyWidget::SetProperty(orva::EnumerationProperty * property)
{
  if (property == m_Property)
  {
    return;
  }
  m_Watch.reset();
  m_Property = property;
  if (m_Property != nullptr)
  {
    m_Watch.reset(new orva::PropertyWatch(
      m_Property, [this]() { this->Show(); },
      [this]() {
        m_Property = nullptr;
        this->Show();
      }));
  }
  this->Show();
}

void QorvaEnumerationPropertyWidget::Show()
{
  // Adding the first item to an empty box makes it current; unblocked, that would reach
  // OnCurrentIndexChanged and overwrite the property with the first entry.
  const QSignalBlocker blocker(this);
  clear();
  setEnabled(m_Property != nullptr);
  if (m_Property == nullptr)
  {
    return;
  }
  for (const auto & entry : m_Property->GetEnumIds())
  {
    addItem(QString::fromStdString(entry.second), entry.first);
  }
  // Ids need not equal positions, so the item is looked up by its data; -1 leaves none current.
  setCurrentIndex(findData(m_Property->GetValueAsId()));
}

void QorvaEnumerationPropertyWidget::OnCurrentIndexChanged(int index)
{
  if (m_Property != nullptr && index >= 0)
  {
    const auto id = static_cast<orva::EnumerationProperty::IdType>(itemData(index).toUInt());
    m_Watch->Modify([this, id]() { m_Property->SetValue(id); });
  }
}
