// The tube graph view in a running workbench with the render windows: its state before there is a
// graph, the activation and action modes it gives the graph's interactor, root selection, label
// groups, labels and annotations edited through it, splitting and deleting selected tubes, the
// information texts and the data manager's selection. With TARVIC_SCREENSHOT_DIR set (and Xvfb for
// the windows' contents) it saves a generated vessel tree as a user sees it.
#include "TubeGraphDialogTesting.h"

#include "orvaDialogRecorder.h"
#include "orvaRenderWindowTesting.h"
#include "orvaScreenshotTesting.h"
#include "orvaViewTesting.h"
#include "tarvicVesselTree.h"
#include "tarvicWorkbenchTesting.h"

#include "QorvaAbstractView.h"
#include "QorvaDataStorageComboBox.h"
#include "QorvaDataStorageTreeModel.h"
#include "QorvaFileOpenAction.h"
#include "QorvaTubeGraphLabelGroupWidget.h"
#include "orvaFileDialogTesting.h"
#include "orvaIOUtil.h"
#include "orvaRenderingManager.h"
#include "orvaTubeGraphDataInteractor.h"
#include "orvaTubeGraphProperty.h"
#include "orvaWorkbenchUtil.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvShell.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBox>
#include <QTreeView>
#include <QTreeWidget>

#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include <set>

namespace
{

using orva::TubeGraphDataInteractor;
using orva::TubeGraphProperty;
using tarvic::testing::ProcessEvents;
using tubegraphtest::Child;
using Tube = orva::TubeGraph::TubeDescriptorType;

// Runs the tube graph view inside a real workbench and checks it from both sides: its widgets, and
// the graph, property and interactor behind them. A test hands its body to Run, which starts the
// workbench, opens the view by this id and passes a Scene; the body then looks the widgets up as
// Controls and adds graphs through the scene. Modal dialogs are answered by functions queued
// beforehand. Selections are mostly set in the property directly, so clicks in a render window are
// needed in one test only.
const QString ViewId = QStringLiteral("org.orva.views.tubegraph");

orva::Point3D At(double x, double y, double z)
{
  orva::Point3D point;
  point[0] = x;
  point[1] = y;
  point[2] = z;
  return point;
}

/** A small tree in the plane z = 0 with the vertex ids 10 to 15 and the root tube (10,11):
 *
 *    10 ---- 11 ---- 12 ---- 13
 *                    |
 *                    15 ---- 14
 */
orva::TubeGraph::Pointer MakeTree()
{
  // Vertices go in first, since the edges name them by id.
  orva::TubeGraph::Pointer graph = orva::TubeGraph::New();
  // A place is found by id - 10, so vertex 13 is at (30, 0), 14 at (30, -10) and 15 at (20, -10).
  const double places[6][2] = { { 0, 0 }, { 10, 0 }, { 20, 0 }, { 30, 0 }, { 30, -10 }, { 20, -10 } };
  for (int id = 10; id <= 15; ++id)
  {
    graph->AddVertexWithId(static_cast<orva::TubeGraph::VertexDescriptorType>(id),
                           orva::TubeGraphVertex(orva::MakeTubeElement(places[id - 10][0], places[id - 10][1], 0.0, 2.0)));
  }
  // The last tube is written with its higher id first on purpose. Tests name it (14,15) as well,
  // so they also check that direction does not matter.
  for (const Tube & tube : { Tube(10, 11), Tube(11, 12), Tube(12, 13), Tube(12, 15), Tube(15, 14) })
  {
    graph->AddEdge(tube.first, tube.second, orva::TubeGraphEdge());
  }
  graph->SetRootTube(Tube(10, 11));
  return graph;
}

// Brings tubes into one form for comparing: the lower id comes first, so (15,14) becomes (14,15),
// and the set takes away order and duplicates.
std::set<Tube> Sorted(const std::vector<Tube> & tubes)
{
  std::set<Tube> sorted;
  for (const Tube & tube : tubes)
  {
    sorted.insert(tube.first < tube.second ? tube : Tube(tube.second, tube.first));
  }
  return sorted;
}

// Gives null when the graph has no property under this key or one of another type, so it also
// serves to check that the view added one.
TubeGraphProperty * PropertyOf(const orva::TubeGraph * graph)
{
  return dynamic_cast<TubeGraphProperty *>(graph->GetProperty(TubeGraphProperty::Key));
}

// Gives null for a node without an interactor or with one of another class. The node keeps the
// ownership.
TubeGraphDataInteractor * InteractorOf(const orva::DataNode * node)
{
  return dynamic_cast<TubeGraphDataInteractor *>(node->GetDataInteractor());
}

/** The view's widgets, found by their object names. */
struct Controls
{
  // Looks in the whole workbench window, so the view must be open already. The pointers belong to
  // that one view: after it is closed and opened again, new Controls are needed. A widget that is
  // not found is reported by name, and the pointer stays null.
  explicit Controls(QWidget * window)
    : graphs(Child<QorvaDataStorageComboBox>(window, "activeGraphComboBox"))
    , none(Child<QRadioButton>(window, "noneModeRadioButton"))
    , single(Child<QRadioButton>(window, "singleModeRadioButton"))
    , toRoot(Child<QRadioButton>(window, "rootModeRadioButton"))
    , periphery(Child<QRadioButton>(window, "peripheryModeRadioButton"))
    , points(Child<QRadioButton>(window, "pointModeRadioButton"))
    , multiple(Child<QRadioButton>(window, "multipleModeRadioButton"))
    , setRoot(Child<QPushButton>(window, "setRootButton"))
    , deselectAll(Child<QPushButton>(window, "deselectAllButton"))
    , shortInformation(Child<QLabel>(window, "shortInformationLabel"))
    , tabs(Child<QTabWidget>(window, "tubeGraphTabWidget"))
    , toolBox(Child<QToolBox>(window, "toolBox"))
    , addGroup(Child<QPushButton>(window, "addLabelGroupButton"))
    , removeGroup(Child<QPushButton>(window, "removeLabelGroupButton"))
    , annotations(Child<QTableWidget>(window, "annotationsTableWidget"))
    , addAnnotation(Child<QPushButton>(window, "addAnnotationButton"))
    , removeAnnotation(Child<QPushButton>(window, "deleteAnnotationButton"))
    , connectTubes(Child<QPushButton>(window, "editSelectionNewButton"))
    , separate(Child<QPushButton>(window, "editSelectionSeperateButton"))
    , remove(Child<QPushButton>(window, "editSelectionDeleteButton"))
    , information(Child<QLabel>(window, "informationLabel"))
  {
  }

