/*
 * Writes preset colours, a threshold ramp or a bell into the transfer function of a node, driven
 * by simple controls. SetDataNode fetches the function and fits the controls to its range with
 * m_Loading set, so that this set-up writes nothing. After that, a change of a control runs one of
 * the Apply methods, which edits the function and emits SignalUpdateCanvas. The threshold slider
 * does not write by itself: it sets the number box, whose change does.
 */
#include "QorvaTransferFunctionGeneratorWidget.h"

#include "orvaTransferFunctionPresets.h"
#include "orvaTransferFunctionProperty.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{

const int SliderSteps = 1000;

QDoubleSpinBox * NumberBox(const QString & name, QWidget * parent)
{
  auto * box = new QDoubleSpinBox(parent);
  box->setObjectName(name);
  box->setDecimals(3);
  // Typed numbers take effect when the entry is finished, not at each digit, so half-typed values
  // are not applied.
  box->setKeyboardTracking(false);
  return box;
}

} // namespace

QorvaTransferFunctionGeneratorWidget::QorvaTransferFunctionGeneratorWidget(QWidget * parent)
  : QWidget(parent)
  , m_Tabs(new QTabWidget(this))
{
  auto * presets = new QWidget(m_Tabs);
  m_Presets = new QComboBox(presets);
  m_Presets->setObjectName(QStringLiteral("m_PresetBox"));
  for (const std::string & name : orva::GetColorPresetNames())
  {
    m_Presets->addItem(QString::fromStdString(name));
  }
  auto * presetLayout = new QFormLayout(presets);
  presetLayout->addRow(QStringLiteral("Colors"), m_Presets);

  auto * threshold = new QWidget(m_Tabs);
  m_ThresholdSlider = new QSlider(Qt::Horizontal, threshold);
  m_ThresholdSlider->setObjectName(QStringLiteral("m_ThresholdSlider"));
  m_ThresholdSlider->setRange(0, SliderSteps);
  m_Threshold = NumberBox(QStringLiteral("m_ThresholdBox"), threshold);
  auto * thresholdLayout = new QHBoxLayout(threshold);
  thresholdLayout->addWidget(m_ThresholdSlider, 1);
  thresholdLayout->addWidget(m_Threshold);

  auto * bell = new QWidget(m_Tabs);
  m_BellCentre = NumberBox(QStringLiteral("m_BellCentreBox"), bell);
  m_BellWidth = NumberBox(QStringLiteral("m_BellWidthBox"), bell);
  auto * bellLayout = new QFormLayout(bell);
  bellLayout->addRow(QStringLiteral("Centre"), m_BellCentre);
  bellLayout->addRow(QStringLiteral("Width"), m_BellWidth);

  // The order matters: SetThresholdTabEnabled and SetBellTabEnabled address their tabs by the
  // indices 1 and 2.
  m_Tabs->addTab(presets, QStringLiteral("Presets"));
  m_Tabs->addTab(threshold, QStringLiteral("Threshold"));
  m_Tabs->addTab(bell, QStringLiteral("Bell"));
  auto * layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_Tabs);
  // As tall as its controls: the space below goes to the editor beside it.
  m_Tabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

  // activated fires for the user's choices alone, so filling the box or selecting an entry in code
  // applies no preset.
  connect(m_Presets, QOverload<int>::of(&QComboBox::activated), this, &QorvaTransferFunctionGeneratorWidget::ApplyPreset);
  connect(m_ThresholdSlider, &QSlider::valueChanged, this, [this](int step) {
    if (!m_Loading && m_Function)
    {
      const std::array<double, 2> range = m_Function->GetRange();
      // Maps the slider linearly onto the range: with range 0 to 200, step 250 of 1000 gives 50.
      // Setting the box then triggers ApplyThreshold.
      m_Threshold->setValue(range[0] + (range[1] - range[0]) * step / SliderSteps);
    }
  });
  connect(m_Threshold, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &QorvaTransferFunctionGeneratorWidget::ApplyThreshold);
  connect(m_BellCentre, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &QorvaTransferFunctionGeneratorWidget::ApplyBell);
  connect(m_BellWidth, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &QorvaTransferFunctionGeneratorWidget::ApplyBell);
  this->SetDataNode(nullptr);
}

