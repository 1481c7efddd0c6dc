#ifndef QorvaTubeGraphView_h
#define QorvaTubeGraphView_h

#include "QorvaAbstractView.h"
#include "orvaTubeGraph.h"
#include "orvaTubeGraphDataInteractor.h"
#include "orvaTubeGraphProperty.h"

#include "ui_QorvaTubeGraphViewControls.h"

#include <QPointer>
#include <QString>

class QorvaTubeGraphLabelGroupWidget;

/** Works on the tube graphs of the data storage: the user picks the graph to work on (or selects
 *  it in the data manager), chooses how Shift clicks on its tubes in the 3-D window select tubes
 *  (the activation mode), labels the selected tubes, shows, hides and recolours labels, annotates
 *  a tube, splits the selected tubes off into a child node "<name>-SubGraph" or deletes them,
 *  chooses a new root and reads a summary of the graph.
 *
 *  The view gives every tube-graph node of the storage a TubeGraphDataInteractor (from the module
 *  "OrvaTubeGraph"); the interactors stay on their nodes when the view closes. The tabs set the
 *  interactor's action mode: "Attributation" 0, "Annotation" 1, "Edit" 2, "Information" 4; the
 *  set-root button 3 while it is down (0 when released). The selection and the labels live in
 *  the graph's TubeGraphProperty, which the view makes when the graph has none. */
class QorvaTubeGraphView : public QorvaAbstractView
{
  Q_OBJECT

public:
  static const QString ViewId;

  QorvaTubeGraphView();
  /** Deletes the widgets of the view (when they are still there) and lets go of the graph. */
  ~QorvaTubeGraphView() override;

  void SetFocus() override;

protected slots:
  void OnActiveGraphChanged(int index);
  void OnActivationModeChanged();
  void OnSetRootToggled(bool on);
  void OnDeselectAllTubes();
  void OnTabSwitched(int index);
  void OnAddingLabelGroup();
  void OnRemoveLabelGroup();
  void OnAddingAnnotation();
  void OnRemoveAnnotation();
  /** Joining two selected tubes by a new one is not offered yet: does nothing. */
  void OnAddTubeBetweenSelection();
  void OnSeperateSelection();
  /** Removes the selected tubes (and the vertices left without tubes) from the graph, and their
   *  selection, labels and annotations from the property. */
  void OnDeleteSelection();
  void OnLabelVisibilityChanged(bool isVisible, QString labelName, QString labelGroupName);
  void OnLabelChanged(QString labelName, QString labelGroupName);
  void OnLabelColorChanged(orva::Color color, QString labelName, QString labelGroupName);

protected:
  void CreateViewControls(QWidget * parent) override;
  void OnSelectionChanged(sylv::IWorkbenchPart::Pointer part, const QList<orva::DataNode::Pointer> & nodes) override;
  void NodeRemoved(const orva::DataNode * node) override;
  /** Gives the graph chooser the storage and connects the widgets; all tabs start disabled, unless
   *  the storage holds a tube graph already: the chooser shows the first, and the view works on it. */
  virtual void ConnectWidgets();

private:
  /** Makes the node's graph (and its property, when it has one) the active graph. */
  void SetActiveGraph(const orva::DataNode * node);
  /** The tube graph interactor of the node chosen in the combo box; null when none. */
  orva::TubeGraphDataInteractor * SelectedInteractor() const;
  void RefreshInteractors();
  void RebuildLabelGroupPages();
  void AddLabelGroupPage(const orva::TubeGraphProperty::LabelGroup & group);
  void RefreshAnnotationTable();
  void ShowGraphInformation();
  /** The number of selected tubes and the root, or nothing while no tube is selected. */
  void ShowShortInformation();
  void EnableTabs(bool enable);
  /** Follows changes of the active graph and its property with the two information texts. */
  void WatchActiveGraph();
  void StopWatching();
  /** Looks up a group and a label of the active property, logging what is missing. */
  bool FindLabel(const QString & labelName, const QString & labelGroupName, orva::TubeGraphProperty::LabelGroup *& group,
                 orva::TubeGraphProperty::Label *& label) const;
  /** Marks the graph changed and redraws the windows. */
  void GraphChanged();

  Ui::QorvaTubeGraphViewControls m_Controls;
  QPointer<QWidget> m_Parent;
  orva::TubeGraph::Pointer m_ActiveGraph;
  orva::TubeGraphProperty::Pointer m_ActiveProperty;
  orva::TubeGraphDataInteractor::Pointer m_ActiveInteractor;
  orva::TubeGraphDataInteractor::ActivationMode m_ActivationMode = orva::TubeGraphDataInteractor::None;

  itk::Object::Pointer m_WatchedGraph;
  itk::Object::Pointer m_WatchedProperty;
  unsigned long m_GraphObserver = 0;
  unsigned long m_PropertyObserver = 0;
};

#endif
