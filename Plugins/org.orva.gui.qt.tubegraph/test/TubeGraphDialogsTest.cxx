// The three dialogs of the tube graph view: removing label groups, naming an annotation, and
// making a label group (typed in or standard), with what they accept and what keeps them open.
#include "QorvaTubeGraphDeleteLabelGroupDialog.h"
#include "QorvaTubeGraphNewAnnotationDialog.h"
#include "QorvaTubeGraphNewLabelGroupDialog.h"
#include "TubeGraphDialogTesting.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

using tubegraphtest::Child;
using LabelGroup = orva::TubeGraphProperty::LabelGroup;

// Drives the dialogs of the tube graph view as a user would, by clicks and keys on child widgets
// found by object name. Each test opens a dialog without blocking, fills it in, presses a button,
// and then reads the result code and the getters. Input that is not accepted has to leave the
// dialog visible, its getters empty and the field or instruction with exactly this style sheet.
// The label group tests share a fixture whose widget pointers are valid only after one of its two
// ways has been taken.
const QString RedBorder = QStringLiteral("border: 1px solid red");

/** Shows the dialog (not modally: the test drives it) and waits until it is on the screen. */
void Open(QDialog & dialog)
{
  dialog.show();
  // A failed ASSERT leaves only this function, not the test that called it. In SetUp it also keeps
  // the test body from running.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
}

/** A shown dialog's size is fixed: the given one, or larger where its texts need more room in
 *  this font, so that no text is cut. Its main layout has margins and spacing 5. */
void ExpectMainLayout(QDialog & dialog, const QSize & size)
{
  // Equal minimum and maximum sizes are how a fixed size shows in Qt.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(dialog.size(), dialog.minimumSize());
  // Only a lower bound is checked, since a wide font may make the dialog larger than the given
  // size.
  EXPECT_GE(dialog.width(), size.width());
  EXPECT_GE(dialog.height(), size.height());
  for (QWidget * child : dialog.findChildren<QWidget *>())
  {
    // findChildren goes through all levels and also returns hidden widgets, whose geometry need
    // not be laid out, so only visible labels and buttons are measured.
    if (child->isVisible() && (qobject_cast<QLabel *>(child) || qobject_cast<QPushButton *>(child)))
    {
      EXPECT_GE(child->width(), child->minimumSizeHint().width()) << child->objectName().toStdString();
    }
  }
  // The cast gives null for any layout other than a vertical box, which the next line turns into a
  // failure before the pointer is used.
  auto * layout = qobject_cast<QVBoxLayout *>(dialog.layout());
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->contentsMargins(), QMargins(5, 5, 5, 5));
  EXPECT_EQ(layout->spacing(), 5);
}

// Collects the names in label order, so that a test can compare a whole group at once and a
// failure prints both lists.
std::vector<std::string> LabelNames(const LabelGroup & group)
{
  std::vector<std::string> names;
  for (const auto & label : group.labels)
  {
    names.push_back(label->name);
  }
  return names;
}

// Selects row 2 before row 0 and expects row 0's name first: the result follows the rows, not the
// order of selection. The third name contains markup and must come back unchanged.
TEST(TubeGraphDeleteLabelGroupDialog, AcceptsWithTheSelectedNamesInListOrder)
{
  QorvaTubeGraphDeleteLabelGroupDialog dialog;
  EXPECT_EQ(Child<QLabel>(&dialog, "messageLabel")->text(), "Which Label Group should be removed?");
  auto * list = Child<QListWidget>(&dialog, "groupList");
  auto * remove = Child<QPushButton>(&dialog, "deleteButton");
  ASSERT_TRUE(list && remove);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::MultiSelection);
  EXPECT_EQ(remove->text(), "Delete");
  EXPECT_EQ(Child<QPushButton>(&dialog, "cancleButton")->text(), "Cancle");
  // Before the dialog is shown, focusWidget names the child that will get the focus once the
  // window is active, so this can be checked ahead of Open.
  EXPECT_EQ(dialog.focusWidget(), remove);

  dialog.SetGroupNames({ "Vessel Type", "Resection Status", "<b>Segments</b>" });
  ASSERT_EQ(list->count(), 3);
  Open(dialog);
  ExpectMainLayout(dialog, QSize(400, 400));
  tubegraphtest::Snapshot(&dialog, "delete-label-group");
  list->item(2)->setSelected(true);
  list->item(0)->setSelected(true);
  QTest::mouseClick(remove, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetChosenGroupNames(), QStringList({ "Vessel Type", "<b>Segments</b>" }));
}