  // Tests assert this before they use any of the pointers.
  bool Complete() const
  {
    return graphs && none && single && toRoot && periphery && points && multiple && setRoot && deselectAll &&
           shortInformation && tabs && toolBox && addGroup && removeGroup && annotations && addAnnotation &&
           removeAnnotation && connectTubes && separate && remove && information;
  }
  // This order is the one in which tests write their lists of expected states, and it differs from
  // the order of the members. For example { true, true, false, false, false, false } means that
  // only "none" and "single" are enabled.
  QList<QRadioButton *> Radios() const { return { none, single, multiple, periphery, toRoot, points }; }
  QList<bool> RadiosEnabled() const
  {
    QList<bool> enabled;
    for (QRadioButton * radio : Radios())
    {
      enabled << radio->isEnabled();
    }
    return enabled;
  }
  // One entry for each tab by index: 0 attributation, 1 annotations, 2 editing, 3 information.
  QList<bool> TabsEnabled() const
  {
    QList<bool> enabled;
    for (int index = 0; index < tabs->count(); ++index)
    {
      enabled << tabs->isTabEnabled(index);
    }
    return enabled;
  }
  // An empty list means a tool box without pages; a page without a title gives an empty string.
  QStringList PageTitles() const
  {
    QStringList titles;
    for (int index = 0; index < toolBox->count(); ++index)
    {
      titles << toolBox->itemText(index);
    }
    return titles;
  }
  // Null when the index is out of range or the page is not a label group page.
  QorvaTubeGraphLabelGroupWidget * Page(int index) const
  {
    return qobject_cast<QorvaTubeGraphLabelGroupWidget *>(toolBox->widget(index));
  }
  /** The label row's button of that text on a page. */
  static QPushButton * LabelButton(QWidget * page, const QString & name)
  {
    // Compares the text as shown, in which a row doubles "&"; the names looked up here contain
    // none. The first match is taken, and null is returned when there is none.
    for (QPushButton * button : page->findChildren<QPushButton *>("labelButton"))
    {
      if (button->text() == name)
      {
        return button;
      }
    }
    return nullptr;
  }
  QStringList AnnotationRow(int row) const
  {
    QStringList cells;
    for (int column = 0; column < annotations->columnCount(); ++column)
    {
      // A cell that was never given an item counts as an empty text, so a row can still be
      // compared as a whole.
      cells << (annotations->item(row, column) ? annotations->item(row, column)->text() : QString());
    }
    return cells;
  }

  QorvaDataStorageComboBox * graphs;
  QRadioButton * none;
  QRadioButton * single;
  QRadioButton * toRoot;
  QRadioButton * periphery;
  QRadioButton * points;
  QRadioButton * multiple;
  QPushButton * setRoot;
  QPushButton * deselectAll;
  QLabel * shortInformation;
  QTabWidget * tabs;
  QToolBox * toolBox;
  QPushButton * addGroup;
  QPushButton * removeGroup;
  QTableWidget * annotations;
  QPushButton * addAnnotation;
  QPushButton * removeAnnotation;
  QPushButton * connectTubes;
  QPushButton * separate;
  QPushButton * remove;
  QLabel * information;
};

/** The texts the view logged at a level, in order. */
QStringList ViewLog(const tarvic::testing::FrameworkRun & run, lumlog::Level level)
{
  return run.Log().TextsFrom(QStringLiteral("QorvaTubeGraphView::"), level);
}

/** Adds the standard group "Vessel Type" with the view's "+", as a user choosing it. */
void AddVesselTypes(tarvic::testing::DialogRecorder & dialogs, const Controls & controls)
{
  // Queued before the click at the end, which opens the dialog; the function runs while that
  // dialog is open and works its widgets.
  dialogs.Answer([](QDialog & dialog) {
    Child<QPushButton>(&dialog, "addStandardLabelGroupButton")->click();
    // The recursive flag is needed because the group is a child of the "Liver" heading, and a
    // plain search covers only the top level.
    Child<QTreeWidget>(&dialog, "standardGroupTree")
      ->findItems("Vessel Type", Qt::MatchExactly | Qt::MatchRecursive)
      .value(0)
      ->setSelected(true);
    Child<QPushButton>(&dialog, "okButton")->click();
    return dialog.result();
  });
  controls.addGroup->click();
}

/** Labels one side of the vessel tree's first branching "Portal Vein" and the other "Bile Duct"
 *  with the label buttons of the first page; the two branches (their first tubes) and labels. */
std::vector<std::pair<Tube, const char *>> LabelFirstBranching(const orva::TubeGraph & tree, TubeGraphProperty & property,
                                                               const Controls & controls)
{
  // In the generated tree the root tube is (0,1), so vertex 1 is the first branching. Its three
  // neighbours are the root's end and the starts of two branches; the code relies on the root's
  // end being listed first.
  const std::vector<orva::TubeGraph::VertexDescriptorType> sides = tree.GetAdjacentVertices(1);
  if (sides.size() != 3u)
  {
    // Callers require two branches, so an unexpected tree ends their test instead of indexing past
    // the list.
    return {};
  }
  const std::vector<std::pair<Tube, const char *>> branches = { { Tube(1, sides[1]), "Portal Vein" },
                                                                { Tube(1, sides[2]), "Bile Duct" } };
  for (const auto & branch : branches)
  {
    // The previous branch must leave the selection first, or the second label would be given to it
    // as well.
    property.DeactivateAllTubes();
    property.SetTubesActive(tree.GetPeripheryOfTube(branch.first));
    // The button acts on the selected tubes, so the selection has to be complete before the click.
    // Page 0 has to be "Vessel Type".
    Controls::LabelButton(controls.Page(0), branch.second)->click();
  }
  return branches;
}

// Starts a new framework with the view's plug-ins for each test. The workbench itself exists only
// while Run is running, so everything that touches widgets or the storage belongs in the body
// given to it.
class TubeGraphView : public ::testing::Test
{
protected:
  // What a body needs of the running workbench. The smart pointers hold the page, view and
  // storage; the window belongs to the workbench.
  struct Scene
  {
    sylv::IWorkbenchPage::Pointer page;
    sylv::IViewPart::Pointer view;
    QWidget * window = nullptr;
    orva::DataStorage::Pointer storage;

    // Null at any step that does not apply: the view is of another class, no render window part is
    // given, or it has no window of that name.
    QorvaRenderWindow * Window(const char * name) const
    {
      auto * abstractView = dynamic_cast<QorvaAbstractView *>(view.GetPointer());
      orva::IRenderWindowPart * part = abstractView ? abstractView->GetRenderWindowPart() : nullptr;
      return part ? dynamic_cast<QorvaRenderWindow *>(part->GetRenderWindow(QString::fromLatin1(name))) : nullptr;
    }
    // Adds the graph as a node without a parent, fits the render windows to the data, and returns
    // only after the events are handled. The view has then reacted to the new node, and a test can
    // check it at once.
    orva::DataNode::Pointer AddGraph(const std::string & name, orva::TubeGraph * graph) const
    {
      orva::DataNode::Pointer node = orva::DataNode::New();
      node->SetName(name);
      node->SetData(graph);
      storage->Add(node);
      orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage);
      ProcessEvents();
      return node;
    }
  };

