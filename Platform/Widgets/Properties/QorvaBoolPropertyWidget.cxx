/*
 * Keeps a check box and a bool property in step. The property watch calls Show for changes and
 * Unbind when the property goes away, while a click passes through OnToggled into the property.
 */
#include "QorvaBoolPropertyWidget.h"

#include "orvaPropertyWatch.h"

#include <QSignalBlocker>

QorvaBoolPropertyWidget::QorvaBoolPropertyWidget(QWidget * parent)
  : QorvaBoolPropertyWidget(QString(), parent)
{
}

QorvaBoolPropertyWidget::QorvaBoolPropertyWidget(const QString & text, QWidget * parent)
  : QCheckBox(text, parent)
{
  connect(this, &QCheckBox::toggled, this, &QorvaBoolPropertyWidget::OnToggled);
  this->Show();
}

QorvaBoolPropertyWidget::~QorvaBoolPropertyWidget() = default;

void QorvaBoolPropertyWidget::SetProperty(orva::BoolProperty * property)
{
  if (property == m_Property)
  {
    return;
  }
  // The old watch goes before the pointer changes, as its callbacks work on m_Property.
  m_Watch.reset();
  m_Property = property;
  if (m_Property != nullptr)
  {
    m_Watch.reset(new orva::PropertyWatch(
      m_Property, [this]() { this->Show(); }, [this]() { this->Unbind(); }));
  }
  this->Show();
}

void QorvaBoolPropertyWidget::Show()
{
  // Without the blocker, setChecked could emit toggled, and OnToggled would write the shown value
  // back to the property.
  const QSignalBlocker blocker(this);
  setEnabled(m_Property != nullptr);
  setChecked(m_Property != nullptr && m_Property->GetValue());
}

void QorvaBoolPropertyWidget::Unbind()
{
  // The property is being destroyed; the watch, which no longer watches it, goes with the next binding.
  m_Property = nullptr;
  this->Show();
}

void QorvaBoolPropertyWidget::OnToggled(bool checked)
{
  if (m_Property != nullptr)
  {
    m_Watch->Modify([this, checked]() { m_Property->SetValue(checked); });
  }
}