// Both ways end with an empty name list, so only the result code tells "delete nothing" from a
// cancelled dialog.
TEST(TubeGraphDeleteLabelGroupDialog, NothingSelectedAcceptsWithNoNamesCancleRejects)
{
  QorvaTubeGraphDeleteLabelGroupDialog dialog;
  dialog.SetGroupNames({ "Vessel Type" });
  Open(dialog);
  QTest::mouseClick(Child<QPushButton>(&dialog, "deleteButton"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.GetChosenGroupNames().isEmpty());

  QorvaTubeGraphDeleteLabelGroupDialog cancelled;
  cancelled.SetGroupNames({ "Vessel Type" });
  Open(cancelled);
  // A row is selected before cancelling, so the empty list at the end comes from the rejection and
  // not from an empty selection.
  Child<QListWidget>(&cancelled, "groupList")->item(0)->setSelected(true);
  QTest::mouseClick(Child<QPushButton>(&cancelled, "cancleButton"), Qt::LeftButton);
  EXPECT_EQ(cancelled.result(), QDialog::Rejected);
  EXPECT_FALSE(cancelled.isVisible());
  EXPECT_TRUE(cancelled.GetChosenGroupNames().isEmpty());
}

// Uses one dialog for a refused and then an accepted "Ok", which shows that a refusal leaves it
// usable, and a second dialog for cancelling.
TEST(TubeGraphNewAnnotationDialog, NeedsANameTheDescriptionMayBeEmpty)
{
  QorvaTubeGraphNewAnnotationDialog dialog;
  auto * name = Child<QLineEdit>(&dialog, "nameEdit");
  auto * description = Child<QLineEdit>(&dialog, "descriptionEdit");
  auto * ok = Child<QPushButton>(&dialog, "okButton");
  ASSERT_TRUE(name && description && ok);
  auto * layout = dialog.layout();
  // The positions 0 to 4 read below are label, field, label, field and button row, so the count is
  // settled first.
  ASSERT_EQ(layout->count(), 5);
  EXPECT_EQ(qobject_cast<QLabel *>(layout->itemAt(0)->widget())->text(), "Enter the name of the annotation!");
  EXPECT_EQ(layout->itemAt(1)->widget(), name);
  EXPECT_EQ(qobject_cast<QLabel *>(layout->itemAt(2)->widget())->text(), "Enter a description!");
  EXPECT_EQ(layout->itemAt(3)->widget(), description);
  // A layout item gives null here when it holds a widget instead of a nested layout.
  QLayout * buttons = layout->itemAt(4)->layout();
  ASSERT_TRUE(buttons);
  // "Ok" is the second item of the row and the cancel button the third; what stands at index 0 is
  // not checked.
  ASSERT_EQ(buttons->indexOf(ok), 1);
  EXPECT_EQ(buttons->itemAt(1)->alignment(), Qt::AlignRight);
  EXPECT_EQ(buttons->indexOf(Child<QPushButton>(&dialog, "cancleButton")), 2);
  EXPECT_EQ(dialog.focusWidget(), name);
  Open(dialog);
  ExpectMainLayout(dialog, QSize(200, 200));

  // Without a name the field turns red and the dialog stays.
  QTest::keyClicks(description, "narrowed");
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(name->styleSheet(), RedBorder);
  EXPECT_TRUE(dialog.isVisible());
  // A dialog that has not finished has the result 0, which is also the value of Rejected. This
  // line alone could not tell an open dialog from a cancelled one; the visibility check above
  // does.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(dialog.GetName().isEmpty());
  tubegraphtest::Snapshot(&dialog, "new-annotation-without-name");

  QTest::keyClicks(name, "Stenosis");
  // The text typed earlier is removed, so that the accepted dialog really has an empty
  // description.
  description->clear();
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetName(), "Stenosis");
  EXPECT_TRUE(dialog.GetDescription().isEmpty());

  QorvaTubeGraphNewAnnotationDialog cancelled;
  Open(cancelled);
  // A valid name is typed before cancelling: the getter must stay empty although "Ok" would have
  // taken it.
  QTest::keyClicks(Child<QLineEdit>(&cancelled, "nameEdit"), "Stenosis");
  QTest::mouseClick(Child<QPushButton>(&cancelled, "cancleButton"), Qt::LeftButton);
  EXPECT_EQ(cancelled.result(), QDialog::Rejected);
  EXPECT_TRUE(cancelled.GetName().isEmpty());
}

