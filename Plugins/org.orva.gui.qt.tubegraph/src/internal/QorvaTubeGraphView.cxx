/*
 * Turns button, tab and combo box signals into changes of the active graph, its property and the
 * interactor on its node, and shows the result in the widgets. Choosing a graph leads through
 * SetActiveGraph, which reads graph and property from the node, to RefreshInteractors, which makes
 * what the node lacks, and then to the refills of the label pages and the annotation table. Slots
 * that label, recolour, hide or delete end in GraphChanged, which marks the graph modified and
 * asks for a redraw. Observers on graph and property keep the short text current; they hold the
 * view's plain address, so they must go before the view does.
 */
#include "QorvaTubeGraphView.h"

#include "QorvaTubeGraphDeleteLabelGroupDialog.h"
#include "QorvaTubeGraphLabelGroupWidget.h"
#include "QorvaTubeGraphNewAnnotationDialog.h"
#include "QorvaTubeGraphNewLabelGroupDialog.h"

#include "orvaModalDialogs.h"
#include "orvaNodePredicateDataType.h"
#include "orvaRenderingManager.h"

#include "lumlog.h"
#include "nubModuleRegistry.h"

#include <itkCommand.h>

#include <QCheckBox>
#include <QHeaderView>

#include <memory>

const QString QorvaTubeGraphView::ViewId = QStringLiteral("org.orva.views.tubegraph");

namespace
{

using orva::TubeGraphDataInteractor;
using orva::TubeGraphProperty;

// Used both to fill the combo box and to find the nodes that need an interactor, so the graphs
// offered and the graphs served stay the same set.
orva::NodePredicateDataType::Pointer TubeGraphPredicate()
{
  return orva::NodePredicateDataType::New("TubeGraph");
}

/** A tube graph interactor with the module's state machine and event configuration. */
TubeGraphDataInteractor::Pointer NewTubeGraphInteractor()
{
  TubeGraphDataInteractor::Pointer interactor = TubeGraphDataInteractor::New();
  const nub::Module * module = nub::ModuleRegistry::GetModule("OrvaTubeGraph");
  interactor->LoadStateMachine("TubeGraphInteraction.xml", module);
  interactor->SetEventConfig("TubeGraphConfig.xml", module);
  return interactor;
}

// Gives null in three cases: no node, a node without an interactor, and a node whose interactor is
// of another type. Callers need only the one null check.
TubeGraphDataInteractor * InteractorOf(const orva::DataNode * node)
{
  return node != nullptr ? dynamic_cast<TubeGraphDataInteractor *>(node->GetDataInteractor()) : nullptr;
}

// The tube's two descriptors in order, for example "[3,7]" for the pair (3, 7); the annotation
// table and the root texts share this form.
QString TubeText(const orva::TubeGraph::TubeDescriptorType & tube)
{
  return QStringLiteral("[%1,%2]").arg(tube.first).arg(tube.second);
}

/** The root tube as "[first,second]"; "none" when the graph has no root (its root tube deleted). */
QString RootText(const orva::TubeGraph & graph)
{
  const orva::TubeGraph::TubeDescriptorType root = graph.GetRootTube();
  return root == orva::TubeGraph::ErrorTube() ? QStringLiteral("none") : TubeText(root);
}

QString TripleText(double a, double b, double c)
{
  return QStringLiteral("[%1,%2,%3]").arg(a).arg(b).arg(c);
}

void RequestUpdateAll()
{
  orva::RenderingManager::GetInstance()->RequestUpdateAll(orva::RenderingManager::REQUEST_UPDATE_ALL);
}

} // namespace

QorvaTubeGraphView::QorvaTubeGraphView() = default;

// The observers go first: their command calls ShowShortInformation on this object, so a graph that
// outlives the view would otherwise call into a destroyed one.
QorvaTubeGraphView::~QorvaTubeGraphView()
{
  this->StopWatching();
  delete m_Parent.data(); // null when the workbench deleted it already
  m_ActiveInteractor = nullptr;
  m_ActiveProperty = nullptr;
  m_ActiveGraph = nullptr;
}

