/*
 * Builds a label group in a dialog whose content is replaced once. A choice button clears the
 * first page, creates the widgets of its own page and connects "Ok" to the slot that finishes that
 * page. That slot checks the input, stores a group and accepts; the caller then takes the group
 * out. Widgets of the page not taken stay null, and the slots test these pointers to find out
 * whether they apply.
 */
#include "QorvaTubeGraphNewLabelGroupDialog.h"

#include "QorvaTubeGraphDialogLayout.h"
#include "orvaTubeGraphDefaultLabelGroups.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeWidget>

#include <cstdlib>

QorvaTubeGraphNewLabelGroupDialog::QorvaTubeGraphNewLabelGroupDialog(QWidget * parent)
  : QDialog(parent)
  , m_MainLayout(tubegraph::MakeDialogLayout(this))
  , m_Spacer(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding))
  , m_CreateNewButton(new QPushButton("Create new label group", this))
  , m_AddStandardButton(new QPushButton("Add standard label group", this))
  , m_OkButton(new QPushButton("Ok", this))
  , m_CancleButton(new QPushButton("Cancle", this))
{
  setWindowTitle("Add Label Group");
  m_CreateNewButton->setObjectName("createNewLabelGroupButton");
  m_AddStandardButton->setObjectName("addStandardLabelGroupButton");
  m_OkButton->setObjectName("okButton");
  m_CancleButton->setObjectName("cancleButton");
  m_ButtonRow = tubegraph::MakeOkCancleRow(m_OkButton, m_CancleButton);
  // "Ok" has no slot until a page is chosen, so the first page offers only "Cancle".
  m_OkButton->hide();
  m_MainLayout->addWidget(m_CreateNewButton, 0, Qt::AlignHCenter);
  m_MainLayout->addWidget(m_AddStandardButton, 0, Qt::AlignHCenter);
  m_MainLayout->addItem(m_Spacer);
  m_MainLayout->addLayout(m_ButtonRow);
  tubegraph::SetFixedSizeAtLeast(this, QSize(200, 200));
  m_CreateNewButton->setFocus();

  connect(m_CreateNewButton, &QPushButton::clicked, this, &QorvaTubeGraphNewLabelGroupDialog::OnCreateNewLabelGroup);
  connect(m_AddStandardButton, &QPushButton::clicked, this, &QorvaTubeGraphNewLabelGroupDialog::OnAddStandardLabelGroup);
  connect(m_CancleButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where the default groups' class is complete: the header only declares it, and the
// unique_ptr member needs the full type to delete it.
QorvaTubeGraphNewLabelGroupDialog::~QorvaTubeGraphNewLabelGroupDialog() = default;

std::unique_ptr<QorvaTubeGraphNewLabelGroupDialog::LabelGroup> QorvaTubeGraphNewLabelGroupDialog::GetChosenGroup()
{
  // A member is not moved implicitly on return, and a unique_ptr cannot be copied. The move leaves
  // the member null, so a second call returns null.
  return std::move(m_ChosenGroup);
}

void QorvaTubeGraphNewLabelGroupDialog::LeaveFirstPage()
{
  m_MainLayout->removeWidget(m_CreateNewButton);
  m_MainLayout->removeWidget(m_AddStandardButton);
  delete m_CreateNewButton;
  delete m_AddStandardButton;
  // The null pointer also records that the first page is gone; both choice slots test it.
  m_CreateNewButton = nullptr;
  m_AddStandardButton = nullptr;
  // removeItem() gives the ownership back, so the spacer has to be deleted by hand.
  m_MainLayout->removeItem(m_Spacer);
  delete m_Spacer;
  m_Spacer = nullptr;
  m_MainLayout->removeItem(m_ButtonRow);
  // addLayout() refuses a layout that still has a parent.
  m_ButtonRow->setParent(nullptr); // to be added again below the page
}

void QorvaTubeGraphNewLabelGroupDialog::FinishPage(const QList<QWidget *> & page,
                                                   void (QorvaTubeGraphNewLabelGroupDialog::*slot)())
{
  // Runs after the page's widgets are in the main layout, which puts the row below them.
  m_MainLayout->addLayout(m_ButtonRow);
  // Connected once per dialog, since a page can be chosen only once; a second connection would run
  // two slots for one click.
  connect(m_OkButton, &QPushButton::clicked, this, slot);
  m_OkButton->show();
  for (QWidget * widget : page)
  {
    widget->show(); // now, so that the size below counts them
  }
  tubegraph::SetFixedSizeAtLeast(this, QSize(400, 200));
}

void QorvaTubeGraphNewLabelGroupDialog::OnCreateNewLabelGroup()
{
  // Ignores a call after either page was opened, which would otherwise build a second page into
  // the same layout.
  if (m_CreateNewButton == nullptr)
  {
    return;
  }
  this->LeaveFirstPage();
  m_InstructionLabel = new QLabel("Enter the label group name!", this);
  m_GroupNameEdit = new QLineEdit(this);
  m_LabelNamePrompt = new QLabel("Enter a label name!", this);
  m_LabelNameEdit = new QLineEdit(this);
  m_AddLabelButton = new QPushButton("+", this);
  m_LabelList = new QListWidget(this);
  m_InstructionLabel->setObjectName("instructionLabel");
  m_GroupNameEdit->setObjectName("groupNameEdit");
  m_LabelNameEdit->setObjectName("labelNameEdit");
  m_AddLabelButton->setObjectName("addLabelButton");
  m_LabelList->setObjectName("labelList");
  // Dragging reorders the rows themselves, and the finished group takes its labels in row order.
  m_LabelList->setDragDropMode(QAbstractItemView::InternalMove);
  m_LabelList->addItem("Undefined");
  auto * labelRow = new QHBoxLayout();
  labelRow->addWidget(m_LabelNameEdit);
  labelRow->addWidget(m_AddLabelButton);
  m_MainLayout->addWidget(m_InstructionLabel);
  m_MainLayout->addWidget(m_GroupNameEdit);
  m_MainLayout->addWidget(m_LabelNamePrompt);
  m_MainLayout->addLayout(labelRow);
  m_MainLayout->addWidget(m_LabelList);
  connect(m_AddLabelButton, &QPushButton::clicked, this, &QorvaTubeGraphNewLabelGroupDialog::OnAddingLabel);
  this->FinishPage({ m_InstructionLabel, m_GroupNameEdit, m_LabelNamePrompt, m_LabelNameEdit, m_AddLabelButton,
                     m_LabelList },
                   &QorvaTubeGraphNewLabelGroupDialog::OnAddingNewLabelGroup);
}

void QorvaTubeGraphNewLabelGroupDialog::OnAddStandardLabelGroup()
{
  if (m_CreateNewButton == nullptr)
  {
    return;
  }
  this->LeaveFirstPage();
  m_InstructionLabel = new QLabel("Choose one of the standard label group!", this);
  m_StandardGroupTree = new QTreeWidget(this);
  m_InstructionLabel->setObjectName("instructionLabel");
  m_StandardGroupTree->setObjectName("standardGroupTree");
  m_StandardGroupTree->setHeaderHidden(true);
  m_MainLayout->addWidget(m_InstructionLabel);

  // The two vectors hold plain pointers obtained from this object, so it is kept as a member for
  // as long as the dialog may read them.
  m_DefaultGroups = std::make_unique<orva::TubeGraphDefaultLabelGroups>();
  m_LiverGroups = m_DefaultGroups->GetLiverGroups();
  m_LungGroups = m_DefaultGroups->GetLungGroups();
  for (const auto & [heading, groups] :
       { std::make_pair(tr("Liver"), &m_LiverGroups), std::make_pair(tr("Lung"), &m_LungGroups) })
  {
    auto * top = new QTreeWidgetItem(m_StandardGroupTree, QStringList(heading));
    for (const LabelGroup * group : *groups)
    {
      // The constructor attaches the item to its heading, which owns it from then on. The item
      // holds only the group's name, so the group is looked up by name later.
      new QTreeWidgetItem(top, QStringList(QString::fromStdString(group->name)));
    }
    top->setExpanded(true);
  }
  m_MainLayout->addWidget(m_StandardGroupTree);
  this->FinishPage({ m_InstructionLabel, m_StandardGroupTree },
                   &QorvaTubeGraphNewLabelGroupDialog::OnAddingStandardLabelGroup);
}

void QorvaTubeGraphNewLabelGroupDialog::OnAddingLabel()
{
  if (m_LabelNameEdit == nullptr)
  {
    return;
  }
  if (m_LabelNameEdit->text().isEmpty())
  {
    tubegraph::MarkMissingInput(m_LabelNameEdit);
    return;
  }
  // Duplicates are not checked. Clearing the field makes it ready for the next label.
  m_LabelList->addItem(m_LabelNameEdit->text());
  m_LabelNameEdit->clear();
}

void QorvaTubeGraphNewLabelGroupDialog::OnAddingNewLabelGroup()
{
  if (m_GroupNameEdit == nullptr)
  {
    return;
  }
  if (m_GroupNameEdit->text().isEmpty())
  {
    tubegraph::MarkMissingInput(m_GroupNameEdit);
    return;
  }
  auto group = std::make_unique<LabelGroup>(m_GroupNameEdit->text().toStdString());
  // Only the rows of the list count: a label name typed but not yet added with "+" is left out. A
  // list with just "Undefined" is enough.
  for (int row = 0; row < m_LabelList->count(); ++row)
  {
    const QString name = m_LabelList->item(row)->text();
    // The fixed grey stays for every row named "Undefined", including one the user typed.
    orva::Color color = orva::TubeGraphProperty::MakeColor(170, 170, 169);
    if (name != QLatin1String("Undefined"))
    {
      // One after the other, so that red, green and blue take the generator's numbers in order.
      const auto red = static_cast<float>(std::rand() % 255);
      // The remainder lies between 0 and 254, so 255 does not occur: 509 gives 254 and 510 gives
      // 0.
      const auto green = static_cast<float>(std::rand() % 255);
      const auto blue = static_cast<float>(std::rand() % 255);
      color = orva::TubeGraphProperty::MakeColor(red, green, blue);
    }
    group->AddLabel(name.toStdString(), color);
  }
  m_ChosenGroup = std::move(group);
  accept();
}

void QorvaTubeGraphNewLabelGroupDialog::OnAddingStandardLabelGroup()
{
  if (m_StandardGroupTree == nullptr)
  {
    return;
  }
  // The tree keeps its default single selection, so the list has one item at most.
  const QList<QTreeWidgetItem *> selected = m_StandardGroupTree->selectedItems();
  // A heading ("Liver", "Lung") names no group: the same as nothing chosen.
  if (selected.isEmpty() || selected.first()->parent() == nullptr)
  {
    tubegraph::MarkMissingInput(m_InstructionLabel);
    return;
  }
  const QTreeWidgetItem * item = selected.first();
  const std::vector<LabelGroup *> & groups = item->parent()->text(0) == QLatin1String("Lung") ? m_LungGroups : m_LiverGroups;
  const LabelGroup * found = nullptr;
  for (const LabelGroup * group : groups)
  {
    // There is no break, so the last of several groups with the same name would be taken.
    if (QString::fromStdString(group->name) == item->text(0))
    {
      found = group;
    }
  }
  // Without a match nothing is stored and the dialog stays open.
  if (found != nullptr)
  {
    // Copies the group, so that the caller's one outlives the dialog and can be changed without
    // touching the default groups.
    m_ChosenGroup = std::make_unique<LabelGroup>(*found);
    accept();
  }
}
