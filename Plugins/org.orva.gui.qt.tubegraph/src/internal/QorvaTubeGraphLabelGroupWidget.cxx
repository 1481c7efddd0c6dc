/*
 * Stacks one row per label and passes each row's signals on with the stored group name appended,
 * so that a receiver can tell equal label names in different groups apart. The rows know nothing
 * of their group, and this widget keeps no list of them beyond its layout and children.
 */
#include "QorvaTubeGraphLabelGroupWidget.h"

#include <QVBoxLayout>

QorvaTubeGraphLabelGroupWidget::QorvaTubeGraphLabelGroupWidget(QWidget * parent, const char * groupName)
  : QWidget(parent)
  , m_GroupName(QString::fromUtf8(groupName))
  , m_GroupLayout(new QVBoxLayout(this))
{
  m_GroupLayout->setContentsMargins(2, 2, 2, 2);
  m_GroupLayout->setSpacing(2);
}

void QorvaTubeGraphLabelGroupWidget::AddLabel(const QString & labelName, const orva::Color & color)
{
  // The row is a child of this widget and is destroyed with it. Names are not checked for
  // duplicates: adding one twice gives two rows.
  auto * row = new QorvaTubeGraphLabelWidget(this);
  row->SetLabelText(labelName);
  row->ShowColor(color);
  m_GroupLayout->addWidget(row);
  connect(row, &QorvaTubeGraphLabelWidget::SignalLabelVisibilityToggled, this,
          &QorvaTubeGraphLabelGroupWidget::OnVisibilityToggled);
  connect(row, &QorvaTubeGraphLabelWidget::SignalLabelButtonClicked, this,
          &QorvaTubeGraphLabelGroupWidget::OnLabelButtonClicked);
  connect(row, &QorvaTubeGraphLabelWidget::SignalLabelColorChanged, this,
          &QorvaTubeGraphLabelGroupWidget::OnColoringButtonClicked);
}

void QorvaTubeGraphLabelGroupWidget::OnVisibilityToggled(bool isVisible, QString labelName)
{
  emit SignalLabelVisibilityInGroupToggled(isVisible, labelName, m_GroupName);
}

void QorvaTubeGraphLabelGroupWidget::OnLabelButtonClicked(QString labelName)
{
  emit SignalLabelButtonInGroupClicked(labelName, m_GroupName);
}

void QorvaTubeGraphLabelGroupWidget::OnColoringButtonClicked(orva::Color color, QString labelName)
{
  emit SignalLabelColorInGroupChanged(color, labelName, m_GroupName);
}