// setupUi has to come first, since ConnectWidgets uses the widgets it creates. Storing the parent
// in a QPointer lets later code notice that the widgets have been deleted.
void QorvaTubeGraphView::CreateViewControls(QWidget * parent)
{
  m_Parent = parent;
  m_Controls.setupUi(parent);
  this->ConnectWidgets();
}

void QorvaTubeGraphView::ConnectWidgets()
{
  // Descriptions get the room the table has.
  m_Controls.annotationsTableWidget->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  // The predicate is set before the storage, so the box already knows which nodes to offer when it
  // receives them.
  m_Controls.activeGraphComboBox->SetPredicate(TubeGraphPredicate());
  m_Controls.activeGraphComboBox->SetDataStorage(this->GetDataStorage());

  // The cast to the int overload is needed where QComboBox declares currentIndexChanged for both
  // an index and a text; the plain member address would be ambiguous there.
  connect(m_Controls.activeGraphComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &QorvaTubeGraphView::OnActiveGraphChanged);
  for (QRadioButton * radio :
       { m_Controls.noneModeRadioButton, m_Controls.singleModeRadioButton, m_Controls.multipleModeRadioButton,
         m_Controls.peripheryModeRadioButton, m_Controls.rootModeRadioButton, m_Controls.pointModeRadioButton })
  {
    connect(radio, &QRadioButton::clicked, this, &QorvaTubeGraphView::OnActivationModeChanged);
  }
  // Connected to toggled and not to clicked because the slot needs the button's down state, and
  // needs it also when code changes that state.
  connect(m_Controls.setRootButton, &QPushButton::toggled, this, &QorvaTubeGraphView::OnSetRootToggled);
  connect(m_Controls.deselectAllButton, &QPushButton::clicked, this, &QorvaTubeGraphView::OnDeselectAllTubes);
  connect(m_Controls.tubeGraphTabWidget, &QTabWidget::currentChanged, this, &QorvaTubeGraphView::OnTabSwitched);
  connect(m_Controls.addLabelGroupButton, &QPushButton::clicked, this, &QorvaTubeGraphView::OnAddingLabelGroup);
  connect(m_Controls.removeLabelGroupButton, &QPushButton::clicked, this, &QorvaTubeGraphView::OnRemoveLabelGroup);
  connect(m_Controls.addAnnotationButton, &QPushButton::clicked, this, &QorvaTubeGraphView::OnAddingAnnotation);
  connect(m_Controls.deleteAnnotationButton, &QPushButton::clicked, this, &QorvaTubeGraphView::OnRemoveAnnotation);
  connect(m_Controls.editSelectionNewButton, &QPushButton::clicked, this, &QorvaTubeGraphView::OnAddTubeBetweenSelection);
  connect(m_Controls.editSelectionSeperateButton, &QPushButton::clicked, this, &QorvaTubeGraphView::OnSeperateSelection);
  connect(m_Controls.editSelectionDeleteButton, &QPushButton::clicked, this, &QorvaTubeGraphView::OnDeleteSelection);

  // Has to run before the check below: OnActiveGraphChanged enables the tabs again for a graph
  // that is already chosen, and disabling them afterwards would lock the view.
  this->EnableTabs(false);
  // A graph already in the storage is chosen by the box before the connections exist: work on it.
  if (m_Controls.activeGraphComboBox->GetSelectedNode())
  {
    this->OnActiveGraphChanged(m_Controls.activeGraphComboBox->currentIndex());
  }
}

void QorvaTubeGraphView::SetFocus()
{
  m_Controls.activeNodeGroupBox->setFocus(Qt::OtherFocusReason);
}

