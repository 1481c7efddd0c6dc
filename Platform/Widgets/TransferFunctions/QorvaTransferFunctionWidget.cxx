/*
 * Shows the scalar opacity, colour and gradient opacity parts of one transfer function in three
 * canvases under a common range label. SetDataNode finds the property and Bind watches it; either
 * way the function itself arrives in ShowFunction, which observes it and hands its parts to the
 * canvases. Two levels are followed: the watch notices when the property changes or goes away, the
 * ITK observer when the function object is modified. OnUpdateCanvas then refreshes ranges, label
 * and drawing.
 */
#include "QorvaTransferFunctionWidget.h"

#include "QorvaColorTransferFunctionCanvas.h"
#include "QorvaPiecewiseFunctionCanvas.h"
#include "orvaPropertyWatch.h"
#include "orvaTransferFunctionProperty.h"

#include <itkCommand.h>
#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

QGroupBox * Box(const QString & title, QWidget * canvas, QWidget * parent)
{
  auto * box = new QGroupBox(title, parent);
  auto * layout = new QVBoxLayout(box);
  layout->setContentsMargins(4, 4, 4, 4);
  // Adding the canvas to this layout makes the group box its parent, so hiding or disabling the
  // box does the same to the canvas.
  layout->addWidget(canvas);
  return box;
}

} // namespace

QorvaTransferFunctionWidget::QorvaTransferFunctionWidget(QWidget * parent)
  : QWidget(parent)
  , m_ScalarLabel(new QLabel(QStringLiteral("Scalar value"), this))
  , m_RangeLabel(new QLabel(this))
  , m_ScalarOpacity(new QorvaPiecewiseFunctionCanvas(this))
  , m_Color(new QorvaColorTransferFunctionCanvas(this))
  , m_GradientOpacity(new QorvaPiecewiseFunctionCanvas(this))
{
  m_ScalarLabel->setObjectName(QStringLiteral("m_ScalarLabel"));
  // Plain text keeps a label that contains markup characters from being rendered as rich text.
  m_ScalarLabel->setTextFormat(Qt::PlainText);
  m_RangeLabel->setObjectName(QStringLiteral("m_RangeLabel"));
  m_RangeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_ScalarOpacity->setObjectName(QStringLiteral("m_ScalarOpacityCanvas"));
  m_Color->setObjectName(QStringLiteral("m_ColorCanvas"));
  m_GradientOpacity->setObjectName(QStringLiteral("m_GradientOpacityCanvas"));
  m_ScalarOpacityBox = Box(QStringLiteral("Scalar opacity"), m_ScalarOpacity, this);
  m_ColorBox = Box(QStringLiteral("Color"), m_Color, this);
  m_GradientOpacityBox = Box(QStringLiteral("Gradient opacity"), m_GradientOpacity, this);

  auto * layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto * axis = new QHBoxLayout;
  axis->addWidget(m_ScalarLabel);
  axis->addWidget(m_RangeLabel, 1);
  layout->addLayout(axis);
  layout->addWidget(m_ScalarOpacityBox);
  layout->addWidget(m_ColorBox);
  layout->addWidget(m_GradientOpacityBox);
  layout->addStretch();
  // Starts in the unbound state, with an empty range label and canvases without a function.
  this->ShowFunction(nullptr);
}

QorvaTransferFunctionWidget::~QorvaTransferFunctionWidget()
{
  // The observer's command holds a plain pointer to this widget, and the function may outlive it,
  // so the observer must be removed here. The canvases still exist at this point, as Qt deletes
  // child widgets later.
  this->ShowFunction(nullptr);
}

void QorvaTransferFunctionWidget::SetDataNode(orva::DataNode * node, const orva::BaseRenderer * renderer)
{
  // The renderer takes part in the lookup, so the property shown can depend on it.
  this->Bind(node != nullptr ? node->GetProperty("TransferFunction", renderer) : nullptr);
}