  // The workbench calls the inner function when it is up; Run returns after the workbench has
  // ended, so what the body refers to in the test stays alive.
  void Run(const std::function<void(Scene &)> & body)
  {
    tarvic::testing::DataManagerAdvisor advisor;
    tarvic::testing::RunWorkbench(advisor, [&body](sylv::IWorkbench * workbench) {
      Scene scene;
      scene.page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
      scene.view = scene.page->ShowView(ViewId);
      // A failure leaves only this inner function, so the body does not run with an unusable view.
      ASSERT_TRUE(dynamic_cast<QorvaAbstractView *>(scene.view.GetPointer()));
      scene.window = workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl();
      scene.storage = orva::WorkbenchUtil::GetActiveDataStorage();
      // Lets the view finish opening before the body looks at it.
      ProcessEvents();
      body(scene);
    });
  }

  // The multi-widget editor is among the plug-ins because the tests need render windows beside the
  // view.
  tarvic::testing::FrameworkRun run{ tarvic::testing::ViewPlugins(
    { "org.orva.gui.qt.common.legacy", "org.orva.gui.qt.stdmultiwidgeteditor", "org.orva.gui.qt.tubegraph" }) };
};

// Covers the state before any graph is added, then enables the tabs by a detour and presses each
// button to show that nothing happens without a graph.
TEST_F(TubeGraphView, WithoutAGraphTheTabsAreDisabledAndChangeNothing)
{
  Run([this](Scene & scene) {
    Controls controls(scene.window);
    ASSERT_TRUE(controls.Complete());
    EXPECT_EQ(controls.TabsEnabled(), (QList<bool>{ false, false, false, false }));
    // The information tab is the one in front at first, although it is disabled.
    EXPECT_EQ(controls.tabs->currentIndex(), 3);
    EXPECT_EQ(controls.tabs->tabText(0), "Attributation");
    // The form brings two pages without titles; they disappear once a graph is shown.
    EXPECT_EQ(controls.PageTitles(), (QStringList{ "", "" }));
    EXPECT_TRUE(controls.none->isChecked());
    EXPECT_EQ(controls.graphs->count(), 0);
    EXPECT_TRUE(controls.setRoot->isCheckable());
    EXPECT_TRUE(controls.setRoot->toolTip().contains("<span style=\" font-weight:600;\">left mouse click</span>"));
    EXPECT_FALSE(controls.setRoot->icon().isNull());
    QStringList headings;
    for (int column = 0; column < controls.annotations->columnCount(); ++column)
    {
      headings << controls.annotations->horizontalHeaderItem(column)->text();
    }
    EXPECT_EQ(headings, (QStringList{ "Name", "Description", "Tube" }));

    // Radio buttons only store the mode; the set-root button enables the tabs when released, and
    // their buttons then find nothing to work on.
    controls.single->click();
    // The button is checkable: this click presses it in and leaves the tabs disabled, the next one
    // releases it and enables them.
    controls.setRoot->click();
    EXPECT_EQ(controls.TabsEnabled(), (QList<bool>{ false, false, false, false }));
    controls.setRoot->click();
    EXPECT_EQ(controls.TabsEnabled(), (QList<bool>{ true, true, true, true }));
    // Made before the loop, so that a dialog opened by mistake is recorded and does not stop the
    // test.
    tarvic::testing::DialogRecorder dialogs;
    for (QPushButton * button : { controls.addGroup, controls.removeGroup, controls.addAnnotation, controls.removeAnnotation,
                                  controls.connectTubes, controls.separate, controls.remove, controls.deselectAll })
    {
      button->click();
    }
    EXPECT_TRUE(dialogs.Dialogs().isEmpty());
    // The eight clicks together leave exactly one error text.
    EXPECT_EQ(ViewLog(run, lumlog::Error), QStringList{ "Oho!No Property..mhhhh" });
    EXPECT_EQ(scene.storage->GetAll()->Size(), 0u);

    // The focus goes to the group box of the chosen graph, which hands it to the graph chooser.
    scene.window->show();
    // Without an active window the application reports no focus widget at all.
    QApplication::setActiveWindow(scene.window);
    scene.view->SetFocus();
    EXPECT_EQ(QApplication::focusWidget(), controls.graphs);
  });
}

// Goes through the mode buttons, then the tabs, then root selection, and reads after each step
// which mode the interactor has. Picks in the render windows depend on these two modes.
TEST_F(TubeGraphView, RadiosTabsAndSetRootGiveTheInteractorItsModes)
{
  Run([](Scene & scene) {
    Controls controls(scene.window);
    ASSERT_TRUE(controls.Complete());
    orva::TubeGraph::Pointer tree = MakeTree();
    orva::DataNode::Pointer node = scene.AddGraph("tree", tree);

    // The new graph is chosen: tabs enabled, an interactor with the module's files, a property.
    ASSERT_EQ(controls.graphs->GetSelectedNode(), node);
    EXPECT_EQ(controls.TabsEnabled(), (QList<bool>{ true, true, true, true }));
    TubeGraphDataInteractor * interactor = InteractorOf(node);
    ASSERT_TRUE(interactor);
    EXPECT_TRUE(interactor->IsStateMachineLoaded());
    EXPECT_EQ(interactor->GetEventConfig().GetParameter("PickTolerance"), "3");
    EXPECT_TRUE(PropertyOf(tree));
    // The text follows the small tree: vertices 10 to 15 are six, joined by five tubes.
    EXPECT_EQ(controls.information->text(), "Number of Vertices: 6\nNumber of Edges: 5\nRoot Id: [10,11]\n\n"
                                            "Origin: [0,0,0]\nSpacing: [1,1,1]");

    // None stands last because it is checked at first; so each click in the loop really changes
    // the mode.
    const std::pair<QRadioButton *, TubeGraphDataInteractor::ActivationMode> radios[] = {
      { controls.single, TubeGraphDataInteractor::Single },         { controls.multiple, TubeGraphDataInteractor::Multiple },
      { controls.periphery, TubeGraphDataInteractor::ToPeriphery }, { controls.toRoot, TubeGraphDataInteractor::ToRoot },
      { controls.points, TubeGraphDataInteractor::Points },         { controls.none, TubeGraphDataInteractor::None },
    };
    for (const auto & radio : radios)
    {
      radio.first->click();
      EXPECT_EQ(interactor->GetActivationMode(), radio.second) << radio.first->text().toStdString();
    }
    // No radio checked (only possible from code): Single.
    for (QRadioButton * radio : controls.Radios())
    {
      // An exclusive button group does not let its checked button be unchecked, so this is
      // switched off for a moment.
      radio->group()->setExclusive(false);
      radio->setChecked(false);
    }
    // The signal is sent without a click, because a click would check the button again.
    emit controls.none->clicked();
    EXPECT_EQ(interactor->GetActivationMode(), TubeGraphDataInteractor::Single);
    // Restores the group, and the next click moves the interactor away from Single before the tabs
    // are tried.
    controls.none->group()->setExclusive(true);
    controls.multiple->click();

    // Gives the annotation tab something to clear; the check stands after the loop.
    PropertyOf(tree)->SetTubesActive({ Tube(12, 13), Tube(12, 15) });
    struct TabCase
    {
      int tab;
      TubeGraphDataInteractor::ActionMode mode;
      QList<bool> radiosEnabled;
    };
    const QList<bool> all{ true, true, true, true, true, true };
    // Starting from tab 3, the order 0, 2, 1, 3 changes the tab at each step. Setting the index
    // that is already current would send no signal and test nothing.
    const TabCase tabs[] = {
      { 0, TubeGraphDataInteractor::AttributationMode, all },
      { 2, TubeGraphDataInteractor::EditMode, all },
      { 1, TubeGraphDataInteractor::AnnotationMode, { true, true, false, false, false, false } },
      { 3, TubeGraphDataInteractor::InformationMode, { false, false, false, false, false, false } },
    };
    for (const TabCase & tab : tabs)
    {
      controls.tabs->setCurrentIndex(tab.tab);
      EXPECT_EQ(interactor->GetActionMode(), tab.mode) << tab.tab;
      EXPECT_EQ(controls.RadiosEnabled(), tab.radiosEnabled) << tab.tab;
    }
    EXPECT_EQ(PropertyOf(tree)->GetNumberOfActiveTubes(), 0u) << "the annotation tab clears the selection";

    // Root selection: the tabs are disabled and picks choose the root; released on the
    // information tab, picks select tubes again.
    controls.setRoot->click();
    EXPECT_EQ(interactor->GetActionMode(), TubeGraphDataInteractor::RootMode);
    EXPECT_EQ(controls.TabsEnabled(), (QList<bool>{ false, false, false, false }));
    // Stands in for a pick in a render window, which would set the root while the button is down.
    tree->SetRootTube(Tube(14, 15));
    controls.setRoot->click();
    // Tab 3 is still the current one, yet the mode becomes that of tab 0: it is the mode in which
    // picks select tubes.
    EXPECT_EQ(interactor->GetActionMode(), TubeGraphDataInteractor::AttributationMode);
    EXPECT_EQ(controls.TabsEnabled(), (QList<bool>{ true, true, true, true }));
    // The tab is left and entered again, since setting the same index would cause no change; the
    // text then shows the new root.
    controls.tabs->setCurrentIndex(0);
    controls.tabs->setCurrentIndex(3);
    EXPECT_TRUE(controls.information->text().contains("Root Id: [14,15]\n"));
  });
}