// Nodes that are null or hold other data are skipped, so selecting an image leaves the active
// graph as it is. Each tube graph in the list is made active in turn; with several selected, the
// last one stays.
void QorvaTubeGraphView::OnSelectionChanged(sylv::IWorkbenchPart::Pointer, const QList<orva::DataNode::Pointer> & nodes)
{
  for (const orva::DataNode::Pointer & node : nodes)
  {
    if (!node || dynamic_cast<orva::TubeGraph *>(node->GetData()) == nullptr)
    {
      continue;
    }
    // A change of the box's index runs OnActiveGraphChanged first.
    m_Controls.activeGraphComboBox->SetSelectedNode(node);
    // Repeated here because the box sends no index change when the node is already the chosen one;
    // the label pages and the table are still brought up to date in that case.
    this->SetActiveGraph(node);
    this->RefreshInteractors();
    this->RebuildLabelGroupPages();
    this->RefreshAnnotationTable();
  }
}

void QorvaTubeGraphView::NodeRemoved(const orva::DataNode *) {}

// Accepts null, which clears both graph and property. The property stays null for a graph that has
// none; RefreshInteractors creates it, so callers run that before they rely on m_ActiveProperty.
void QorvaTubeGraphView::SetActiveGraph(const orva::DataNode * node)
{
  m_ActiveGraph = node != nullptr ? dynamic_cast<orva::TubeGraph *>(node->GetData()) : nullptr;
  m_ActiveProperty = m_ActiveGraph ? dynamic_cast<TubeGraphProperty *>(m_ActiveGraph->GetProperty(TubeGraphProperty::Key))
                                   : nullptr;
  this->WatchActiveGraph();
}

TubeGraphDataInteractor * QorvaTubeGraphView::SelectedInteractor() const
{
  return InteractorOf(m_Controls.activeGraphComboBox->GetSelectedNode());
}

// The index is ignored and the node is read from the box. The order matters: RefreshInteractors
// may create the property that the page and table refills read. Without a node the refills leave
// both empty, and the short text is cleared at the end.
void QorvaTubeGraphView::OnActiveGraphChanged(int)
{
  const orva::DataNode::Pointer node = m_Controls.activeGraphComboBox->GetSelectedNode();
  this->SetActiveGraph(node);
  if (!node)
  {
    // RefreshInteractors returns early without a graph and would leave the old interactor in
    // place, so it is dropped here.
    m_ActiveInteractor = nullptr;
  }
  this->EnableTabs(node.IsNotNull());
  this->RefreshInteractors();
  this->RebuildLabelGroupPages();
  this->RefreshAnnotationTable();
  if (node)
  {
    this->ShowGraphInformation();
  }
  this->ShowShortInformation();
}

// Stores the mode of the checked radio button, falling back to Single when none is checked. The
// mode is kept even without an interactor or property, because RefreshInteractors applies
// m_ActivationMode to interactors later.
void QorvaTubeGraphView::OnActivationModeChanged()
{
  const std::pair<QRadioButton *, TubeGraphDataInteractor::ActivationMode> radios[] = {
    { m_Controls.noneModeRadioButton, TubeGraphDataInteractor::None },
    { m_Controls.singleModeRadioButton, TubeGraphDataInteractor::Single },
    { m_Controls.multipleModeRadioButton, TubeGraphDataInteractor::Multiple },
    { m_Controls.rootModeRadioButton, TubeGraphDataInteractor::ToRoot },
    { m_Controls.peripheryModeRadioButton, TubeGraphDataInteractor::ToPeriphery },
    { m_Controls.pointModeRadioButton, TubeGraphDataInteractor::Points },
  };
  m_ActivationMode = TubeGraphDataInteractor::Single;
  for (const auto & radio : radios)
  {
    if (radio.first->isChecked())
    {
      m_ActivationMode = radio.second;
      break;
    }
  }
  TubeGraphDataInteractor * interactor = this->SelectedInteractor();
  if (interactor != nullptr && m_ActiveProperty)
  {
    interactor->SetActivationMode(m_ActivationMode);
    RequestUpdateAll();
  }
}