// Gives each test a new dialog that is already open on its first page. The pointers start as null;
// CreateNew fills all but the tree, Standard fills only the tree and the "Ok" button. A test calls
// one of them before it uses the pointers.
class NewLabelGroupDialogTest : public ::testing::Test
{
protected:
  void SetUp() override { Open(dialog); }

  /** Takes the "Create new label group" way. */
  void CreateNew()
  {
    // The click changes the page, so the widgets are looked up after it and are those of the page
    // now shown.
    QTest::mouseClick(Child<QPushButton>(&dialog, "createNewLabelGroupButton"), Qt::LeftButton);
    groupName = Child<QLineEdit>(&dialog, "groupNameEdit");
    labelName = Child<QLineEdit>(&dialog, "labelNameEdit");
    labels = Child<QListWidget>(&dialog, "labelList");
    ok = Child<QPushButton>(&dialog, "okButton");
    ASSERT_TRUE(groupName && labelName && labels && ok);
  }

  // Needs CreateNew first, because labelName is null before. The keys are added to what the field
  // holds, so repeated calls rely on the dialog emptying the field after each added label.
  void AddLabel(const QString & name)
  {
    QTest::keyClicks(labelName, name);
    QTest::mouseClick(Child<QPushButton>(&dialog, "addLabelButton"), Qt::LeftButton);
  }

  /** Takes the "Add standard label group" way. */
  void Standard()
  {
    // As in CreateNew, the page has to change before the tree is looked up.
    QTest::mouseClick(Child<QPushButton>(&dialog, "addStandardLabelGroupButton"), Qt::LeftButton);
    tree = Child<QTreeWidget>(&dialog, "standardGroupTree");
    ok = Child<QPushButton>(&dialog, "okButton");
    ASSERT_TRUE(tree && ok);
  }

  QorvaTubeGraphNewLabelGroupDialog dialog;
  QLineEdit * groupName = nullptr;
  QLineEdit * labelName = nullptr;
  QListWidget * labels = nullptr;
  QTreeWidget * tree = nullptr;
  QPushButton * ok = nullptr;
};