// The one test that selects by a real click, so it covers the way from a screen position through
// the interactor to the property and the summary text.
TEST_F(TubeGraphView, ShiftClicksInTheThreeDWindowSelectTubesAndTheSummaryFollows)
{
  Run([](Scene & scene) {
    Controls controls(scene.window);
    ASSERT_TRUE(controls.Complete());
    orva::TubeGraph::Pointer tree = MakeTree();
    scene.AddGraph("tree", tree);
    QorvaRenderWindow * window = scene.Window("3d");
    ASSERT_TRUE(window);
    vtkCamera * camera = window->GetRenderer()->GetVtkRenderer()->GetActiveCamera();
    // The tree spans x from 0 to 30 and y from -10 to 0, so its middle is (15, -5). The camera
    // looks at it straight along z, which puts the whole plane in view with no tube covering
    // another.
    camera->SetFocalPoint(15.0, -5.0, 0.0);
    camera->SetPosition(15.0, -5.0, 150.0);
    camera->SetViewUp(0.0, 1.0, 0.0);
    controls.tabs->setCurrentIndex(0);

    EXPECT_EQ(controls.shortInformation->text(), "");
    controls.toRoot->click();
    // (25, -10) is the middle of the tube between 15 and 14. With the mode "to root" the click
    // selects the way 14, 15, 12, 11, 10, which is four tubes; (12,13) lies off it.
    tarvic::testing::Click(window, tarvic::testing::DisplayPosition(window, At(25.0, -10.0, 0.0)), Qt::ShiftModifier);
    EXPECT_EQ(Sorted(PropertyOf(tree)->GetActiveTubes()),
              (std::set<Tube>{ Tube(10, 11), Tube(11, 12), Tube(12, 15), Tube(14, 15) }));
    EXPECT_EQ(controls.shortInformation->text(), "Number of Selected Tubes: 4\nRoot Id: [10,11]");
    tarvic::testing::SaveScreenshot(scene.window, "TubeGraphView-picked-to-root");

    controls.deselectAll->click();
    EXPECT_EQ(PropertyOf(tree)->GetNumberOfActiveTubes(), 0u);
    EXPECT_EQ(controls.shortInformation->text(), "");
  });
}