void QorvaTubeGraphView::OnSetRootToggled(bool on)
{
  // Done before the action mode is set: disabling the current tab can make the tab widget move to
  // another one, which runs OnTabSwitched and sets a mode of its own. The mode set below must be
  // the last.
  this->EnableTabs(!on);
  TubeGraphDataInteractor * interactor = this->SelectedInteractor();
  if (m_ActiveGraph && interactor != nullptr)
  {
    interactor->SetActionMode(on ? TubeGraphDataInteractor::RootMode : TubeGraphDataInteractor::AttributationMode);
  }
}

void QorvaTubeGraphView::OnDeselectAllTubes()
{
  if (TubeGraphDataInteractor * interactor = this->SelectedInteractor())
  {
    // The interactor remembers picked tubes apart from the property's active ones, so both are
    // cleared.
    interactor->ResetPickedTubes();
  }
  if (!m_ActiveProperty)
  {
    LUM_ERROR << "Oho!No Property..mhhhh";
    return;
  }
  m_ActiveProperty->DeactivateAllTubes();
  this->GraphChanged();
}

// Sets the interactor's action mode for the new tab and limits the activation modes that make
// sense there. An index outside 0 to 3, such as the -1 Qt sends when no tab is current, changes
// nothing.
void QorvaTubeGraphView::OnTabSwitched(int index)
{
  const orva::DataNode::Pointer node = m_Controls.activeGraphComboBox->GetSelectedNode();
  if (!node)
  {
    return;
  }
  TubeGraphDataInteractor * interactor = InteractorOf(node);
  if (interactor == nullptr)
  {
    this->RefreshInteractors();
    return;
  }
  // The order counts: enableRadios treats the first two entries, none and single, as a group of
  // their own and the remaining four as the other.
  QRadioButton * const radios[] = { m_Controls.noneModeRadioButton,     m_Controls.singleModeRadioButton,
                                    m_Controls.multipleModeRadioButton, m_Controls.peripheryModeRadioButton,
                                    m_Controls.rootModeRadioButton,     m_Controls.pointModeRadioButton };
  auto enableRadios = [&radios](bool all, bool noneAndSingle) {
    for (QRadioButton * radio : radios)
    {
      const bool first = radio == radios[0] || radio == radios[1];
      radio->setEnabled(first ? noneAndSingle : all);
    }
  };
  switch (index)
  {
    case 0:
      interactor->SetActionMode(TubeGraphDataInteractor::AttributationMode);
      enableRadios(true, true);
      break;
    case 1:
      interactor->SetActionMode(TubeGraphDataInteractor::AnnotationMode);
      if (m_ActiveProperty)
      {
        // Annotating starts from an empty selection, so tubes picked for labelling on another tab
        // don't end up as the target of a new annotation.
        m_ActiveProperty->DeactivateAllTubes();
        this->GraphChanged();
      }
      // Leaves only none and single available, matching an annotation that belongs to one tube.
      enableRadios(false, true);
      break;
    case 2:
      interactor->SetActionMode(TubeGraphDataInteractor::EditMode);
      enableRadios(true, true);
      break;
    case 3:
      interactor->SetActionMode(TubeGraphDataInteractor::InformationMode);
      enableRadios(false, false);
      this->ShowGraphInformation();
      break;
    default:
      break;
  }
}

void QorvaTubeGraphView::OnAddingLabelGroup()
{
  if (!m_ActiveProperty)
  {
    LUM_WARN << "No tube graph to add a label group to";
    return;
  }
  QorvaTubeGraphNewLabelGroupDialog dialog(m_Parent);
  const int result = orva::ModalDialogs::Exec(dialog, [&dialog]() { return dialog.exec(); });
  std::unique_ptr<TubeGraphProperty::LabelGroup> group = dialog.GetChosenGroup();
  if (result != QDialog::Accepted || !group)
  {
    return;
  }
  // The current number of groups is the position behind the last one: with two groups at 0 and 1,
  // the new one goes to 2. Ownership passes to the property.
  m_ActiveProperty->AddLabelGroup(std::move(group), m_ActiveProperty->GetNumberOfLabelGroups());
  this->RebuildLabelGroupPages();
}

