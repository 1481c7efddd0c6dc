/*
 * Shows the points of the set held by one data node and lets the user remove them or move slices
 * to them. Two chained observers feed the list: one on the node runs FollowNodeData, which picks
 * up a replaced point set, and one on that set runs UpdateList, which rebuilds the rows. The
 * buttons and the Delete key change the point set, not the rows, so the list catches up through
 * the second observer. Choosing a row runs the other way, from the id stored in the row to the
 * point and on to the registered slice controllers.
 */
#include "QorvaPointListWidget.h"

#include "orvaPointSetDataInteractor.h"
#include "orvaRenderingManager.h"
#include "orvaSliceNavigationController.h"

#include "nubModuleRegistry.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace
{

/** Gives the node the platform's point-set interaction (Shift and a left click add a point) unless
 *  it has an interactor already. */
void EnsurePointSetInteractor(orva::DataNode * node)
{
  if (node->GetDataInteractor() != nullptr)
  {
    return;
  }
  nub::Module * module = nub::ModuleRegistry::GetModule("OrvaRender");
  auto interactor = orva::PointSetDataInteractor::New();
  // The node gets the interactor only when both the state machine and the event configuration
  // load; otherwise it stays without one.
  if (interactor->LoadStateMachine("PointSet.xml", module) && interactor->SetEventConfig("PointSetConfig.xml", module))
  {
    interactor->SetDataNode(node);
  }
}

} // namespace