// Checks the page before either way is chosen, and that cancelling here yields no group.
TEST_F(NewLabelGroupDialogTest, FirstPageOffersTheTwoWays)
{
  ExpectMainLayout(dialog, QSize(200, 200));
  auto * layout = dialog.layout();
  ASSERT_EQ(layout->count(), 4);
  auto * create = qobject_cast<QPushButton *>(layout->itemAt(0)->widget());
  auto * standard = qobject_cast<QPushButton *>(layout->itemAt(1)->widget());
  ASSERT_TRUE(create && standard);
  EXPECT_EQ(create->text(), "Create new label group");
  EXPECT_EQ(layout->itemAt(0)->alignment(), Qt::AlignHCenter);
  EXPECT_EQ(standard->text(), "Add standard label group");
  // spacerItem is null for an item that holds a widget or a layout, so its size hint is read only
  // after this check.
  ASSERT_TRUE(layout->itemAt(2)->spacerItem());
  EXPECT_EQ(layout->itemAt(2)->spacerItem()->sizeHint(), QSize(20, 40));
  // The "Ok" button already exists on this page but is hidden; findChild also finds hidden
  // children.
  EXPECT_FALSE(Child<QPushButton>(&dialog, "okButton")->isVisible());
  EXPECT_TRUE(Child<QPushButton>(&dialog, "cancleButton")->isVisible());
  EXPECT_EQ(dialog.focusWidget(), create);
  tubegraphtest::Snapshot(&dialog, "new-label-group-first-page");

  QTest::mouseClick(Child<QPushButton>(&dialog, "cancleButton"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.GetChosenGroup());
}

// A group given only a name still gets one label, "Undefined" with the colour 170, 170, 169. On
// the way there, "Ok" without a name is refused.
TEST_F(NewLabelGroupDialogTest, ANewGroupWithoutLabelsGetsExactlyUndefined)
{
  CreateNew();
  ExpectMainLayout(dialog, QSize(400, 200));
  EXPECT_TRUE(labels->isVisible());
  // Uses findChild directly, because the Child helper would report a failure when the button is
  // gone, which is what is wanted here.
  EXPECT_FALSE(dialog.findChild<QPushButton *>("createNewLabelGroupButton"));
  EXPECT_FALSE(dialog.findChild<QPushButton *>("addStandardLabelGroupButton"));
  EXPECT_TRUE(ok->isVisible());
  EXPECT_EQ(Child<QLabel>(&dialog, "instructionLabel")->text(), "Enter the label group name!");
  EXPECT_EQ(labels->dragDropMode(), QAbstractItemView::InternalMove);
  ASSERT_EQ(labels->count(), 1);
  EXPECT_EQ(labels->item(0)->text(), "Undefined");
  // The button row is at the bottom again.
  auto * layout = dialog.layout();
  // The row is found as the last item, whatever number of items the page puts above it; "Ok" has
  // the same index 1 as in the annotation dialog.
  EXPECT_EQ(layout->itemAt(layout->count() - 1)->layout()->indexOf(ok), 1);

  // Without a group name "Ok" marks the field and the dialog stays.
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(groupName->styleSheet(), RedBorder);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.GetChosenGroup());
  tubegraphtest::Snapshot(&dialog, "new-label-group-without-name");

  QTest::keyClicks(groupName, "Lobes");
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The group changes hands here: the test owns it from now on, and the dialog gives null the next
  // time.
  std::unique_ptr<LabelGroup> group = dialog.GetChosenGroup();
  ASSERT_TRUE(group);
  EXPECT_EQ(group->name, "Lobes");
  ASSERT_EQ(group->labels.size(), 1u);
  EXPECT_EQ(group->labels[0]->name, "Undefined");
  EXPECT_TRUE(group->labels[0]->isVisible);
  EXPECT_EQ(group->labels[0]->color, orva::TubeGraphProperty::MakeColor(170, 170, 169));
  EXPECT_FALSE(dialog.GetChosenGroup()); // handed over once
}

// Checks that the list's row order becomes the label order, that names differing only in case are
// both kept, and that typed labels get colours of their own.
TEST_F(NewLabelGroupDialogTest, TypedLabelsInListOrderWithRandomColours)
{
  CreateNew();
  QTest::mouseClick(Child<QPushButton>(&dialog, "addLabelButton"), Qt::LeftButton);
  EXPECT_EQ(labelName->styleSheet(), RedBorder); // no name: marked, nothing added
  // The one row is the "Undefined" that the page starts with.
  EXPECT_EQ(labels->count(), 1);
  for (const char * name : { "Left lobe", "undefined", "Right lobe" })
  {
    AddLabel(name);
  }
  EXPECT_TRUE(labelName->text().isEmpty());
  // The rows are now "Undefined", "Left lobe", "undefined", "Right lobe". Moving row 3 in front of
  // row 0 through the model has the effect of dragging it with the mouse.
  ASSERT_EQ(labels->count(), 4);
  // Dragging "Right lobe" to the top reorders the group.
  ASSERT_TRUE(labels->model()->moveRow(QModelIndex(), 3, QModelIndex(), 0));
  QTest::keyClicks(groupName, "Lobes & Co");
  tubegraphtest::Snapshot(&dialog, "new-label-group-custom");
  QTest::mouseClick(ok, Qt::LeftButton);

  std::unique_ptr<LabelGroup> group = dialog.GetChosenGroup();
  ASSERT_TRUE(group);
  EXPECT_EQ(group->name, "Lobes & Co");
  EXPECT_EQ(LabelNames(*group), (std::vector<std::string>{ "Right lobe", "Undefined", "Left lobe", "undefined" }));
  // "Undefined" was row 0 and is label 1 after the move; it keeps its fixed colour.
  EXPECT_EQ(group->labels[1]->color, orva::TubeGraphProperty::MakeColor(170, 170, 169));
  for (std::size_t i : { 0u, 2u, 3u }) // "undefined" is not "Undefined": a colour of its own
  {
    for (int c = 0; c < 3; ++c)
    {
      const float value = group->labels[i]->color[c];
      // A random colour has no fixed value to compare with, so each channel is only required to be
      // a whole number from 0 to 254. Comparing with the value cut to int rejects fractions.
      EXPECT_TRUE(value >= 0.0f && value <= 254.0f && value == static_cast<int>(value)) << i << " " << value;
    }
    EXPECT_TRUE(group->labels[i]->isVisible);
  }
}