void QorvaTubeGraphView::OnRemoveLabelGroup()
{
  if (!m_ActiveProperty)
  {
    LUM_WARN << "No tube graph to remove a label group from";
    return;
  }
  QStringList names;
  for (const TubeGraphProperty::LabelGroup * group : m_ActiveProperty->GetLabelGroups())
  {
    names << QString::fromStdString(group->name);
  }
  QorvaTubeGraphDeleteLabelGroupDialog dialog(m_Parent);
  dialog.SetGroupNames(names);
  if (orva::ModalDialogs::Exec(dialog, [&dialog]() { return dialog.exec(); }) != QDialog::Accepted)
  {
    return;
  }
  // Groups are looked up by name in each round instead of being kept as pointers from before the
  // dialog, because each removal changes the property's list.
  for (const QString & name : dialog.GetChosenGroupNames())
  {
    m_ActiveProperty->RemoveLabelGroup(m_ActiveProperty->GetLabelGroupByName(name.toStdString()));
  }
  this->RebuildLabelGroupPages();
  this->GraphChanged(); // the tubes lost the removed groups' labels and colours
}

void QorvaTubeGraphView::OnAddingAnnotation()
{
  if (!m_ActiveProperty)
  {
    LUM_WARN << "No tube graph to annotate";
    return;
  }
  // Read before the dialog opens, so the annotation goes to a tube that was active when the button
  // was pressed.
  const std::vector<orva::TubeGraph::TubeDescriptorType> tubes = m_ActiveProperty->GetActiveTubes();
  if (tubes.empty())
  {
    LUM_INFO << "No Tube select for annotation";
    return;
  }
  QorvaTubeGraphNewAnnotationDialog dialog(m_Parent);
  if (orva::ModalDialogs::Exec(dialog, [&dialog]() { return dialog.exec(); }) != QDialog::Accepted)
  {
    return;
  }
  auto annotation = std::make_unique<TubeGraphProperty::Annotation>();
  annotation->name = dialog.GetName().toStdString();
  annotation->description = dialog.GetDescription().toStdString();
  // An annotation holds a single tube: with three active tubes, only the first in the property's
  // list gets it.
  annotation->tube = tubes.front();
  m_ActiveProperty->AddAnnotation(std::move(annotation));
  this->RefreshAnnotationTable();
}

// Column 0 holds the annotation's name, which is the key for finding it in the property. The
// current row is -1 when there is none, and then nothing is removed.
void QorvaTubeGraphView::OnRemoveAnnotation()
{
  const int row = m_Controls.annotationsTableWidget->currentRow();
  QTableWidgetItem * item = row >= 0 ? m_Controls.annotationsTableWidget->item(row, 0) : nullptr;
  if (item == nullptr || !m_ActiveProperty)
  {
    return;
  }
  m_ActiveProperty->RemoveAnnotation(m_ActiveProperty->GetAnnotationByName(item->text().toStdString()));
  this->RefreshAnnotationTable();
}

void QorvaTubeGraphView::OnAddTubeBetweenSelection() {}

// Copies the active tubes into a graph of their own and leaves the source graph and its selection
// alone. The new node becomes a child of the chosen one in the storage.
void QorvaTubeGraphView::OnSeperateSelection()
{
  const orva::DataNode::Pointer selected = m_Controls.activeGraphComboBox->GetSelectedNode();
  if (!m_ActiveProperty || !m_ActiveGraph || !selected || m_ActiveProperty->GetNumberOfActiveTubes() == 0)
  {
    return;
  }
  orva::TubeGraph::Pointer subGraph = m_ActiveGraph->CreateSubGraph(m_ActiveProperty->GetActiveTubes());
  orva::DataNode::Pointer node = orva::DataNode::New();
  node->SetData(subGraph);
  node->SetName(selected->GetName() + "-SubGraph");
  // Interactor and property are attached before the node enters the storage, so whatever reacts to
  // the addition finds it complete, and RefreshInteractors passes over it.
  NewTubeGraphInteractor()->SetDataNode(node);
  subGraph->SetProperty(TubeGraphProperty::Key, TubeGraphProperty::New());
  this->GetDataStorage()->Add(node, selected);
}

