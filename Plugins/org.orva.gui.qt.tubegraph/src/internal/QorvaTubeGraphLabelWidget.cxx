/*
 * Keeps one label's name and turns the user's actions on three controls into signals that carry
 * it. The setters emit nothing, so a caller can fill the row without hearing an echo. A colour
 * picked by the user is drawn by the same method as one set from outside, and only then sent.
 */
#include "QorvaTubeGraphLabelWidget.h"

#include "orvaModalDialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QPushButton>

QorvaTubeGraphLabelWidget::QorvaTubeGraphLabelWidget(QWidget * parent)
  : QWidget(parent)
  , m_VisibilityCheckBox(new QCheckBox(this))
  , m_LabelButton(new QPushButton(this))
  , m_ColorButton(new QPushButton(this))
{
  // A queued connection or a variant can carry the colour of the signal only if its type is
  // registered. Every row repeats the call, which has no further effect.
  qRegisterMetaType<orva::Color>();
  m_VisibilityCheckBox->setObjectName("visibilityCheckBox");
  // Set before the connection below, so that building a row does not report a change of
  // visibility.
  m_VisibilityCheckBox->setChecked(true);
  m_VisibilityCheckBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  m_LabelButton->setObjectName("labelButton");
  m_ColorButton->setObjectName("colorButton");
  m_ColorButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  m_ColorButton->setStyleSheet("* { background-color: rgb(0,0,0)}");

  auto * layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_VisibilityCheckBox);
  layout->addWidget(m_LabelButton);
  layout->addWidget(m_ColorButton);

  connect(m_VisibilityCheckBox, &QCheckBox::toggled, this, &QorvaTubeGraphLabelWidget::OnVisibilityToggled);
  connect(m_LabelButton, &QPushButton::clicked, this, &QorvaTubeGraphLabelWidget::OnLabelButtonClicked);
  connect(m_ColorButton, &QPushButton::clicked, this, &QorvaTubeGraphLabelWidget::OnColoringButtonClicked);
}

void QorvaTubeGraphLabelWidget::SetLabelText(const QString & name)
{
  m_LabelName = name;
  // Works on a copy because replace() changes the string in place, and the signals must carry the
  // real name. "A&B" becomes "A&&B" for the button, which draws it as "A&B".
  QString shown = name;
  m_LabelButton->setText(shown.replace('&', QLatin1String("&&")));
}

QString QorvaTubeGraphLabelWidget::GetLabelText() const
{
  return m_LabelName;
}

void QorvaTubeGraphLabelWidget::ShowColor(const orva::Color & color)
{
  m_ColorButton->setStyleSheet(QString("* { background-color: rgb(%1,%2,%3)}")
                                 .arg(static_cast<double>(color[0]))
                                 .arg(static_cast<double>(color[1]))
                                 .arg(static_cast<double>(color[2])));
}

void QorvaTubeGraphLabelWidget::OnVisibilityToggled(bool isVisible)
{
  emit SignalLabelVisibilityToggled(isVisible, m_LabelName);
}

void QorvaTubeGraphLabelWidget::OnLabelButtonClicked()
{
  emit SignalLabelButtonClicked(m_LabelName);
}

void QorvaTubeGraphLabelWidget::OnColoringButtonClicked()
{
  QColorDialog dialog(Qt::white, nullptr);
  orva::ModalDialogs::Exec(dialog, [&dialog]() { return dialog.QDialog::exec(); });
  // A cancelled dialog gives an invalid colour, so the one check below covers both cases.
  const QColor chosen = dialog.result() == QDialog::Accepted ? dialog.selectedColor() : QColor();
  if (!chosen.isValid())
  {
    return;
  }
  orva::Color color;
  // The components stay in the range 0 to 255, as ShowColor() writes them unscaled into the style
  // sheet: 255, 128, 0 becomes rgb(255,128,0). Alpha is dropped.
  color[0] = static_cast<float>(chosen.red());
  color[1] = static_cast<float>(chosen.green());
  color[2] = static_cast<float>(chosen.blue());
  this->ShowColor(color);
  emit SignalLabelColorChanged(color, m_LabelName);
}