QorvaPointListWidget::QorvaPointListWidget(QWidget * parent, int orientation)
  : QWidget(parent)
  , m_List(new QListWidget(this))
  , m_Remove(new QPushButton(QStringLiteral("Remove"), this))
  , m_Clear(new QPushButton(QStringLiteral("Clear"), this))
{
  m_List->setObjectName(QStringLiteral("pointList"));
  m_List->setSelectionMode(QAbstractItemView::SingleSelection);
  m_List->setToolTip(QStringLiteral("Hold Shift and click the left mouse button in a 2-D window to add a point"));
  m_List->installEventFilter(this);
  m_Remove->setObjectName(QStringLiteral("removePoint"));
  m_Remove->setToolTip(QStringLiteral("Remove the chosen point"));
  m_Clear->setObjectName(QStringLiteral("clearPoints"));
  m_Clear->setToolTip(QStringLiteral("Remove every point"));

  // The two layouts run at right angles: orientation 0 makes a row of buttons below the list, any
  // other value a column beside it.
  auto * buttons = new QBoxLayout(orientation == 0 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  buttons->addWidget(m_Remove);
  buttons->addWidget(m_Clear);
  buttons->addStretch(1);
  auto * layout = new QBoxLayout(orientation == 0 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_List, 1);
  layout->addLayout(buttons);

  connect(m_List, &QListWidget::currentRowChanged, this, &QorvaPointListWidget::MoveSlicesToRow);
  connect(m_Remove, &QPushButton::clicked, this, &QorvaPointListWidget::RemoveSelectedPoint);
  connect(m_Clear, &QPushButton::clicked, this, &QorvaPointListWidget::ClearPoints);
  // There is no point set yet, so this leaves the list empty and both buttons disabled.
  this->UpdateList();
}

// The observer callbacks capture this widget, and the observed objects can outlive it, so the
// observers must go first.
QorvaPointListWidget::~QorvaPointListWidget()
{
  if (m_Node)
  {
    m_Node->RemoveObserver(m_NodeObserver);
  }
  if (m_PointSet)
  {
    m_PointSet->RemoveObserver(m_PointSetObserver);
  }
  for (const auto & [controller, observer] : m_Controllers)
  {
    controller->RemoveObserver(observer);
  }
}

void QorvaPointListWidget::SetPointSetNode(orva::DataNode * node)
{
  if (m_Node)
  {
    m_Node->RemoveObserver(m_NodeObserver);
  }
  m_Node = node;
  if (m_Node)
  {
    EnsurePointSetInteractor(m_Node);
    m_NodeObserver = m_Node->AddObserver(itk::ModifiedEvent(), [this](const itk::EventObject &) { this->FollowNodeData(); });
  }
  // The observer reports later changes only, so the current data is fetched here. A null node
  // gives a null point set, which empties the list.
  this->FollowNodeData();
}

void QorvaPointListWidget::FollowNodeData()
{
  orva::PointSet * points = m_Node ? dynamic_cast<orva::PointSet *>(m_Node->GetData()) : nullptr;
  // A node can be modified without getting new data; the rows are rebuilt only when the set is a
  // different object.
  if (points != m_PointSet.GetPointer())
  {
    this->ObservePointSet(points);
    this->UpdateList();
  }
}

void QorvaPointListWidget::ObservePointSet(orva::PointSet * points)
{
  // The tag belongs to the set that issued it, so it must be used before m_PointSet changes.
  if (m_PointSet)
  {
    m_PointSet->RemoveObserver(m_PointSetObserver);
  }
  m_PointSet = points;
  if (m_PointSet)
  {
    m_PointSetObserver = m_PointSet->AddObserver(itk::ModifiedEvent(),
                                                 [this](const itk::EventObject &) { this->UpdateList(); });
  }
}

void QorvaPointListWidget::AddSliceNavigationController(orva::SliceNavigationController * controller)
{
  if (controller == nullptr || m_Controllers.count(controller) != 0)
  {
    return;
  }
  // The map holds raw pointers. Dropping the entry when the controller is deleted keeps
  // MoveSlicesToRow and the destructor from calling a dead object.
  m_Controllers[controller] = controller->AddObserver(itk::DeleteEvent(), [this, controller](const itk::EventObject &) {
    m_Controllers.erase(controller);
  });
}

void QorvaPointListWidget::RemoveSliceNavigationController(orva::SliceNavigationController * controller)
{
  const auto found = m_Controllers.find(controller);
  if (found != m_Controllers.end())
  {
    controller->RemoveObserver(found->second);
    m_Controllers.erase(found);
  }
}

// Id 3 at (1.234, -5, 0) gives "3: (1.23, -5.00, 0.00)".
QString QorvaPointListWidget::PointText(orva::PointSet::PointIdentifier id, const orva::Point3D & point)
{
  return QStringLiteral("%1: (%2, %3, %4)")
    .arg(id)
    .arg(point[0], 0, 'f', 2)
    .arg(point[1], 0, 'f', 2)
    .arg(point[2], 0, 'f', 2);
}

void QorvaPointListWidget::UpdateList()
{
  // The choice is remembered by id because rows shift: with ids 2, 4, 7 and 4 chosen, removing 2
  // moves 4 from row 1 to row 0, and it stays chosen. If the chosen id is gone, no row is chosen.
  const orva::PointSet::PointIdentifier chosen = this->IdOfRow(m_List->currentRow());
  {
    // Without the blocker, clearing the list and restoring the choice would run MoveSlicesToRow,
    // and the slices would jump on each rebuild.
    const QSignalBlocker blocker(m_List);
    m_List->clear();
    if (m_PointSet)
    {
      for (auto it = m_PointSet->Begin(0); it != m_PointSet->End(0); ++it)
      {
        auto * item = new QListWidgetItem(PointText(it->first, it->second), m_List);
        item->setData(Qt::UserRole, it->first);
        if (it->first == chosen)
        {
          m_List->setCurrentItem(item);
        }
      }
    }
  }
  // The blocked signals did not reach MoveSlicesToRow, so the Remove button is brought up to date
  // here.
  m_Remove->setEnabled(m_List->currentRow() >= 0);
  m_Clear->setEnabled(m_List->count() > 0);
  emit PointListChanged();
}

orva::PointSet::PointIdentifier QorvaPointListWidget::IdOfRow(int row) const
{
  const QListWidgetItem * item = row >= 0 ? m_List->item(row) : nullptr;
  return item != nullptr ? item->data(Qt::UserRole).toInt() : -1;
}

void QorvaPointListWidget::MoveSlicesToRow(int row)
{
  m_Remove->setEnabled(row >= 0);
  const orva::PointSet::PointIdentifier id = this->IdOfRow(row);
  // Row -1 (nothing chosen) gives id -1, and a row may name a point that the set no longer has;
  // the slices then stay where they are.
  if (id < 0 || !m_PointSet || !m_PointSet->IndexExists(id, 0))
  {
    return;
  }
  const orva::Point3D point = m_PointSet->GetPoint(id, 0);
  for (const auto & entry : m_Controllers)
  {
    entry.first->SelectSliceByPoint(point);
  }
  orva::RenderingManager::GetInstance()->RequestUpdateAll();
}

void QorvaPointListWidget::RemoveSelectedPoint()
{
  const orva::PointSet::PointIdentifier id = this->IdOfRow(m_List->currentRow());
  if (id >= 0 && m_PointSet && m_PointSet->RemovePoint(id, 0))
  {
    orva::RenderingManager::GetInstance()->RequestUpdateAll();
  }
}

void QorvaPointListWidget::ClearPoints()
{
  if (m_PointSet && m_PointSet->GetSize(0) > 0)
  {
    m_PointSet->Clear();
    orva::RenderingManager::GetInstance()->RequestUpdateAll();
  }
}

bool QorvaPointListWidget::eventFilter(QObject * watched, QEvent * event)
{
  if (watched == m_List && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete)
  {
    this->RemoveSelectedPoint();
    // The key is consumed here, so the list does not handle it as well.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
