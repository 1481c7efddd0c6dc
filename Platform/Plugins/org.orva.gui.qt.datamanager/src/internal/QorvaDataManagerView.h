#ifndef QorvaDataManagerView_h
#define QorvaDataManagerView_h

#include "QorvaAbstractView.h"

#include <QPointer>

class QAction;
class QMenu;
class QTreeView;
class QorvaDataStorageTreeModel;

namespace orva
{
class IContextMenuAction;
}

/** The data manager: the nodes of the active data storage as a tree (derived nodes below their
 *  source) with several rows selectable at once and a check box per node for its visibility. Its
 *  selection is what the other views follow. The context menu saves the selected node to a file,
 *  removes the selected nodes (also the Delete key), toggles their visibility, re-initialises the
 *  render windows to them, and holds the entries of the point
 *  "org.orva.gui.qt.datamanager.contextMenuActions". A double click or F2 renames a node; pressing
 *  selected nodes and moving the mouse drags them (as copies, in QorvaMimeTypes::DataNodePtrs) to
 *  a view that takes nodes; a drop on the data manager itself changes nothing. */
class QorvaDataManagerView : public QorvaAbstractView
{
  Q_OBJECT

public:
  static const QString ViewId;

  QorvaDataManagerView();
  ~QorvaDataManagerView() override;

  void SetFocus() override;

  /** The nodes selected in the tree, in selection order. */
  QList<orva::DataNode::Pointer> GetSelectedNodes() const;
  /** Removes the selected nodes from the storage (after asking, when message boxes are on). */
  void RemoveSelectedNodes();
  void ToggleVisibilityOfSelectedNodes();
  void ReinitSelectedNodes();
  /** Saves the one selected node's data to a file the user chooses among the formats that can
   *  hold it, the first of them proposed (NRRD for an image); the extension of the chosen format
   *  is added to a name without one. A name in a format that cannot hold the data is refused with
   *  the reason before anything is asked or written; asks before replacing a file and shows a
   *  failure in a message box. */
  void SaveSelectedNode();

protected:
  void CreateViewControls(QWidget * parent) override;
  QItemSelectionModel * GetDataNodeSelectionModel() const override;

private:
  struct ContributedAction;

  void ShowContextMenu(const QPoint & position);
  void LoadContributedActions();

  QTreeView * m_Tree = nullptr;
  QorvaDataStorageTreeModel * m_Model = nullptr;
  QMenu * m_Menu = nullptr;
  QAction * m_Save = nullptr;
  std::vector<std::unique_ptr<ContributedAction>> m_Contributed;
};

#endif