void QorvaTransferFunctionWidget::Bind(orva::BaseProperty * property)
{
  // The previous watch is dropped before the new binding, so the old property can no longer change
  // what is shown.
  m_Watch.reset();
  // A null property or one of another type gives null here and leaves the widget empty.
  auto * functionProperty = dynamic_cast<orva::TransferFunctionProperty *>(property);
  if (functionProperty != nullptr)
  {
    m_Watch.reset(new orva::PropertyWatch(
      functionProperty, [this, functionProperty]() { this->ShowFunction(functionProperty->GetValue()); },
      [this]() { this->ShowFunction(nullptr); }));
  }
  this->ShowFunction(functionProperty != nullptr ? functionProperty->GetValue() : nullptr);
}

void QorvaTransferFunctionWidget::ShowFunction(orva::TransferFunction * function)
{
  // The observer is exchanged only for a different function; showing the same one again does not
  // register a second observer. The canvases below are supplied in both cases.
  if (function != m_Function.GetPointer())
  {
    if (m_Function)
    {
      // The tag belongs to the old function, so it is used before m_Function is reassigned, which
      // may also release that function.
      m_Function->RemoveObserver(m_FunctionObserver);
    }
    m_Function = function;
    if (m_Function)
    {
      auto command = itk::SimpleMemberCommand<QorvaTransferFunctionWidget>::New();
      command->SetCallbackFunction(this, &QorvaTransferFunctionWidget::OnUpdateCanvas);
      m_FunctionObserver = m_Function->AddObserver(itk::ModifiedEvent(), command);
    }
  }
  m_ScalarOpacity->SetFunction(m_Function ? m_Function->GetScalarOpacityFunction() : nullptr);
  m_Color->SetFunction(m_Function ? m_Function->GetColorTransferFunction() : nullptr);
  m_GradientOpacity->SetFunction(m_Function ? m_Function->GetGradientOpacityFunction() : nullptr);
  this->OnUpdateCanvas();
}

void QorvaTransferFunctionWidget::OnUpdateCanvas()
{
  if (!m_Function)
  {
    // The canvas ranges can stay as they were, since a canvas without a function paints just its
    // background.
    m_RangeLabel->clear();
  }
  else
  {
    const std::array<double, 2> range = m_Function->GetRange();
    m_ScalarOpacity->SetRange(range[0], range[1]);
    m_Color->SetRange(range[0], range[1]);
    // The gradient axis runs from 0 to the width of the scalar range, but at least to 1. Range
    // -100 to 300 gives 0 to 400, range 0 to 0.5 gives 0 to 1.
    m_GradientOpacity->SetRange(0.0, std::max(range[1] - range[0], 1.0));
    m_RangeLabel->setText(QStringLiteral("%1 to %2").arg(range[0], 0, 'g', 4).arg(range[1], 0, 'g', 4));
  }
  m_ScalarOpacity->update();
  m_Color->update();
  m_GradientOpacity->update();
}

void QorvaTransferFunctionWidget::SetScalarLabel(const QString & label)
{
  m_ScalarLabel->setText(label);
}

QString QorvaTransferFunctionWidget::GetScalarLabel() const
{
  return m_ScalarLabel->text();
}

void QorvaTransferFunctionWidget::ShowScalarOpacityFunction(bool show)
{
  // Works on the group box, so the title disappears together with the canvas.
  m_ScalarOpacityBox->setVisible(show);
}

void QorvaTransferFunctionWidget::ShowColorFunction(bool show)
{
  m_ColorBox->setVisible(show);
}

void QorvaTransferFunctionWidget::ShowGradientOpacityFunction(bool show)
{
  m_GradientOpacityBox->setVisible(show);
}

void QorvaTransferFunctionWidget::SetScalarOpacityFunctionEnabled(bool enabled)
{
  // Disabling the box disables the canvas inside it, which then takes no mouse input and paints a
  // lighter background.
  m_ScalarOpacityBox->setEnabled(enabled);
}

void QorvaTransferFunctionWidget::SetGradientOpacityFunctionEnabled(bool enabled)
{
  m_GradientOpacityBox->setEnabled(enabled);
}