// Follows a label group from the dialog that makes it to the dialog that removes it. At each step
// the page in the view and the group in the property have to agree.
TEST_F(TubeGraphView, LabelGroupsAndLabelsEditedInTheViewChangeTheProperty)
{
  Run([this](Scene & scene) {
    Controls controls(scene.window);
    ASSERT_TRUE(controls.Complete());
    orva::TubeGraph::Pointer tree = MakeTree();
    scene.AddGraph("tree", tree);
    TubeGraphProperty * property = PropertyOf(tree);
    ASSERT_TRUE(property);
    EXPECT_EQ(controls.toolBox->count(), 0) << "the form's pages go with the first graph";
    controls.tabs->setCurrentIndex(0);

    tarvic::testing::DialogRecorder dialogs;
    // A cancelled dialog changes nothing; then "Vessel Type" from the standard groups.
    dialogs.Answer([](QDialog &) { return QDialog::Rejected; });
    controls.addGroup->click();
    dialogs.Answer([](QDialog & dialog) {
      Child<QPushButton>(&dialog, "addStandardLabelGroupButton")->click();
      auto * tree = Child<QTreeWidget>(&dialog, "standardGroupTree");
      const QList<QTreeWidgetItem *> found = tree->findItems("Vessel Type", Qt::MatchExactly | Qt::MatchRecursive);
      EXPECT_EQ(found.size(), 1);
      found.value(0)->setSelected(true);
      Child<QPushButton>(&dialog, "okButton")->click();
      return dialog.result();
    });
    controls.addGroup->click();
    // A custom group with no labels of its own.
    dialogs.Answer([](QDialog & dialog) {
      Child<QPushButton>(&dialog, "createNewLabelGroupButton")->click();
      Child<QLineEdit>(&dialog, "groupNameEdit")->setText("Checked");
      Child<QPushButton>(&dialog, "okButton")->click();
      return dialog.result();
    });
    controls.addGroup->click();
    // Three dialogs but two groups: the cancelled one is recorded as well.
    EXPECT_EQ(dialogs.Dialogs().size(), 3);
    EXPECT_EQ(dialogs.Dialogs().value(0).className, "QorvaTubeGraphNewLabelGroupDialog");
    ASSERT_EQ(property->GetNumberOfLabelGroups(), 2u);
    EXPECT_EQ(controls.PageTitles(), (QStringList{ "Vessel Type", "Checked" }));
    ASSERT_TRUE(controls.Page(0));
    // Five rows for the labels of "Vessel Type"; the custom group on the next page has only the
    // "Undefined" it gets by itself.
    EXPECT_EQ(controls.Page(0)->findChildren<QPushButton *>("labelButton").size(), 5);
    EXPECT_EQ(controls.Page(1)->findChildren<QPushButton *>("labelButton").size(), 1);

    // The label buttons give the selected tubes their label; the check boxes hide labels.
    TubeGraphProperty::LabelGroup * vessels = property->GetLabelGroupByName("Vessel Type");
    // The property owns the group and the label. The pointers are used only until the group is
    // removed at the end of the test.
    TubeGraphProperty::Label * portal = property->GetLabelByName(vessels, "Portal Vein");
    property->SetTubesActive({ Tube(12, 13), Tube(11, 12) });
    Controls::LabelButton(controls.Page(0), "Portal Vein")->click();
    // Asked with the ends exchanged, (13,12) instead of (12,13), to show that a tube's direction
    // does not matter.
    EXPECT_EQ(property->GetLabelOfTube(Tube(13, 12), vessels), portal);
    EXPECT_EQ(property->GetLabelOfTube(Tube(11, 12), vessels), portal);
    // This tube was not selected, so it has no label in the group, which is null and not
    // "Undefined".
    EXPECT_EQ(property->GetLabelOfTube(Tube(10, 11), vessels), nullptr);
    QCheckBox * portalShown =
      Controls::LabelButton(controls.Page(0), "Portal Vein")->parentWidget()->findChild<QCheckBox *>();
    ASSERT_TRUE(portalShown);
    portalShown->click();
    EXPECT_FALSE(portal->isVisible);
    // A tube is drawn only if its label is shown, so hiding the label hides the tube.
    EXPECT_FALSE(property->IsTubeVisible(Tube(12, 13)));
    // Pages made anew (here for a new group) show the hidden label unchecked; checking it shows
    // the label again.
    dialogs.Answer([](QDialog & dialog) {
      Child<QPushButton>(&dialog, "createNewLabelGroupButton")->click();
      Child<QLineEdit>(&dialog, "groupNameEdit")->setText("Later");
      Child<QPushButton>(&dialog, "okButton")->click();
      return dialog.result();
    });
    controls.addGroup->click();
    ASSERT_EQ(controls.PageTitles(), (QStringList{ "Vessel Type", "Checked", "Later" }));
    // The pages were made anew, so the earlier check box pointer no longer stands for the shown
    // row and is looked up again.
    portalShown = Controls::LabelButton(controls.Page(0), "Portal Vein")->parentWidget()->findChild<QCheckBox *>();
    EXPECT_FALSE(portalShown->isChecked());
    EXPECT_TRUE(Controls::LabelButton(controls.Page(0), "Artery")->parentWidget()->findChild<QCheckBox *>()->isChecked());
    // Setting a new check box to unchecked must not come back as a user's click that toggles the
    // label.
    EXPECT_FALSE(portal->isVisible) << "drawing the page changes no label";
    portalShown->click();
    EXPECT_TRUE(portal->isVisible);
    // Hides the label once more, so that the tube's visibility at the end can only come from the
    // removal of the group.
    portalShown->click();

    // Sent by hand in place of a colour chosen in the dialog.
    emit controls.Page(0)->SignalLabelColorInGroupChanged(TubeGraphProperty::MakeColor(1, 2, 3), "Portal Vein",
                                                          "Vessel Type");
    EXPECT_EQ(portal->color, TubeGraphProperty::MakeColor(1, 2, 3));
    EXPECT_TRUE(ViewLog(run, lumlog::Error).isEmpty());
    // First a label that the group does not have, then a group that the property does not have.
    // Each is logged once and changes nothing.
    emit controls.Page(0)->SignalLabelButtonInGroupClicked("Vein", "Vessel Type");
    emit controls.Page(0)->SignalLabelButtonInGroupClicked("Artery", "Vessels");
    EXPECT_EQ(ViewLog(run, lumlog::Error),
              (QStringList{ "This label group or label doesn't exist!", "This label group or label doesn't exist!" }));

    // Removing "Vessel Type" takes its page and the tubes' labels of it.
    QStringList offered;
    // The list is filled while the dialog is open and compared after the click; row 0 is "Vessel
    // Type".
    dialogs.Answer([&offered](QDialog & dialog) {
      auto * list = Child<QListWidget>(&dialog, "groupList");
      for (int row = 0; row < list->count(); ++row)
      {
        offered << list->item(row)->text();
      }
      list->item(0)->setSelected(true);
      Child<QPushButton>(&dialog, "deleteButton")->click();
      return dialog.result();
    });
    controls.removeGroup->click();
    EXPECT_EQ(offered, (QStringList{ "Vessel Type", "Checked", "Later" }));
    EXPECT_EQ(controls.PageTitles(), (QStringList{ "Checked", "Later" }));
    EXPECT_EQ(property->GetLabelGroupByName("Vessel Type"), nullptr);
    // The hidden label went with its group, so nothing hides the tube any more.
    EXPECT_TRUE(property->IsTubeVisible(Tube(12, 13)));
  });
}

