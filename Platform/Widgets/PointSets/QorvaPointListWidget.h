#ifndef QorvaPointListWidget_h
#define QorvaPointListWidget_h

#include "orvaDataNode.h"
#include "orvaPointSet.h"

#include <QString>
#include <QWidget>

#include <map>

class QListWidget;
class QPushButton;

namespace orva
{
class SliceNavigationController;
}

/** The points of a point-set node (time step 0) as a list, one row per point in id order:
 *  "<id>: (<x>, <y>, <z>)" in millimetres. While it shows a node, Shift and a left click in a 2-D
 *  render window add a point to the node's set (the widget gives the node a point-set interactor
 *  when it has none). Choosing a row moves the slices of the added slice navigation controllers to
 *  that point; "Remove" (or Delete in the list) removes the chosen point, "Clear" every point. The
 *  list follows the set however it changes, and the node's data when another set replaces it.
 *  The widget keeps the node it shows; controllers it only watches (a closed render window's
 *  controller is forgotten). */
class QorvaPointListWidget : public QWidget
{
  Q_OBJECT

public:
  /** `orientation` 0 puts the buttons under the list, 1 beside it. */
  explicit QorvaPointListWidget(QWidget * parent = nullptr, int orientation = 0);
  ~QorvaPointListWidget() override;

  /** Shows the point set of `node` (null: nothing). */
  void SetPointSetNode(orva::DataNode * node);
  orva::DataNode * GetPointSetNode() const { return m_Node; }
  /** The point set shown; null when the node holds none. */
  orva::PointSet * GetPointSet() const { return m_PointSet; }

  /** A controller whose slices follow the chosen point (each controller once). */
  void AddSliceNavigationController(orva::SliceNavigationController * controller);
  void RemoveSliceNavigationController(orva::SliceNavigationController * controller);

  /** The row text of a point. */
  static QString PointText(orva::PointSet::PointIdentifier id, const orva::Point3D & point);

signals:
  /** The list was rebuilt after a change of the point set or of the node's data. */
  void PointListChanged();

protected:
  bool eventFilter(QObject * watched, QEvent * event) override;

private:
  void FollowNodeData();
  void ObservePointSet(orva::PointSet * points);
  void UpdateList();
  void MoveSlicesToRow(int row);
  void RemoveSelectedPoint();
  void ClearPoints();
  /** The point id of a row; -1 for none. */
  orva::PointSet::PointIdentifier IdOfRow(int row) const;

  QListWidget * m_List;
  QPushButton * m_Remove;
  QPushButton * m_Clear;
  orva::DataNode::Pointer m_Node;
  orva::PointSet::Pointer m_PointSet;
  unsigned long m_NodeObserver = 0;
  unsigned long m_PointSetObserver = 0;
  /** The controllers and their delete observers. */
  std::map<orva::SliceNavigationController *, unsigned long> m_Controllers;
};

#endif
