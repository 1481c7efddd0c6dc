#ifndef QorvaAbstractView_h
#define QorvaAbstractView_h

#include "orvaDataNode.h"
#include "orvaIDataStorageReference.h"
#include "orvaIRenderWindowPart.h"
#include "sylvISylvPreferences.h"
#include "sylvQtViewPart.h"

#include <QList>

#include <memory>

class QItemSelectionModel;

/** The base of the workbench's views. A view derives from it, builds its widgets in
 *  CreateViewControls (called once, before anything else reaches the view) and implements SetFocus;
 *  it overrides the hooks it needs:
 *  - OnSelectionChanged: on every change of the data manager's selection (the selected nodes in
 *    selection order; the list may be empty), and once when the view opens while nodes are
 *    selected;
 *  - OnNullSelection: the data manager closed;
 *  - NodeAdded, NodeChanged, NodeRemoved (before removal), DataStorageModified (after each of
 *    them): the active data storage changed; always on the GUI thread;
 *  - DataStorageChanged: another storage became the active one (noticed when the view is
 *    activated);
 *  - OnPreferencesChanged: the view's preferences node (the system preferences' node named after
 *    the view id) was flushed with changes.
 *  It offers GetDataStorage, GetDataManagerSelection, GetRenderWindowPart and GetPreferences. A
 *  view that shows data nodes in an item view publishes them as its own selection by returning
 *  the view's selection model from GetDataNodeSelectionModel (the model gives each row's node
 *  under orva::DataNodeRole); FireNodesSelected selects nodes programmatically. */
class QorvaAbstractView : public sylv::QtViewPart
{
  Q_OBJECT

public:
  sylvObjectMacro(QorvaAbstractView)

  /** The view id of the data manager, whose selection the views follow. */
  static const QString DATA_MANAGER_VIEW_ID;

  ~QorvaAbstractView() override;

  /** Calls CreateViewControls, then connects the view to the selection, the storage and its
   *  preferences. (A base of views that overrides it calls it first.) */
  void CreatePartControl(QWidget * parent) override;

  /** The active data storage of the workbench (null while none is registered). */
  orva::DataStorage::Pointer GetDataStorage() const;
  orva::IDataStorageReference::Pointer GetDataStorageReference() const;
  /** The nodes selected in the data manager, in selection order (empty when it is not open). */
  QList<orva::DataNode::Pointer> GetDataManagerSelection() const;
  /** The nodes this view published as selected. */
  QList<orva::DataNode::Pointer> GetCurrentSelection() const;
  /** The render window part of the window (see orva::IRenderWindowPart::Strategy); null when the
   *  workbench has none. */
  orva::IRenderWindowPart * GetRenderWindowPart(int strategies = orva::IRenderWindowPart::NONE) const;
  /** Asks the render windows (of the render window part, else all) for a redraw. */
  void RequestRenderWindowUpdate(orva::RenderingManager::RequestType type = orva::RenderingManager::REQUEST_UPDATE_ALL);
  /** The view's preferences node; null while no preferences service runs. */
  sylv::IPreferences::Pointer GetPreferences() const;

protected:
  QorvaAbstractView();

  /** Publishes `nodes` as the view's selection (selecting their rows in the selection model when
   *  the view has one). */
  virtual void FireNodesSelected(const QList<orva::DataNode::Pointer> & nodes);
  /** Installs the view's selection provider (over GetDataNodeSelectionModel). */
  virtual void SetSelectionProvider();
  /** The selection model whose rows the view publishes; null (the default) for none. */
  virtual QItemSelectionModel * GetDataNodeSelectionModel() const;
  virtual void OnSelectionChanged(sylv::IWorkbenchPart::Pointer part, const QList<orva::DataNode::Pointer> & nodes);
  virtual void OnNullSelection(sylv::IWorkbenchPart::Pointer part);
  virtual void OnPreferencesChanged(const sylv::ISylvPreferences * preferences);
  virtual void NodeAdded(const orva::DataNode * node);
  virtual void NodeChanged(const orva::DataNode * node);
  virtual void NodeRemoved(const orva::DataNode * node);
  virtual void DataStorageModified();
  virtual void DataStorageChanged(orva::IDataStorageReference::Pointer reference);

private:
  class Listeners;

  void ConnectStorage(const orva::IDataStorageReference::Pointer & reference);
  void DisconnectStorage();
  void SelectionServiceChanged(const sylv::IWorkbenchPart::Pointer & part, const sylv::ISelection::ConstPointer & selection);
  void PartActivated(const sylv::IWorkbenchPart::Pointer & part);

  std::unique_ptr<Listeners> m_Listeners;
};

#endif