// Adds annotations, removes one by its table row, and then deletes tubes, which has to take along
// everything the property stored for them.
TEST_F(TubeGraphView, AnnotationsShowTheirTubeAndGoWithDeletedTubes)
{
  Run([this](Scene & scene) {
    Controls controls(scene.window);
    ASSERT_TRUE(controls.Complete());
    orva::TubeGraph::Pointer tree = MakeTree();
    scene.AddGraph("tree", tree);
    TubeGraphProperty * property = PropertyOf(tree);
    controls.tabs->setCurrentIndex(1);

    tarvic::testing::DialogRecorder dialogs;
    // Without a selected tube no dialog opens; the view only logs a message.
    controls.addAnnotation->click();
    EXPECT_TRUE(dialogs.Dialogs().isEmpty());
    EXPECT_EQ(ViewLog(run, lumlog::Info), QStringList{ "No Tube select for annotation" });

    // Clears the selection first, so the new annotation belongs to exactly the given tube. The
    // texts are copied into the queued function.
    auto annotate = [&](const Tube & tube, const QString & name, const QString & description) {
      property->DeactivateAllTubes();
      property->SetTubeActive(tube, true);
      dialogs.Answer([name, description](QDialog & dialog) {
        Child<QLineEdit>(&dialog, "nameEdit")->setText(name);
        Child<QLineEdit>(&dialog, "descriptionEdit")->setText(description);
        Child<QPushButton>(&dialog, "okButton")->click();
        return dialog.result();
      });
      controls.addAnnotation->click();
    };
    annotate(Tube(12, 15), "Stenosis", "narrowed by a third");
    annotate(Tube(10, 11), "Inlet", "");
    // The third dialog is rejected, so the table keeps two rows.
    dialogs.Answer([](QDialog &) { return QDialog::Rejected; });
    controls.addAnnotation->click();
    ASSERT_EQ(controls.annotations->rowCount(), 2);
    EXPECT_EQ(controls.AnnotationRow(0), (QStringList{ "Stenosis", "narrowed by a third", "[12,15]" }));
    EXPECT_EQ(controls.AnnotationRow(1), (QStringList{ "Inlet", "", "[10,11]" }));
    EXPECT_EQ(controls.annotations->horizontalHeaderItem(2)->text(), "Tube");
    tarvic::testing::SaveScreenshot(scene.window, "TubeGraphView-annotations");

    // "--" removes the current row's annotation, and nothing without one.
    controls.annotations->setCurrentCell(-1, -1);
    // With the current cell cleared there is no current row, and both annotations stay.
    controls.removeAnnotation->click();
    EXPECT_EQ(property->GetAnnotations().size(), 2u);
    // Row 1 is "Inlet", so "Stenosis" on the tube (12,15) remains for the deletion below.
    controls.annotations->setCurrentCell(1, 0);
    controls.removeAnnotation->click();
    EXPECT_EQ(property->GetAnnotations().size(), 1u);
    ASSERT_EQ(controls.annotations->rowCount(), 1);
    EXPECT_EQ(controls.AnnotationRow(0).value(0), "Stenosis");

    // "Delete" takes the selected tubes out of the graph, with their selection, labels and
    // annotations; "Connect" does nothing.
    auto group = std::make_unique<TubeGraphProperty::LabelGroup>("Status");
    // The returned pointer stays valid when the group is handed over in the next line: only the
    // ownership moves, not the group or its label.
    TubeGraphProperty::Label * hidden = group->AddLabel("hidden", TubeGraphProperty::MakeColor(0, 0, 0), false);
    property->AddLabelGroup(std::move(group), 0);
    // The tube to be deleted now has a hidden label, an annotation and, a few lines on, a
    // selection, so the deletion has something of each kind to clear.
    property->SetLabelOfTube(Tube(12, 15), property->GetLabelGroupByName("Status"), hidden);
    controls.tabs->setCurrentIndex(2);
    property->DeactivateAllTubes();
    property->SetTubesActive({ Tube(12, 15), Tube(15, 14) });
    controls.connectTubes->click();
    EXPECT_EQ(tree->GetNumberOfEdges(), 5u);
    controls.remove->click();
    // Two of five tubes are gone. The vertices 14 and 15 have no tube left and go with them, which
    // leaves four of six.
    EXPECT_EQ(tree->GetNumberOfEdges(), 3u);
    EXPECT_EQ(tree->GetNumberOfVertices(), 4u);
    EXPECT_EQ(property->GetNumberOfActiveTubes(), 0u);
    EXPECT_TRUE(property->GetAnnotations().empty());
    EXPECT_EQ(controls.annotations->rowCount(), 0);
    // The deleted tube's label must not stay behind under its ids, where a tube added later with
    // the same ends would find it.
    EXPECT_EQ(property->GetLabelOfTube(Tube(12, 15), property->GetLabelGroupByName("Status")), nullptr);
    controls.tabs->setCurrentIndex(3);
    EXPECT_TRUE(controls.information->text().startsWith("Number of Vertices: 4\nNumber of Edges: 3\nRoot Id: [10,11]\n"));

    // Without its root tube the graph has no root.
    controls.tabs->setCurrentIndex(2);
    // The root tube is (10,11) and is selected here with its ends exchanged. Deleting it leaves
    // two tubes, and vertex 10 goes while 11 stays because (11,12) still uses it: three vertices.
    property->SetTubeActive(Tube(11, 10), true);
    controls.remove->click();
    controls.tabs->setCurrentIndex(3);
    EXPECT_TRUE(controls.information->text().startsWith("Number of Vertices: 3\nNumber of Edges: 2\nRoot Id: none\n"))
      << controls.information->text().toStdString();
  });
}

// Splits a side branch off as a graph of its own, then closes the view to check that graphs and
// interactors do not depend on it.
TEST_F(TubeGraphView, SeparatingAddsAChildSubGraphWithItsOwnInteractor)
{
  Run([](Scene & scene) {
    Controls controls(scene.window);
    ASSERT_TRUE(controls.Complete());
    orva::TubeGraph::Pointer tree = MakeTree();
    orva::DataNode::Pointer node = scene.AddGraph("liver vessels", tree);
    controls.tabs->setCurrentIndex(2);
    controls.separate->click();
    // The one node is the source graph itself.
    EXPECT_EQ(scene.storage->GetAll()->Size(), 1u) << "nothing selected: nothing split off";

    // The source gets a label group, so the sub-graph's lack of groups below shows that it starts
    // with a property of its own.
    auto group = std::make_unique<TubeGraphProperty::LabelGroup>("Vessel Type");
    group->AddLabel("Artery", TubeGraphProperty::MakeColor(255, 0, 0));
    PropertyOf(tree)->AddLabelGroup(std::move(group), 0);
    PropertyOf(tree)->SetTubesActive({ Tube(12, 15), Tube(14, 15) });
    controls.separate->click();
    ProcessEvents();

    // The new node is found as a child of the source node, which is how the storage knows where it
    // came from.
    const orva::DataStorage::SetOfObjects::ConstPointer children = scene.storage->GetDerivations(node);
    ASSERT_EQ(children->Size(), 1u);
    const orva::DataNode::Pointer child = children->ElementAt(0);
    EXPECT_EQ(child->GetName(), "liver vessels-SubGraph");
    auto * subGraph = dynamic_cast<orva::TubeGraph *>(child->GetData());
    ASSERT_TRUE(subGraph);
    EXPECT_EQ(Sorted(subGraph->GetEdgeIds()), (std::set<Tube>{ Tube(12, 15), Tube(14, 15) }));
    ASSERT_TRUE(PropertyOf(subGraph));
    EXPECT_EQ(PropertyOf(subGraph)->GetNumberOfLabelGroups(), 0u);
    EXPECT_EQ(PropertyOf(subGraph)->GetNumberOfActiveTubes(), 0u);
    TubeGraphDataInteractor * interactor = InteractorOf(child);
    ASSERT_TRUE(interactor);
    // Separate interactors let each graph have its own modes; the new one starts with None.
    EXPECT_NE(interactor, InteractorOf(node));
    EXPECT_TRUE(interactor->IsStateMachineLoaded());
    EXPECT_EQ(interactor->GetActivationMode(), TubeGraphDataInteractor::None);
    EXPECT_EQ(tree->GetNumberOfEdges(), 5u) << "the source graph stays";
    // Adding the sub-graph does not change the chosen graph, though the chooser now offers both.
    EXPECT_EQ(controls.graphs->GetSelectedNode(), node);
    EXPECT_EQ(controls.graphs->count(), 2);

    // Closed, the view leaves the interactors on their nodes; the graphs change on without it.
    scene.page->HideView(scene.view);
    // The scene's smart pointer would keep the closed view alive, so it is released before the
    // checks.
    scene.view = nullptr;
    ProcessEvents();
    EXPECT_EQ(InteractorOf(child), interactor);
    EXPECT_TRUE(InteractorOf(node));
    // These two changes used to be followed by the view. There is nothing to compare afterwards;
    // they only have to work with the view gone.
    PropertyOf(tree)->DeactivateAllTubes();
    tree->SetRootTube(Tube(12, 13));
  });
}

