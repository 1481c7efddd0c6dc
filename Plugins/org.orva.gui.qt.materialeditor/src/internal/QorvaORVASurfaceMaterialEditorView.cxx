/*
 * Shows a selected node's material in a table and on a preview sphere by sharing the node's
 * property objects with a private preview node. Selections and changes of the shader property both
 * end in SurfaceSelected(), which starts a timer; timerEvent() then rebuilds the table in
 * RefreshPropertiesList(). That method also moves the shader observer to the current node, so at
 * most one property is watched at a time.
 */
#include "QorvaORVASurfaceMaterialEditorView.h"

#include "ui_QorvaORVASurfaceMaterialEditorViewControls.h"

#include "orvaSurfaceMaterial.h"

#include "lumlog.h"

#include <itkCommand.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <QTimerEvent>

#include <algorithm>

const QString QorvaORVASurfaceMaterialEditorView::ViewId = QStringLiteral("org.orva.views.orvasurfacematerialeditor");

QorvaORVASurfaceMaterialEditorView::QorvaORVASurfaceMaterialEditorView()
  : fixedProperties(orva::SurfaceMaterialKeys())
{
}

QorvaORVASurfaceMaterialEditorView::~QorvaORVASurfaceMaterialEditorView()
{
  // The watched property may outlive the view: it must never call back into it.
  this->RemoveShaderObserver();
}

void QorvaORVASurfaceMaterialEditorView::CreateViewControls(QWidget * parent)
{
  if (m_Controls)
  {
    return;
  }
  m_Controls.reset(new Ui::QorvaORVASurfaceMaterialEditorViewControls);
  m_Controls->setupUi(parent);
  // The preview comes first: RefreshPropertiesList() uses the m_DataNode that is created there.
  this->SetUpPreview();
  this->RefreshPropertiesList();
}

void QorvaORVASurfaceMaterialEditorView::SetUpPreview()
{
  usedTimer = 0;
  vtkSphereSource * sphere = vtkSphereSource::New();
  sphere->SetThetaResolution(25);
  sphere->SetPhiResolution(25);
  sphere->Update();
  m_Surface = orva::Surface::New();
  m_Surface->SetVtkPolyData(sphere->GetOutput());
  m_DataNode = orva::DataNode::New();
  m_DataNode->SetData(m_Surface);
  m_DataStorage = orva::StandaloneDataStorage::New();
  m_DataStorage->Add(m_DataNode, static_cast<orva::DataNode *>(nullptr));

  QorvaRenderWindow * preview = m_Controls->m_PreviewRenderWindow;
  preview->GetRenderer()->SetDataStorage(m_DataStorage);
  preview->GetRenderer()->SetMapperID(orva::IRenderWindow::Standard3D);
  // The workbench re-initialises every window to its own data; the preview stays on its sphere.
  preview->SetFitToOwnData(true);
  sphere->Delete();
}

void QorvaORVASurfaceMaterialEditorView::OnSelectionChanged(const QList<orva::DataNode::Pointer> & nodes)
{
  // An empty selection keeps the last node, so its material stays in the table.
  if (nodes.isEmpty())
  {
    return;
  }
  m_SelectedDataNode = nodes.front();
  LUM_INFO << "Node '" << (m_SelectedDataNode ? m_SelectedDataNode->GetName() : std::string()) << "' selected";
  this->SurfaceSelected();
}

void QorvaORVASurfaceMaterialEditorView::SurfaceSelected()
{
  // A nonzero usedTimer means that a refresh is already pending. Selecting nodes A and then B
  // before the timer fires therefore rebuilds the table once, for B.
  if (usedTimer == 0)
  {
    usedTimer = startTimer(0, Qt::CoarseTimer);
  }
}

void QorvaORVASurfaceMaterialEditorView::timerEvent(QTimerEvent * event)
{
  // A foreign timer id is only reported; the refresh below still takes place.
  if (usedTimer != event->timerId())
  {
    LUM_ERROR << "INTERNAL ERROR: usedTimer[" << usedTimer << "] != timerId[" << event->timerId() << "]";
  }
  if (usedTimer != 0)
  {
    // Qt timers repeat, so this one is stopped after its first event. Resetting the id lets the
    // next change schedule a refresh.
    killTimer(usedTimer);
    usedTimer = 0;
  }
  this->RefreshPropertiesList();
}

void QorvaORVASurfaceMaterialEditorView::RemoveShaderObserver()
{
  if (observerAllocated)
  {
    // The observer index is valid only for the property it came from, so it is removed before the
    // pointer is dropped.
    m_ShaderProperty->RemoveObserver(observerIndex);
    observerAllocated = false;
  }
  m_ShaderProperty = nullptr;
}

void QorvaORVASurfaceMaterialEditorView::RefreshPropertiesList()
{
  // The table lets go of the list before it is cleared and refilled, and gets it back at the end.
  m_Controls->m_ShaderPropertyList->SetPropertyList(nullptr);
  orva::PropertyList * preview = m_DataNode->GetPropertyList(nullptr);
  preview->Clear();
  this->RemoveShaderObserver();

  if (m_SelectedDataNode)
  {
    std::string shaderName = "fixed";
    if (auto * shader = dynamic_cast<orva::ShaderProperty *>(m_SelectedDataNode->GetProperty("shader")))
    {
      shaderName = shader->GetValueAsString();
      auto command = itk::SimpleMemberCommand<QorvaORVASurfaceMaterialEditorView>::New();
      command->SetCallbackFunction(this, &QorvaORVASurfaceMaterialEditorView::SurfaceSelected);
      observerIndex = shader->AddObserver(itk::ModifiedEvent(), command);
      m_ShaderProperty = shader;
      observerAllocated = true;
    }

    LUM_INFO << "PROPERTIES SCAN BEGIN";
    for (const auto & entry : *m_SelectedDataNode->GetPropertyList(nullptr)->GetMap())
    {
      // With shader "toon" every entry passes; with "fixed", "color" passes but "name" does not,
      // as it is no material key.
      if (shaderName != "fixed" ||
          std::find(fixedProperties.begin(), fixedProperties.end(), entry.first) != fixedProperties.end())
      {
        preview->SetProperty(entry.first, entry.second);
      }
    }
    LUM_INFO << "PROPERTIES SCAN END";
  }
  m_Controls->m_ShaderPropertyList->SetPropertyList(preview);
}

void QorvaORVASurfaceMaterialEditorView::Activated()
{
  QorvaFunctionality::Activated();
}

void QorvaORVASurfaceMaterialEditorView::Deactivated()
{
  QorvaFunctionality::Deactivated();
}
