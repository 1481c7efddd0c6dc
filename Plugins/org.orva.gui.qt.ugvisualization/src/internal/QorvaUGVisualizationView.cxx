/*
 * Shows one data node at a time: RefreshControls takes the first node of the Data Manager's
 * selection, binds the property widgets to its properties and puts a UGVisVolumeObserver on its
 * "volumerendering" property. The menu slots, the observer and RefreshControls all end in
 * UpdateWidgetStates, which reads the m_Show flags, m_VolumeMode and the scalar check box and sets
 * up the transfer-function editors from them. CreateViewControls must have built the form and the
 * two check boxes before any of this runs.
 */
#include "QorvaUGVisualizationView.h"

#include "UGVisVolumeObserver.h"

#include "QorvaBoolPropertyWidget.h"

#include "orvaBoolProperty.h"
#include "orvaGridRepresentationProperty.h"
#include "orvaGridVolumeMapperProperty.h"
#include "orvaRenderingManager.h"
#include "orvaUnstructuredGrid.h"
#include "orvaVtkScalarModeProperty.h"

#include <QMenu>
#include <QWidgetAction>

// The workbench finds the view by this id, so it has to equal the view id in plugin.xml.
const QString QorvaUGVisualizationView::ViewId = QStringLiteral("org.orva.views.ugvisualization");

QorvaUGVisualizationView::QorvaUGVisualizationView() = default;

// Defined here because the header only forward-declares UGVisVolumeObserver, and the unique_ptr
// needs the complete type to delete it.
QorvaUGVisualizationView::~QorvaUGVisualizationView() = default;

void QorvaUGVisualizationView::CreateViewControls(QWidget * parent)
{
  m_Controls.setupUi(parent);

  m_OutlineWidget = new QorvaBoolPropertyWidget(QStringLiteral("Outline 2D polygons"), parent);
  m_Outline = new QWidgetAction(this);
  // The action takes ownership of the check box, which lets the menu show a property widget in
  // place of a plain entry.
  m_Outline->setDefaultWidget(m_OutlineWidget);
  // Level of detail has no effect here; the entry stays out of the menu.
  auto * lod = new QAction(QStringLiteral("Enable LOD (Level Of Detail)"), this);
  lod->setCheckable(true);
  m_ScalarVisibilityWidget = new QorvaBoolPropertyWidget(QStringLiteral("Visualize scalars"), parent);
  m_ScalarVisibility = new QWidgetAction(this);
  m_ScalarVisibility->setDefaultWidget(m_ScalarVisibilityWidget);

  // The first check mark comes from the matching m_Show flag, so that the menu and the editors
  // agree before anything is clicked.
  auto checkable = [this](const char * text, bool checked) {
    auto * action = new QAction(QString::fromLatin1(text), this);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
  };
  m_ShowColorAction = checkable("Show color transfer function", m_ShowColor);
  m_ShowGradientOpacityAction = checkable("Show gradient opacity function", m_ShowGradientOpacity);
  m_ShowScalarOpacityAction = checkable("Show scalar opacity function", m_ShowScalarOpacity);
  m_ShowTFGeneratorAction = checkable("Show transfer function generator", m_ShowTFGenerator);

  auto * menu = new QMenu(parent);
  // The view test addresses the entries by position, from 0 for the scalars to 6 for the gradient
  // opacity with the separator at 2, so a new or moved entry changes those numbers.
  menu->addAction(m_ScalarVisibility);
  menu->addAction(m_Outline);
  menu->addSeparator();
  menu->addAction(m_ShowTFGeneratorAction);
  menu->addAction(m_ShowScalarOpacityAction);
  menu->addAction(m_ShowColorAction);
  menu->addAction(m_ShowGradientOpacityAction);
  m_Controls.m_OptionsButton->setMenu(menu);

  m_Controls.m_TransferFunctionWidget->SetScalarLabel(QStringLiteral("Scalar value"));

  // The first fill comes before the connections, so the changes it makes to the widgets do not
  // request a redraw.
  this->RefreshControls();
  this->ConnectWidgets();
}

// Called once, from CreateViewControls; a second call would double every connection and run each
// slot twice.
void QorvaUGVisualizationView::ConnectWidgets()
{
  connect(m_Controls.m_ScalarModeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &QorvaUGVisualizationView::UpdateRenderWindow);
  // activated comes from a user's choice only, so binding the box to another grid does not reach
  // this slot; the scalar mode box above uses currentIndexChanged and also reacts to changes made
  // by code.
  connect(m_Controls.m_RepresentationComboBox, QOverload<int>::of(&QComboBox::activated), this,
          &QorvaUGVisualizationView::UpdateRenderWindow);
  connect(m_OutlineWidget, &QCheckBox::toggled, this, &QorvaUGVisualizationView::UpdateRenderWindow);
  connect(m_ScalarVisibilityWidget, &QCheckBox::toggled, this, &QorvaUGVisualizationView::UpdateRenderWindow);
  connect(m_Controls.m_TransferFunctionGeneratorWidget, &QorvaTransferFunctionGeneratorWidget::SignalUpdateCanvas,
          m_Controls.m_TransferFunctionWidget, &QorvaTransferFunctionWidget::OnUpdateCanvas);
  // triggered passes the entry's new check state to the slot, and a plain setChecked does not emit
  // it.
  connect(m_ShowColorAction, &QAction::triggered, this, &QorvaUGVisualizationView::ShowColorWidget);
  connect(m_ShowGradientOpacityAction, &QAction::triggered, this, &QorvaUGVisualizationView::ShowGradientOpacityWidget);
  connect(m_ShowScalarOpacityAction, &QAction::triggered, this, &QorvaUGVisualizationView::ShowScalarOpacityWidget);
  connect(m_ShowTFGeneratorAction, &QAction::triggered, this, &QorvaUGVisualizationView::ShowTFGeneratorWidget);
}