// Checks which graph the view works on after a selection in the data manager, after the view is
// opened again, and after nodes are removed.
TEST_F(TubeGraphView, TheLastTubeGraphSelectedInTheDataManagerBecomesActive)
{
  Run([](Scene & scene) {
    Controls controls(scene.window);
    ASSERT_TRUE(controls.Complete());
    orva::TubeGraph::Pointer first = MakeTree();
    orva::TubeGraph::Pointer second = MakeTree();
    // Makes the two graphs distinguishable: without (10,11) the second has five vertices and four
    // tubes, so the information text tells which one is active.
    second->RemoveSubGraph({ Tube(10, 11) });
    orva::DataNode::Pointer firstNode = scene.AddGraph("first", first);
    orva::DataNode::Pointer secondNode = scene.AddGraph("second", second);
    // A node without data stands for anything that is not a tube graph.
    orva::DataNode::Pointer other = orva::DataNode::New();
    other->SetName("no graph");
    scene.storage->Add(other);
    ProcessEvents();
    // Adding a second graph leaves the first one chosen.
    ASSERT_EQ(controls.graphs->GetSelectedNode(), firstNode);

    // The last selected node is no graph, so the last one that is a graph counts.
    tarvic::testing::SelectInDataManager(scene.window, { secondNode, other });
    ProcessEvents();
    EXPECT_EQ(controls.graphs->GetSelectedNode(), secondNode);
    EXPECT_EQ(controls.graphs->currentText(), "second");
    EXPECT_TRUE(InteractorOf(firstNode) && InteractorOf(secondNode));
    EXPECT_TRUE(controls.information->text().startsWith("Number of Vertices: 5\nNumber of Edges: 4\n"));

    // A selection without any tube graph leaves the choice as it was.
    tarvic::testing::SelectInDataManager(scene.window, { other });
    ProcessEvents();
    EXPECT_EQ(controls.graphs->GetSelectedNode(), secondNode);

    // Opened anew, the view works on the graph its chooser shows.
    scene.page->HideView(scene.view);
    scene.view = scene.page->ShowView(ViewId);
    ProcessEvents();
    Controls reopened(scene.window);
    ASSERT_TRUE(reopened.Complete());
    // The choice of the closed view is not carried over: the new chooser starts with the first
    // graph.
    EXPECT_EQ(reopened.graphs->GetSelectedNode(), firstNode);
    EXPECT_EQ(reopened.graphs->count(), 2);
    EXPECT_EQ(reopened.TabsEnabled(), (QList<bool>{ true, true, true, true }));
    EXPECT_TRUE(reopened.information->text().startsWith("Number of Vertices: 6\n"));
    // The old pointers belong to the closed view, so they are replaced before further use.
    controls = reopened;

    // Removing the chosen graph chooses the other; removing that leaves the tabs disabled.
    scene.storage->Remove(firstNode);
    ProcessEvents();
    EXPECT_EQ(controls.graphs->GetSelectedNode(), secondNode);
    scene.storage->Remove(secondNode);
    ProcessEvents();
    EXPECT_EQ(controls.TabsEnabled(), (QList<bool>{ false, false, false, false }));
    // The pages of the last graph's label groups have to go as well.
    EXPECT_EQ(controls.toolBox->count(), 0);
  });
}

// Uses the larger generated tree to give pictures with labelled and selected tubes, and checks the
// texts on the way.
TEST_F(TubeGraphView, AGeneratedVesselTreeLabelledAndSelectedAsAUserSeesIt)
{
  Run([](Scene & scene) {
    Controls controls(scene.window);
    ASSERT_TRUE(controls.Complete());
    orva::TubeGraph::Pointer tree = tarvic::testing::MakeVesselTree();
    scene.AddGraph("vessel tree", tree);
    controls.tabs->setCurrentIndex(0);
    TubeGraphProperty * property = PropertyOf(tree);

    tarvic::testing::DialogRecorder dialogs;
    AddVesselTypes(dialogs, controls);
    ASSERT_EQ(controls.PageTitles(), QStringList{ "Vessel Type" });

    // One side of the first branching becomes "Portal Vein" (blue), the other "Bile Duct"
    // (green); a way from a leaf to the root stays selected (magenta).
    const std::vector<std::pair<Tube, const char *>> branches = LabelFirstBranching(*tree, *property, controls);
    ASSERT_EQ(branches.size(), 2u);
    // The code takes the last vertex as the end of a branch, so its first neighbour gives the tube
    // that leads there.
    const orva::TubeGraph::VertexDescriptorType leaf = tree->GetVertexIds().back();
    property->DeactivateAllTubes();
    // The path begins with the leaf's tube and ends with the root tube.
    property->SetTubesActive(
      tree->GetPathBetweenTubes(Tube(tree->GetAdjacentVertices(leaf).front(), leaf), tree->GetRootTube()));
    // Visiting the information tab brings its text up to date, and going back puts the label page
    // in front for the picture.
    controls.tabs->setCurrentIndex(3);
    controls.tabs->setCurrentIndex(0);
    EXPECT_TRUE(controls.shortInformation->text().startsWith("Number of Selected Tubes: "));
    // Six lines with five breaks: vertices, edges, root, an empty line, origin and spacing.
    EXPECT_EQ(controls.information->text().count('\n'), 5);
    EXPECT_TRUE(controls.information->text().endsWith("Origin: [-160,-160,-120]\nSpacing: [0.75,0.75,1.25]"));
    tarvic::testing::SaveScreenshot(scene.window, "TubeGraphView-vessel-tree");

    controls.tabs->setCurrentIndex(3);
    tarvic::testing::SaveScreenshot(scene.window, "TubeGraphView-information");
  });
}

/** Opens a file with File > "Open File...", as a user choosing it in the dialog; the filters the
 *  dialog offered. */
QStringList OpenWithFileOpen(QWidget * window, const QString & path)
{
  QStringList filters;
  tarvic::testing::DialogRecorder dialogs;
  // Queued before the action is triggered, since the file dialog opens within the trigger. The
  // filters are read while it is open.
  dialogs.Answer(
    tarvic::testing::FileDialogAnswer(path, [&filters](QFileDialog & dialog) { filters = dialog.nameFilters(); }));
  QorvaFileOpenAction * open = nullptr; // File > "Open File..."
  for (QMenu * menu : window->findChildren<QMenu *>())
  {
    for (QAction * action : menu->actions())
    {
      // The cast is null for other actions, and the first match is kept, so the loops may run on
      // to the end.
      open = open ? open : qobject_cast<QorvaFileOpenAction *>(action);
    }
  }
  EXPECT_TRUE(open);
  if (open)
  {
    open->trigger();
  }
  // Lets the view and the data manager take in the loaded node before the caller looks for it.
  ProcessEvents();
  return filters;
}