void QorvaTubeGraphView::OnDeleteSelection()
{
  if (!m_ActiveProperty || !m_ActiveGraph || m_ActiveProperty->GetNumberOfActiveTubes() == 0)
  {
    return;
  }
  // Taken once up front: graph and property must drop the same tubes, and ForgetTubes clears the
  // selection this list comes from.
  const std::vector<orva::TubeGraph::TubeDescriptorType> tubes = m_ActiveProperty->GetActiveTubes();
  m_ActiveGraph->RemoveSubGraph(tubes);
  m_ActiveProperty->ForgetTubes(tubes);
  if (TubeGraphDataInteractor * interactor = this->SelectedInteractor())
  {
    interactor->ResetPickedTubes(); // the first point of a way may be gone
  }
  this->RefreshAnnotationTable();
  this->GraphChanged();
}

// The two outputs may be used only after a true result. Without a property they are left
// untouched; with a group that lacks the label, group is set and label is null.
bool QorvaTubeGraphView::FindLabel(const QString & labelName, const QString & labelGroupName,
                                   TubeGraphProperty::LabelGroup *& group, TubeGraphProperty::Label *& label) const
{
  if (!m_ActiveProperty)
  {
    LUM_ERROR << "Oho!No Property..mhhhh";
    return false;
  }
  group = m_ActiveProperty->GetLabelGroupByName(labelGroupName.toStdString());
  label = group != nullptr ? m_ActiveProperty->GetLabelByName(group, labelName.toStdString()) : nullptr;
  if (label == nullptr)
  {
    LUM_ERROR << "This label group or label doesn't exist!";
    return false;
  }
  return true;
}

// Called from a signal of a label group page, like the two slots below. None of them may call
// RebuildLabelGroupPages, which deletes the pages and with them the sender while its signal is
// still running.
void QorvaTubeGraphView::OnLabelVisibilityChanged(bool isVisible, QString labelName, QString labelGroupName)
{
  TubeGraphProperty::LabelGroup * group = nullptr;
  TubeGraphProperty::Label * label = nullptr;
  if (this->FindLabel(labelName, labelGroupName, group, label))
  {
    m_ActiveProperty->SetLabelVisibility(label, isVisible);
    this->GraphChanged();
  }
}

void QorvaTubeGraphView::OnLabelChanged(QString labelName, QString labelGroupName)
{
  TubeGraphProperty::LabelGroup * group = nullptr;
  TubeGraphProperty::Label * label = nullptr;
  if (this->FindLabel(labelName, labelGroupName, group, label))
  {
    m_ActiveProperty->SetLabelForActivatedTubes(group, label);
    this->GraphChanged();
  }
}

void QorvaTubeGraphView::OnLabelColorChanged(orva::Color color, QString labelName, QString labelGroupName)
{
  TubeGraphProperty::LabelGroup * group = nullptr;
  TubeGraphProperty::Label * label = nullptr;
  if (this->FindLabel(labelName, labelGroupName, group, label))
  {
    m_ActiveProperty->SetLabelColor(label, color);
    this->GraphChanged();
  }
}

// Modified sends the event WatchActiveGraph listens for, so the short text follows without a call
// here. A redraw is requested even when no graph is active.
void QorvaTubeGraphView::GraphChanged()
{
  if (m_ActiveGraph)
  {
    m_ActiveGraph->Modified();
  }
  RequestUpdateAll();
}