// The nodes passed in are not used; RefreshControls asks for the selection itself, which lets
// CreateViewControls call it as well.
void QorvaUGVisualizationView::OnSelectionChanged(const QList<orva::DataNode::Pointer> &)
{
  this->RefreshControls();
}

void QorvaUGVisualizationView::RefreshControls()
{
  const QList<orva::DataNode::Pointer> selection = this->GetDataManagerSelection();
  // Only the first node counts: with an image first and a grid second, the view shows the hint.
  orva::DataNode * node = selection.isEmpty() ? nullptr : selection.front().GetPointer();
  // A node without data fails the cast too and is treated like no selection.
  const bool valid = node != nullptr && dynamic_cast<orva::UnstructuredGrid *>(node->GetData()) != nullptr;

  m_Controls.m_SelectedLabel->setVisible(valid);
  m_Controls.m_ErrorLabel->setVisible(!valid);
  m_Controls.m_ContainerWidget->setEnabled(valid);
  m_Controls.m_OptionsButton->setEnabled(valid);

  if (valid)
  {
    // Cleared first, so that the previous grid's value cannot carry over to a node without the
    // property.
    m_VolumeMode = false;
    node->GetBoolProperty("volumerendering", m_VolumeMode);
    m_Controls.m_SelectedLabel->setText(QStringLiteral("Selected UG: ") + QString::fromStdString(node->GetName()));

    m_Controls.m_TransferFunctionGeneratorWidget->SetDataNode(node);
    m_Controls.m_TransferFunctionWidget->SetDataNode(node, nullptr);

    m_OutlineWidget->SetProperty(dynamic_cast<orva::BoolProperty *>(node->GetProperty("outline polygons")));
    m_ScalarVisibilityWidget->SetProperty(dynamic_cast<orva::BoolProperty *>(node->GetProperty("scalar visibility")));
    // The box follows the selected grid: a grid without a scalar mode leaves it empty, so that it
    // never edits the previous grid's.
    m_Controls.m_ScalarModeComboBox->SetProperty(
      dynamic_cast<orva::VtkScalarModeProperty *>(node->GetProperty("scalar mode")));
    m_Controls.m_RepresentationComboBox->SetProperty(
      dynamic_cast<orva::GridRepresentationProperty *>(node->GetProperty("grid representation")),
      dynamic_cast<orva::GridVolumeMapperProperty *>(node->GetProperty("volumerendering.mapper")),
      dynamic_cast<orva::BoolProperty *>(node->GetProperty("volumerendering")));

    // The old observer goes before a new one is made, so at most one reports to the view; a grid
    // without the property gets none.
    m_VolumeModeObserver.reset();
    if (auto * volume = dynamic_cast<orva::BoolProperty *>(node->GetProperty("volumerendering")))
    {
      m_VolumeModeObserver.reset(new UGVisVolumeObserver(volume, this));
    }
  }
  this->UpdateWidgetStates();
}

// Applies the whole state each time and not just the part that changed, so callers only set their
// flag first and then call it.
void QorvaUGVisualizationView::UpdateWidgetStates()
{
  m_Controls.m_TransferFunctionGeneratorWidget->setVisible(m_ShowTFGenerator);
  QorvaTransferFunctionWidget * editor = m_Controls.m_TransferFunctionWidget;
  editor->ShowScalarOpacityFunction(m_ShowScalarOpacity);
  editor->ShowColorFunction(m_ShowColor);
  editor->ShowGradientOpacityFunction(m_ShowGradientOpacity);

  // Read from the check box at this moment. Toggling the box only requests a redraw, so the tabs
  // and the scalar opacity follow at the next call.
  const bool scalars = m_ScalarVisibilityWidget->isChecked();
  m_Controls.m_TransferFunctionGeneratorWidget->SetThresholdTabEnabled(scalars);
  m_Controls.m_TransferFunctionGeneratorWidget->SetBellTabEnabled(scalars);
  editor->SetScalarOpacityFunctionEnabled(scalars);
  // The gradient opacity can be edited only while the grid is volume rendered; whether it is shown
  // depends on its menu entry alone.
  editor->SetGradientOpacityFunctionEnabled(m_VolumeMode);
}

// Like the three slots below, stores the entry's check state before the update, which reads the
// flag.
void QorvaUGVisualizationView::ShowTFGeneratorWidget(bool show)
{
  m_ShowTFGenerator = show;
  this->UpdateWidgetStates();
}

void QorvaUGVisualizationView::ShowScalarOpacityWidget(bool show)
{
  m_ShowScalarOpacity = show;
  this->UpdateWidgetStates();
}

void QorvaUGVisualizationView::ShowColorWidget(bool show)
{
  m_ShowColor = show;
  this->UpdateWidgetStates();
}

void QorvaUGVisualizationView::ShowGradientOpacityWidget(bool show)
{
  m_ShowGradientOpacity = show;
  this->UpdateWidgetStates();
}

void QorvaUGVisualizationView::UpdateRenderWindow()
{
  orva::RenderingManager::GetInstance()->RequestUpdateAll();
}