// Takes a tree through a file and back: written, opened, labelled and annotated in the view,
// saved, removed, and opened from the saved file. The first graph is kept in memory to compare the
// second one with.
TEST_F(TubeGraphView, AVesselTreeOpenedLabelledSavedAndOpenedAgainKeepsItsLabelsAndAnnotations)
{
  Run([](Scene & scene) {
    Controls controls(scene.window);
    ASSERT_TRUE(controls.Complete());
    // The folder and the files in it are deleted when the body ends.
    QTemporaryDir folder;
    const QString generated = folder.filePath("liver.tgx");
    orva::IOUtil::Save(tarvic::testing::MakeVesselTree(), generated.toStdString());

    EXPECT_TRUE(OpenWithFileOpen(scene.window, generated).contains("Tube graphs (*.tgx)"));
    const orva::DataNode::Pointer opened = scene.storage->GetNamedNode("liver"); // kept after its removal
    ASSERT_TRUE(opened);
    // Holding the graph keeps its property, groups and labels alive too; they are compared after
    // the node has left the storage.
    const orva::TubeGraph::Pointer tree = dynamic_cast<orva::TubeGraph *>(opened->GetData());
    ASSERT_TRUE(tree);
    tarvic::testing::SelectInDataManager(scene.window, { opened });
    ProcessEvents();
    ASSERT_EQ(controls.graphs->GetSelectedNode().GetPointer(), opened.GetPointer());
    TubeGraphProperty * property = PropertyOf(tree);
    ASSERT_TRUE(property);

    // The standard "Vessel Type" group; one side of the first branching "Portal Vein", the other
    // "Bile Duct", which is then hidden; a note on the root tube.
    controls.tabs->setCurrentIndex(0);
    tarvic::testing::DialogRecorder dialogs;
    AddVesselTypes(dialogs, controls);
    const std::vector<std::pair<Tube, const char *>> branches = LabelFirstBranching(*tree, *property, controls);
    ASSERT_EQ(branches.size(), 2u);
    // Hides one label, so that a value other than the default has to survive the file.
    Controls::LabelButton(controls.Page(0), "Bile Duct")->parentWidget()->findChild<QCheckBox *>()->click();
    // Entering the annotation tab clears the selection left from labelling, so only the root tube
    // is selected for the note.
    controls.tabs->setCurrentIndex(1);
    property->SetTubeActive(tree->GetRootTube(), true);
    dialogs.Answer([](QDialog & dialog) {
      Child<QLineEdit>(&dialog, "nameEdit")->setText("Inlet");
      Child<QLineEdit>(&dialog, "descriptionEdit")->setText("portal vein at the hilum");
      Child<QPushButton>(&dialog, "okButton")->click();
      return dialog.result();
    });
    controls.addAnnotation->click();
    ASSERT_EQ(controls.annotations->rowCount(), 1);
    const TubeGraphProperty::LabelGroup * group = property->GetLabelGroupByName("Vessel Type");
    ASSERT_TRUE(group);
    // A tube from the end of the branch's list, to show that the label reached more than the
    // branch's first tube.
    const Tube portal = tree->GetPeripheryOfTube(branches[0].first).back();
    ASSERT_EQ(property->GetLabelOfTube(portal, group)->name, "Portal Vein");
    tarvic::testing::SaveScreenshot(scene.window, "TubeGraphView-opened-and-labelled");

    // Saved from the data manager (the format's extension added), taken away, opened again.
    QTreeView * dataManager = nullptr;
    for (QTreeView * view : scene.window->findChildren<QTreeView *>())
    {
      // The data manager's tree is told from other tree views by the class of its model.
      dataManager = qobject_cast<QorvaDataStorageTreeModel *>(view->model()) ? view : dataManager;
    }
    ASSERT_TRUE(dataManager);
    tarvic::testing::SelectInDataManager(scene.window, { opened });
    // Stands for a right click, after which the menu's actions fit the selected node. The menu
    // itself is not needed and is hidden in the next line.
    emit dataManager->customContextMenuRequested(QPoint(1, 1));
    dataManager->findChild<QMenu *>()->hide();
    auto * save = dataManager->findChild<QAction *>("QorvaDataManagerSave");
    ASSERT_TRUE(save && save->isEnabled());
    dialogs.Answer([&folder](QDialog & dialog) {
      auto & files = static_cast<QFileDialog &>(dialog);
      files.setDirectory(folder.path());
      // Typed without an extension; the file expected below has the ".tgx" added.
      Child<QLineEdit>(&dialog, "fileNameEdit")->setText("liver labelled");
      dialog.accept();
      return files.result();
    });
    save->trigger();
    const QString saved = folder.filePath("liver labelled.tgx");
    ASSERT_TRUE(QFile::exists(saved));
    // Takes the first graph away, so what the view shows afterwards comes from the file.
    scene.storage->Remove(opened);
    ProcessEvents();

    OpenWithFileOpen(scene.window, saved);
    orva::DataNode * again = scene.storage->GetNamedNode("liver labelled");
    ASSERT_TRUE(again);
    tarvic::testing::SelectInDataManager(scene.window, { again });
    ProcessEvents();
    auto * reopened = dynamic_cast<orva::TubeGraph *>(again->GetData());
    ASSERT_TRUE(reopened);
    TubeGraphProperty * kept = PropertyOf(reopened);
    ASSERT_TRUE(kept);
    EXPECT_EQ(controls.PageTitles(), QStringList{ "Vessel Type" });
    const TubeGraphProperty::LabelGroup * keptGroup = kept->GetLabelGroupByName("Vessel Type");
    ASSERT_TRUE(keptGroup);
    // The loop below indexes both label lists together, so their lengths have to agree first.
    ASSERT_EQ(keptGroup->labels.size(), group->labels.size());
    for (std::size_t l = 0; l < group->labels.size(); ++l)
    {
      EXPECT_EQ(keptGroup->labels[l]->name, group->labels[l]->name);
      EXPECT_EQ(keptGroup->labels[l]->color, group->labels[l]->color);
      EXPECT_EQ(keptGroup->labels[l]->isVisible, group->labels[l]->isVisible) << group->labels[l]->name;
    }
    for (const Tube & tube : tree->GetEdgeIds())
    {
      const TubeGraphProperty::Label * label = property->GetLabelOfTube(tube, group);
      const TubeGraphProperty::Label * keptLabel = kept->GetLabelOfTube(tube, keptGroup);
      // A tube without a label counts as an empty name, so unlabelled tubes have to stay
      // unlabelled. The first difference ends the test, because a tree has many tubes.
      ASSERT_EQ(keptLabel ? keptLabel->name : "", label ? label->name : "");
    }
    // Branch 1 is the hidden "Bile Duct"; its tubes stay invisible only if both the label's state
    // and the tubes' labels came back.
    EXPECT_FALSE(kept->IsTubeVisible(tree->GetPeripheryOfTube(branches[1].first).back()));
    controls.tabs->setCurrentIndex(1);
    ASSERT_EQ(controls.annotations->rowCount(), 1);
    // The note is still on the root tube, which has kept its vertex ids 0 and 1.
    EXPECT_EQ(controls.AnnotationRow(0), (QStringList{ "Inlet", "portal vein at the hilum", "[0,1]" }));
    controls.tabs->setCurrentIndex(0);
    // The graph was loaded from a file and not added through the scene, so the render windows are
    // fitted to it here for the picture.
    orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(scene.storage);
    ProcessEvents();
    tarvic::testing::SaveScreenshot(scene.window, "TubeGraphView-saved-and-opened-again");
  });
}

} // namespace