// Gives each tube graph node without an interactor a new one in the current activation mode; a
// node that has one, of whatever type, keeps it. The active graph then gets its property if it has
// none, so labels and annotations have a place to live.
void QorvaTubeGraphView::RefreshInteractors()
{
  const orva::DataStorage::Pointer storage = this->GetDataStorage();
  if (storage)
  {
    const orva::DataStorage::SetOfObjects::ConstPointer nodes = storage->GetSubset(TubeGraphPredicate());
    for (const orva::DataNode::Pointer & node : *nodes)
    {
      if (node->GetDataInteractor() == nullptr)
      {
        TubeGraphDataInteractor::Pointer interactor = NewTubeGraphInteractor();
        interactor->SetActivationMode(m_ActivationMode);
        interactor->SetDataNode(node);
      }
    }
  }
  if (!m_ActiveGraph)
  {
    return;
  }
  if (TubeGraphDataInteractor * interactor = this->SelectedInteractor())
  {
    m_ActiveInteractor = interactor;
    m_ActiveInteractor->SetActivationMode(m_ActivationMode);
  }
  if (!m_ActiveProperty)
  {
    m_ActiveProperty = TubeGraphProperty::New();
    m_ActiveGraph->SetProperty(TubeGraphProperty::Key, m_ActiveProperty);
    // SetActiveGraph began watching while the property was still null; this second call puts an
    // observer on the new one as well.
    this->WatchActiveGraph();
  }
}

void QorvaTubeGraphView::RebuildLabelGroupPages()
{
  QToolBox * toolBox = m_Controls.toolBox;
  // Runs backwards because removing a page shifts the later ones down: three pages go as 2, 1, 0,
  // and no index is skipped.
  for (int index = toolBox->count() - 1; index >= 0; --index)
  {
    QWidget * page = toolBox->widget(index);
    toolBox->removeItem(index);
    delete page; // the tool box keeps a removed page as a hidden child otherwise
  }
  if (!m_ActiveProperty)
  {
    return;
  }
  for (const TubeGraphProperty::LabelGroup * group : m_ActiveProperty->GetLabelGroups())
  {
    this->AddLabelGroupPage(*group);
  }
}

// The names in the page's signals are what FindLabel searches for, so the group and label names
// must be passed on unchanged.
void QorvaTubeGraphView::AddLabelGroupPage(const TubeGraphProperty::LabelGroup & group)
{
  auto * page = new QorvaTubeGraphLabelGroupWidget(m_Controls.toolBox, group.name.c_str());
  for (const std::unique_ptr<TubeGraphProperty::Label> & label : group.labels)
  {
    page->AddLabel(QString::fromStdString(label->name), label->color);
  }
  // A row starts checked; a hidden label's row shows it hidden (before the page is connected).
  const QList<QCheckBox *> shown = page->findChildren<QCheckBox *>(QStringLiteral("visibilityCheckBox"));
  // Check boxes and labels are paired by position, which relies on the page holding its rows in
  // the order AddLabel was called. Testing both sizes keeps the index inside the shorter list.
  for (std::size_t index = 0; index < group.labels.size() && index < static_cast<std::size_t>(shown.size()); ++index)
  {
    shown[static_cast<int>(index)]->setChecked(group.labels[index]->isVisible);
  }
  m_Controls.toolBox->addItem(page, QString::fromStdString(group.name));
  // Connected only now, because setChecked above can set off the visibility signal, and the slot
  // would then write back to the property and redraw for each hidden label.
  connect(page, &QorvaTubeGraphLabelGroupWidget::SignalLabelVisibilityInGroupToggled, this,
          &QorvaTubeGraphView::OnLabelVisibilityChanged);
  connect(page, &QorvaTubeGraphLabelGroupWidget::SignalLabelButtonInGroupClicked, this, &QorvaTubeGraphView::OnLabelChanged);
  connect(page, &QorvaTubeGraphLabelGroupWidget::SignalLabelColorInGroupChanged, this,
          &QorvaTubeGraphView::OnLabelColorChanged);
}

void QorvaTubeGraphView::RefreshAnnotationTable()
{
  QTableWidget * table = m_Controls.annotationsTableWidget;
  table->clearContents(); // the column headings stay
  table->setRowCount(0);
  if (!m_ActiveProperty)
  {
    return;
  }
  for (const TubeGraphProperty::Annotation * annotation : m_ActiveProperty->GetAnnotations())
  {
    // The row count is the index of the next free row: with two rows filled, the new one is
    // inserted at 2. The table takes ownership of the items.
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(annotation->name)));
    table->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(annotation->description)));
    table->setItem(row, 2, new QTableWidgetItem(TubeText(annotation->tube)));
  }
}