// Walks through each kind of choice in the tree: nothing, a heading with groups, a heading without
// any, and at last a group.
TEST_F(NewLabelGroupDialogTest, StandardGroupsAreChosenInATreeOfLiverAndLung)
{
  Standard();
  ExpectMainLayout(dialog, QSize(400, 200));
  EXPECT_TRUE(tree->isVisible());
  EXPECT_EQ(Child<QLabel>(&dialog, "instructionLabel")->text(), "Choose one of the standard label group!");
  EXPECT_TRUE(tree->isHeaderHidden());
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  QTreeWidgetItem * liver = tree->topLevelItem(0);
  QTreeWidgetItem * lung = tree->topLevelItem(1);
  EXPECT_EQ(liver->text(0), "Liver");
  EXPECT_TRUE(liver->isExpanded());
  ASSERT_EQ(liver->childCount(), 3);
  EXPECT_EQ(liver->child(0)->text(0), "Vessel Type");
  EXPECT_EQ(liver->child(1)->text(0), "Resection Status");
  EXPECT_EQ(liver->child(2)->text(0), "Segments (Portal)");
  EXPECT_EQ(lung->text(0), "Lung");
  // The lung has no standard groups but keeps its heading, so an empty heading can be chosen and
  // must be refused too.
  EXPECT_EQ(lung->childCount(), 0);

  // Nothing chosen, or a heading: no group, the instruction marked, the dialog open.
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(Child<QLabel>(&dialog, "instructionLabel")->styleSheet(), RedBorder);
  EXPECT_TRUE(dialog.isVisible());
  for (QTreeWidgetItem * heading : { liver, lung })
  {
    tree->setCurrentItem(heading);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.GetChosenGroup());
  }

  tree->setCurrentItem(liver->child(2));
  tubegraphtest::Snapshot(&dialog, "new-label-group-standard");
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  std::unique_ptr<LabelGroup> group = dialog.GetChosenGroup();
  ASSERT_TRUE(group);
  EXPECT_EQ(group->name, "Segments (Portal)");
  // Ten labels are "Undefined" and nine segments, because segment IV is split into IVa and IVb.
  ASSERT_EQ(group->labels.size(), 10u);
  EXPECT_EQ(group->labels.front()->name, "Undefined");
  EXPECT_EQ(group->labels.back()->name, "VIII");
  EXPECT_EQ(group->labels.back()->color, orva::TubeGraphProperty::MakeColor(46, 139, 87));
}

// Uses a dialog of its own instead of the fixture's, since that one lives until the test ends and
// this one has to be destroyed before the group is read.
TEST(TubeGraphNewLabelGroupDialog, TheChosenStandardGroupOutlivesTheDialog)
{
  std::unique_ptr<LabelGroup> group;
  {
    QorvaTubeGraphNewLabelGroupDialog dialog;
    Open(dialog);
    QTest::mouseClick(Child<QPushButton>(&dialog, "addStandardLabelGroupButton"), Qt::LeftButton);
    auto * tree = Child<QTreeWidget>(&dialog, "standardGroupTree");
    ASSERT_TRUE(tree);
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    QTest::mouseClick(Child<QPushButton>(&dialog, "okButton"), Qt::LeftButton);
    // Ownership moves out of the dialog here, just before the closing brace destroys it.
    group = dialog.GetChosenGroup();
  }
  ASSERT_TRUE(group);
  EXPECT_EQ(LabelNames(*group),
            (std::vector<std::string>{ "Undefined", "Artery", "Hepatic Vein", "Portal Vein", "Bile Duct" }));
  // Label 2 is "Hepatic Vein", which has the same red as "Artery".
  EXPECT_EQ(group->labels[2]->color, orva::TubeGraphProperty::MakeColor(255, 0, 0));
}

} // namespace