QorvaTransferFunctionGeneratorWidget::~QorvaTransferFunctionGeneratorWidget() = default;

void QorvaTransferFunctionGeneratorWidget::SetDataNode(orva::DataNode * node)
{
  // A missing property and one of another type both end as a null function, which disables the tab
  // pages below.
  const auto * property = node != nullptr
                            ? dynamic_cast<const orva::TransferFunctionProperty *>(node->GetProperty("TransferFunction"))
                            : nullptr;
  m_Function = property != nullptr ? property->GetValue() : nullptr;
  for (int tab = 0; tab < m_Tabs->count(); ++tab)
  {
    m_Tabs->widget(tab)->setEnabled(m_Function.IsNotNull());
  }
  this->SetRangeOfControls();
}

void QorvaTransferFunctionGeneratorWidget::SetRangeOfControls()
{
  if (!m_Function)
  {
    return;
  }
  // The setRange and setValue calls below emit valueChanged. Without this flag, merely selecting a
  // node would overwrite its opacity.
  m_Loading = true;
  const std::array<double, 2> range = m_Function->GetRange();
  const double span = range[1] - range[0];
  // The step is a hundredth of the power of ten at or below the span: a span of 250 gives 10^(2 -
  // 2) = 1. The logarithm needs a positive span, hence the fixed 0.01 otherwise.
  const double step = span > 0.0 ? std::pow(10.0, std::floor(std::log10(span)) - 2.0) : 0.01;
  for (QDoubleSpinBox * box : { m_Threshold, m_BellCentre })
  {
    box->setRange(range[0], range[1]);
    box->setSingleStep(step);
  }
  // QDoubleSpinBox clamps values to its range, so each range is set before the values. The width
  // may reach twice the span.
  m_BellWidth->setRange(0.0, std::max(span, 0.0) * 2.0);
  m_BellWidth->setSingleStep(step);
  // Starts everything in the middle: for range 0 to 200 the threshold is 100, the slider 500, the
  // bell centre 100 and its width 100.
  m_Threshold->setValue(range[0] + span / 2.0);
  m_ThresholdSlider->setValue(SliderSteps / 2);
  m_BellCentre->setValue(range[0] + span / 2.0);
  m_BellWidth->setValue(span / 2.0);
  m_Loading = false;
}

void QorvaTransferFunctionGeneratorWidget::SetThresholdTabEnabled(bool enabled)
{
  m_Tabs->setTabEnabled(1, enabled);
}

void QorvaTransferFunctionGeneratorWidget::SetBellTabEnabled(bool enabled)
{
  m_Tabs->setTabEnabled(2, enabled);
}

void QorvaTransferFunctionGeneratorWidget::ApplyPreset(int index)
{
  // The preset is looked up by the item's text. A false result means no signal.
  if (m_Function && orva::ApplyColorPreset(*m_Function, m_Presets->itemText(index).toStdString()))
  {
    emit SignalUpdateCanvas();
  }
}

void QorvaTransferFunctionGeneratorWidget::ApplyThreshold()
{
  if (m_Loading || !m_Function)
  {
    return;
  }
  orva::ApplyThresholdOpacity(*m_Function, m_Threshold->value());
  const std::array<double, 2> range = m_Function->GetRange();
  // An empty range would divide by zero, so the slider then stays where it is.
  if (range[1] > range[0])
  {
    // Blocking the slider stops it from writing its rounded position back into the box. With range
    // 0 to 200, a threshold of 50.07 gives 250.35, rounded to 250, which would turn the box back
    // to 50.
    const QSignalBlocker blocker(m_ThresholdSlider);
    m_ThresholdSlider->setValue(int(std::lround((m_Threshold->value() - range[0]) / (range[1] - range[0]) * SliderSteps)));
  }
  emit SignalUpdateCanvas();
}

void QorvaTransferFunctionGeneratorWidget::ApplyBell()
{
  if (m_Loading || !m_Function)
  {
    return;
  }
  orva::ApplyBellOpacity(*m_Function, m_BellCentre->value(), m_BellWidth->value());
  emit SignalUpdateCanvas();
}