// Fills in a snapshot of the graph, taken when a graph is chosen and when tab 3 is opened.
void QorvaTubeGraphView::ShowGraphInformation()
{
  if (!m_ActiveGraph)
  {
    return;
  }
  const orva::BaseGeometry * geometry = m_ActiveGraph->GetGeometry(0);
  const orva::Point3D origin = geometry->GetOrigin();
  const orva::Vector3D spacing = geometry->GetSpacing();
  m_Controls.informationLabel->setText(QStringLiteral("Number of Vertices: %1\n").arg(m_ActiveGraph->GetNumberOfVertices()) +
                                       QStringLiteral("Number of Edges: %1\n").arg(m_ActiveGraph->GetNumberOfEdges()) +
                                       QStringLiteral("Root Id: %1\n\n").arg(RootText(*m_ActiveGraph)) +
                                       QStringLiteral("Origin: %1\n").arg(TripleText(origin[0], origin[1], origin[2])) +
                                       QStringLiteral("Spacing: %1").arg(TripleText(spacing[0], spacing[1], spacing[2])));
}

// Also runs as the observers' callback, so it can be reached by changes made outside the view and
// at times when the widgets no longer exist. With no active tube the text stays empty, which
// clears the label.
void QorvaTubeGraphView::ShowShortInformation()
{
  if (!m_Parent)
  {
    return; // the widgets are gone before the view
  }
  QString text;
  if (m_ActiveGraph && m_ActiveProperty && m_ActiveProperty->GetNumberOfActiveTubes() > 0)
  {
    text = QStringLiteral("Number of Selected Tubes: %1\n").arg(m_ActiveProperty->GetNumberOfActiveTubes()) +
           QStringLiteral("Root Id: %1").arg(RootText(*m_ActiveGraph));
  }
  m_Controls.shortInformationLabel->setText(text);
}

void QorvaTubeGraphView::EnableTabs(bool enable)
{
  for (int index = 0; index < m_Controls.tubeGraphTabWidget->count(); ++index)
  {
    m_Controls.tubeGraphTabWidget->setTabEnabled(index, enable);
  }
}

// Safe to repeat: when graph and property are the ones already watched it returns, so no observer
// is added twice. If either differs, both are detached and attached anew with one shared command.
void QorvaTubeGraphView::WatchActiveGraph()
{
  if (m_WatchedGraph == m_ActiveGraph.GetPointer() && m_WatchedProperty == m_ActiveProperty.GetPointer())
  {
    return;
  }
  this->StopWatching();
  auto command = itk::SimpleMemberCommand<QorvaTubeGraphView>::New();
  command->SetCallbackFunction(this, &QorvaTubeGraphView::ShowShortInformation);
  if (m_ActiveGraph)
  {
    // The watched pointers own a reference of their own, so the old graph is still alive when its
    // observer has to be removed, even after m_ActiveGraph has moved on.
    m_WatchedGraph = m_ActiveGraph.GetPointer();
    m_GraphObserver = m_WatchedGraph->AddObserver(itk::ModifiedEvent(), command);
  }
  if (m_ActiveProperty)
  {
    m_WatchedProperty = m_ActiveProperty.GetPointer();
    m_PropertyObserver = m_WatchedProperty->AddObserver(itk::ModifiedEvent(), command);
  }
}

// The tags are valid only for the objects that issued them, so each is used on its own watched
// object. Setting the pointers to null makes a second call do nothing.
void QorvaTubeGraphView::StopWatching()
{
  if (m_WatchedGraph)
  {
    m_WatchedGraph->RemoveObserver(m_GraphObserver);
  }
  if (m_WatchedProperty)
  {
    m_WatchedProperty->RemoveObserver(m_PropertyObserver);
  }
  m_WatchedGraph = nullptr;
  m_WatchedProperty = nullptr;
}
