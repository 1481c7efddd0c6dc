#ifndef QorvaORVASurfaceMaterialEditorView_h
#define QorvaORVASurfaceMaterialEditorView_h

#include "QorvaFunctionality.h"
#include "orvaShaderProperty.h"
#include "orvaStandaloneDataStorage.h"
#include "orvaSurface.h"

#include <memory>
#include <string>
#include <vector>

namespace Ui
{
class QorvaORVASurfaceMaterialEditorViewControls;
}

/** Edits how the selected node is drawn: a preview sphere in a render window of the view's own,
 *  and below it a table of the node's material. The table shows a private preview node whose
 *  property list holds the selected node's own property objects, so an edit changes the selected
 *  node and the sphere alike. With the fixed shader ("shader" "fixed", or none) only the thirteen
 *  material keys are taken over; with any other shader every property of the node is. A change of
 *  the node's shader rebuilds the table; refreshes wait for the event loop, so several selections
 *  or shader edits in one pass lead to one. */
class QorvaORVASurfaceMaterialEditorView : public QorvaFunctionality
{
  Q_OBJECT

public:
  static const QString ViewId;

  QorvaORVASurfaceMaterialEditorView();
  ~QorvaORVASurfaceMaterialEditorView() override;

  void CreateViewControls(QWidget * parent) override;
  void Activated() override;
  void Deactivated() override;

protected:
  void timerEvent(QTimerEvent * event) override;
  void OnSelectionChanged(const QList<orva::DataNode::Pointer> & nodes) override;

protected slots:
  /** Schedules a refresh (also what the shader property's observer calls). */
  void SurfaceSelected();

private:
  void RefreshPropertiesList();
  void SetUpPreview();
  void RemoveShaderObserver();

  std::unique_ptr<Ui::QorvaORVASurfaceMaterialEditorViewControls> m_Controls;
  orva::Surface::Pointer m_Surface;
  orva::StandaloneDataStorage::Pointer m_DataStorage;
  orva::DataNode::Pointer m_DataNode;
  orva::DataNode::Pointer m_SelectedDataNode;
  std::vector<std::string> fixedProperties;
  unsigned long observerIndex = 0;
  bool observerAllocated = false;
  orva::ShaderProperty::Pointer m_ShaderProperty;
  int usedTimer = 0;
};

#endif
