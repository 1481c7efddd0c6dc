// The unstructured-grid visualisation in a running workbench with the render windows: a
// tetrahedral femur with point scalars opened through the file-open action, drawn in each
// representation and volume renderer chosen in the view, the options menu, which
// transfer-function editors are shown and enabled, and the hint when no grid is selected.
#include "orvaDialogRecorder.h"
#include "orvaFileDialogTesting.h"
#include "orvaScreenshotTesting.h"
#include "orvaViewTesting.h"

#include "QorvaAbstractView.h"
#include "QorvaBoolPropertyWidget.h"
#include "QorvaColorTransferFunctionCanvas.h"
#include "QorvaEnumerationPropertyWidget.h"
#include "QorvaPiecewiseFunctionCanvas.h"
#include "QorvaTransferFunctionGeneratorWidget.h"
#include "QorvaTransferFunctionWidget.h"
#include "QorvaUGCombinedRepresentationPropertyWidget.h"
#include "orvaIOUtil.h"
#include "orvaImage.h"
#include "orvaProperties.h"
#include "orvaRenderWindowBase.h"
#include "orvaTransferFunctionProperty.h"
#include "orvaUnstructuredGrid.h"
#include "orvaUnstructuredGridVtkMapper3D.h"
#include "orvaWorkbenchUtil.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvShell.h"
#include "tarvicGridFixture.h"
#include "tarvicProgramRunner.h"
#include "tarvicWorkbenchTesting.h"

#include <vtkActor.h>
#include <vtkProperty.h>
#include <vtkUnstructuredGrid.h>
#include <vtkVolume.h>

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace
{

using tarvic::testing::ProcessEvents;

// Holds the view's widgets, found in the workbench window by the object names of the form. The
// pointers belong to the window, so a Controls object is of use only inside the body given to Run.
struct Controls
{
  QLabel * error;
  QLabel * selected;
  QPushButton * options;
  QWidget * container;
  QorvaUGCombinedRepresentationPropertyWidget * representation;
  QorvaEnumerationPropertyWidget * scalarMode;
  QorvaTransferFunctionGeneratorWidget * generator;
  QorvaTransferFunctionWidget * editor;

  // findChild searches all descendants for both type and name, so a widget that is renamed or
  // given another class in the form comes back as null.
  explicit Controls(QWidget * window)
    : error(window->findChild<QLabel *>("m_ErrorLabel"))
    , selected(window->findChild<QLabel *>("m_SelectedLabel"))
    , options(window->findChild<QPushButton *>("m_OptionsButton"))
    , container(window->findChild<QWidget *>("m_ContainerWidget"))
    , representation(window->findChild<QorvaUGCombinedRepresentationPropertyWidget *>("m_RepresentationComboBox"))
    , scalarMode(window->findChild<QorvaEnumerationPropertyWidget *>("m_ScalarModeComboBox"))
    , generator(window->findChild<QorvaTransferFunctionGeneratorWidget *>("m_TransferFunctionGeneratorWidget"))
    , editor(window->findChild<QorvaTransferFunctionWidget *>("m_TransferFunctionWidget"))
  {
  }

  // To be asserted before the members are used, since a widget that was not found is a null
  // pointer.
  bool Complete() const
  {
    return error && selected && options && container && representation && scalarMode && generator && editor;
  }

  // Gives the check box inside a menu entry. A position past the end, the separator at 2 and the
  // plain entries after it all give null, because value() returns null out of range and
  // qobject_cast passes null through.
  QorvaBoolPropertyWidget * Check(int position) const
  {
    auto * action = qobject_cast<QWidgetAction *>(options->menu()->actions().value(position));
    return action ? qobject_cast<QorvaBoolPropertyWidget *>(action->defaultWidget()) : nullptr;
  }
  QAction * Entry(int position) const { return options->menu()->actions().value(position); }
  QorvaBoolPropertyWidget * Scalars() const { return Check(0); }
};

/** Opens a file through the workbench's "Open File..." action, as a user does. */
void OpenFile(QWidget * window, const QString & path)
{
  // An assertion that fails in this helper leaves only the helper; the calling test goes on and
  // fails at the node it then looks up.
  QMenu * file = tarvic::testing::MenuOf(qobject_cast<QMainWindow *>(window), "&File");
  ASSERT_TRUE(file);
  QAction * open = nullptr;
  for (QAction * action : file->actions())
  {
    // Keeps the earlier match when the text differs, so open stays null only if no entry has this
    // text.
    open = action->text() == "&Open File..." ? action : open;
  }
  ASSERT_TRUE(open);
  tarvic::testing::DialogRecorder dialogs;
  // The answer is set before the action is triggered, as the dialog opens from there. The path is
  // split for it: /tmp/x/femur_tetrahedra.vtu becomes the folder /tmp/x and the name
  // femur_tetrahedra.vtu.
  dialogs.Answer([&path](QDialog & dialog) {
    return tarvic::testing::ChooseFiles(dialog, QFileInfo(path).absolutePath(), { QFileInfo(path).fileName() });
  });
  open->trigger();
  // Exactly one dialog is expected; a second one, such as an error message, would make the lists
  // differ.
  EXPECT_EQ(dialogs.Titles(), QStringList{ "Open" });
}

// Returns the mapper that draws the node in the 3-D window, or null if the node has a mapper of
// another type there. The render is prepared first, so that the actor and the volume are read
// after the mapper had its chance to take up the node's properties.
orva::UnstructuredGridVtkMapper3D * GridMapper(orva::IRenderWindowPart * part, const orva::DataNode * node)
{
  auto * window = dynamic_cast<orva::RenderWindowBase *>(part->GetRenderWindow("3d"));
  window->GetRenderer()->PrepareRender();
  return dynamic_cast<orva::UnstructuredGridVtkMapper3D *>(window->GetRenderer()->GetMapper(node));
}

// Gives each test a fresh folder with the same grid in two file formats, a framework with the
// plug-ins it needs, and Run to work in an open workbench.
class UGVisualizationView : public ::testing::Test
{
protected:
  void SetUp() override
  {
    vtkSmartPointer<vtkUnstructuredGrid> femur = tarvic::testing::FemurTetrahedra();
    auto grid = orva::UnstructuredGrid::New();
    // Without the femur the ball is saved under the same names, so the tests do not depend on the
    // shape or the number of cells.
    grid->SetVtkUnstructuredGrid(femur ? femur : tarvic::testing::TetrahedralBall());
    // The tests look the nodes up by these file names without their extension, so renaming a file
    // means changing the lookups too.
    orva::IOUtil::Save(grid, (folder / "femur_tetrahedra.vtu").string());
    orva::IOUtil::Save(grid, (folder / "femur_tetrahedra_legacy.vtk").string());
  }

  // Starts the workbench, opens the view by its id and hands the body the workbench, the view's
  // render windows and the main window's widget. The body runs inside the callback, so a failed
  // ASSERT in it ends the callback and not the test function directly.
  void Run(const std::function<void(sylv::IWorkbench *, orva::IRenderWindowPart *, QWidget *)> & body)
  {
    tarvic::testing::DataManagerAdvisor advisor;
    tarvic::testing::RunWorkbench(advisor, [&body](sylv::IWorkbench * workbench) {
      sylv::IWorkbenchPage::Pointer page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
      auto * view = dynamic_cast<QorvaAbstractView *>(page->ShowView("org.orva.views.ugvisualization").GetPointer());
      ASSERT_TRUE(view);
      body(workbench, view->GetRenderWindowPart(), workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl());
    });
  }

  QString Path(const char * name) const { return QString::fromStdString((folder / name).string()); }

  // Declared before the framework run and therefore destroyed after it, so the files outlast the
  // workbench that opened them.
  tarvic::testing::TemporaryFolder folder{ "ugvisualization" };
  // The multi-widget editor is in the list because the view's drawing is checked in a render
  // window.
  tarvic::testing::FrameworkRun run{ tarvic::testing::ViewPlugins(
    { "org.orva.gui.qt.stdmultiwidgeteditor", "org.orva.gui.qt.common.legacy", "org.orva.gui.qt.ugvisualization" }) };
};

TEST_F(UGVisualizationView, AGridFromAFileInEachRepresentationAndVolumeRenderer)
{
  Run([this](sylv::IWorkbench *, orva::IRenderWindowPart * renderWindows, QWidget * window) {
    // The render window part may be null, and GridMapper uses it without a check of its own.
    ASSERT_TRUE(renderWindows);
    Controls controls(window);
    ASSERT_TRUE(controls.Complete());
    // Nothing selected: the red hint, and no control to use.
    EXPECT_FALSE(controls.error->isHidden());
    // isHidden tells whether the label itself was hidden, whatever the state of its parents, so
    // the result does not depend on the window being on screen.
    EXPECT_TRUE(controls.selected->isHidden());
    EXPECT_FALSE(controls.container->isEnabled());
    EXPECT_FALSE(controls.options->isEnabled());
    EXPECT_EQ(controls.editor->GetScalarLabel(), "Scalar value");

    OpenFile(window, Path("femur_tetrahedra.vtu"));
    // Kept in a smart pointer, so the node stays alive for the whole body.
    orva::DataNode::Pointer node = orva::WorkbenchUtil::GetActiveDataStorage()->GetNamedNode("femur_tetrahedra");
    ASSERT_TRUE(node);
    ASSERT_TRUE(dynamic_cast<orva::UnstructuredGrid *>(node->GetData()));
    // The selection reaches the view through OnSelectionChanged, which binds the controls checked
    // below.
    tarvic::testing::SelectInDataManager(window, { node });
    EXPECT_TRUE(controls.error->isHidden());
    EXPECT_FALSE(controls.selected->isHidden());
    EXPECT_EQ(controls.selected->text(), "Selected UG: femur_tetrahedra");
    EXPECT_TRUE(controls.container->isEnabled());
    EXPECT_TRUE(controls.options->isEnabled());
    EXPECT_EQ(controls.scalarMode->currentText(), "Default");
    EXPECT_EQ(controls.editor->GetTransferFunction(),
              static_cast<orva::TransferFunctionProperty *>(node->GetProperty("TransferFunction"))->GetValue());
    EXPECT_TRUE(controls.Scalars()->isChecked());

    // Each entry of the representation box, as the user chooses it.
    const struct
    {
      // The text as it stands in the box, used both to find the entry and to name the screenshot.
      const char * item;
      int representation; // VTK's, or -1 for a volume
    } choices[] = { { "Points", VTK_POINTS },    { "Wireframe", VTK_WIREFRAME },          { "Surface", VTK_SURFACE },
                    { "Volume (Ray Cast)", -1 }, { "Volume (Projected Tetrahedra)", -1 }, { "Volume (ZSweep)", -1 } };
    for (const auto & choice : choices)
    {
      // findText gives -1 for an unknown text; the assertion stops there, as -1 would clear the
      // box.
      const int index = controls.representation->findText(choice.item);
      ASSERT_GE(index, 0) << choice.item;
      controls.representation->setCurrentIndex(index);
      // setCurrentIndex does not emit activated, so the signal a user's choice would send is
      // emitted by hand; the view's redraw hangs on it.
      controls.representation->activated(index);
      // Lets the requested redraw and other queued events run before the mapper is examined.
      ProcessEvents();
      orva::UnstructuredGridVtkMapper3D * mapper = GridMapper(renderWindows, node);
      ASSERT_TRUE(mapper);
      // Exactly one of the two props may be visible: the actor for points, wireframe and surface,
      // the volume for the three renderers. The -1 only selects the branch and is never compared
      // with VTK's value.
      if (choice.representation >= 0)
      {
        EXPECT_TRUE(mapper->GetActor()->GetVisibility()) << choice.item;
        EXPECT_FALSE(mapper->GetVolume()->GetVisibility()) << choice.item;
        EXPECT_EQ(mapper->GetActor()->GetProperty()->GetRepresentation(), choice.representation) << choice.item;
      }
      else
      {
        EXPECT_TRUE(mapper->GetVolume()->GetVisibility()) << choice.item;
        EXPECT_FALSE(mapper->GetActor()->GetVisibility()) << choice.item;
      }
      // Spaces become hyphens in the file name: "Volume (Ray Cast)" is saved as
      // UGVisualization-Volume-(Ray-Cast).
      tarvic::testing::SaveScreenshot(window, QString("UGVisualization-%1").arg(QString(choice.item).replace(' ', '-')));
    }
    // Volume rendering, chosen in the view: the gradient opacity can be edited.
    EXPECT_TRUE(node->IsOn("volumerendering", nullptr, false));
    // The last choice of the loop was a volume renderer, so the mode is still on here. The
    // canvas's parent is examined because the editor enables the canvas together with what
    // surrounds it.
    EXPECT_TRUE(controls.editor->GetGradientOpacityCanvas()->parentWidget()->isEnabled());

    // The legacy file reads as the same grid.
    OpenFile(window, Path("femur_tetrahedra_legacy.vtk"));
    orva::DataNode * legacy = orva::WorkbenchUtil::GetActiveDataStorage()->GetNamedNode("femur_tetrahedra_legacy");
    ASSERT_TRUE(legacy);
    auto * legacyGrid = dynamic_cast<orva::UnstructuredGrid *>(legacy->GetData());
    ASSERT_TRUE(legacyGrid);
    // Compared with the grid from the first file and not with a fixed number, since SetUp may have
    // saved either the femur or the ball.
    EXPECT_EQ(legacyGrid->GetVtkUnstructuredGrid()->GetNumberOfCells(),
              static_cast<orva::UnstructuredGrid *>(node->GetData())->GetVtkUnstructuredGrid()->GetNumberOfCells());

    // An image selected: the hint again, and the controls cannot change the grid.
    auto image = orva::Image::New();
    // Any data that is not an unstructured grid would do; a small image is quick to make.
    const unsigned int sizes[3] = { 4, 4, 4 };
    image->Initialize(orva::PixelType::Scalar(orva::PixelType::ComponentType::SHORT), 3, sizes);
    auto imageNode = orva::DataNode::New();
    imageNode->SetData(image);
    orva::WorkbenchUtil::GetActiveDataStorage()->Add(imageNode);
    // The grid stays in the selection, but the image comes first and RefreshControls looks at the
    // first node only.
    tarvic::testing::SelectInDataManager(window, { imageNode, node });
    EXPECT_FALSE(controls.error->isHidden());
    EXPECT_TRUE(controls.selected->isHidden());
    EXPECT_FALSE(controls.container->isEnabled());
    EXPECT_FALSE(controls.options->isEnabled());
  });
}

TEST_F(UGVisualizationView, OptionsMenuAndWhichEditorsAreShownAndEnabled)
{
  Run([this](sylv::IWorkbench *, orva::IRenderWindowPart *, QWidget * window) {
    Controls controls(window);
    ASSERT_TRUE(controls.Complete());
    OpenFile(window, Path("femur_tetrahedra.vtu"));
    orva::DataNode::Pointer node = orva::WorkbenchUtil::GetActiveDataStorage()->GetNamedNode("femur_tetrahedra");
    tarvic::testing::SelectInDataManager(window, { node });

    // The menu: the two check boxes, a separator, the four show entries checked as their defaults.
    ASSERT_EQ(controls.options->menu()->actions().size(), 7);
    // Asserted first, as the next lines use both check boxes without testing for null.
    ASSERT_TRUE(controls.Check(0) && controls.Check(1));
    EXPECT_EQ(controls.Check(0)->text(), "Visualize scalars");
    EXPECT_EQ(controls.Check(1)->text(), "Outline 2D polygons");
    EXPECT_TRUE(controls.Entry(2)->isSeparator());
    const struct
    {
      // In menu order, with the same defaults as the view's m_Show flags.
      const char * text;
      bool checked;
    } entries[] = { { "Show transfer function generator", true },
                    { "Show scalar opacity function", false },
                    { "Show color transfer function", true },
                    { "Show gradient opacity function", false } };
    for (int i = 0; i < 4; ++i)
    {
      // The show entries start behind the two check boxes and the separator: i = 0 reads position
      // 3, the generator, and i = 3 reads position 6, the gradient opacity.
      EXPECT_EQ(controls.Entry(3 + i)->text(), entries[i].text);
      EXPECT_TRUE(controls.Entry(3 + i)->isCheckable());
      EXPECT_EQ(controls.Entry(3 + i)->isChecked(), entries[i].checked) << entries[i].text;
    }
    QorvaTransferFunctionWidget * editor = controls.editor;
    QTabWidget * tabs = controls.generator->GetTabs();
    EXPECT_FALSE(controls.generator->isHidden());
    EXPECT_TRUE(editor->GetScalarOpacityCanvas()->parentWidget()->isHidden());
    EXPECT_FALSE(editor->GetColorCanvas()->parentWidget()->isHidden());
    EXPECT_TRUE(editor->GetGradientOpacityCanvas()->parentWidget()->isHidden());
    // Tabs 1 and 2 are the threshold and the bell; they are enabled because the scalars are
    // visible at the start.
    EXPECT_TRUE(tabs->isTabEnabled(1) && tabs->isTabEnabled(2));
    EXPECT_TRUE(editor->GetScalarOpacityCanvas()->parentWidget()->isEnabled());
    // The grid is not volume rendered yet, and only that mode enables the gradient opacity.
    EXPECT_FALSE(editor->GetGradientOpacityCanvas()->parentWidget()->isEnabled());

    // The show entries only show or hide; the check boxes edit the node.
    controls.Entry(4)->trigger(); // scalar opacity shown
    // Each trigger flips the entry's check mark and runs its slot, so this one, checked by
    // default, now hides the generator.
    controls.Entry(3)->trigger(); // generator hidden
    EXPECT_FALSE(editor->GetScalarOpacityCanvas()->parentWidget()->isHidden());
    EXPECT_TRUE(controls.generator->isHidden());
    // click() toggles the box as a user would, and the box writes the new value to the property it
    // is bound to.
    controls.Check(1)->click();
    EXPECT_TRUE(node->IsOn("outline polygons", nullptr, false));

    // Scalars switched off: the threshold and bell tabs and the scalar opacity follow at the next
    // update of the widget states (a show entry, a selection, volume rendering).
    controls.Scalars()->click();
    EXPECT_FALSE(node->IsOn("scalar visibility", nullptr, true));
    // Still enabled, because toggling the check box requests a redraw but does not call
    // UpdateWidgetStates.
    EXPECT_TRUE(tabs->isTabEnabled(1));
    // Any show entry would do: its slot calls UpdateWidgetStates, which now reads the unchecked
    // scalar box.
    controls.Entry(6)->trigger(); // gradient opacity shown
    EXPECT_FALSE(tabs->isTabEnabled(1) || tabs->isTabEnabled(2));
    EXPECT_FALSE(editor->GetScalarOpacityCanvas()->parentWidget()->isEnabled());

    // Volume rendering switched on elsewhere enables the gradient opacity at once; the property
    // going away disables it again.
    static_cast<orva::BoolProperty *>(node->GetProperty("volumerendering"))->SetValue(true);
    // No selection or menu entry is involved: the property tells UGVisVolumeObserver, which sets
    // m_VolumeMode and updates the editors.
    EXPECT_TRUE(editor->GetGradientOpacityCanvas()->parentWidget()->isEnabled());
    // Takes the property off the node, which reaches the observer's PropertyRemoved and turns the
    // mode off.
    node->SetProperty("volumerendering", nullptr);
    EXPECT_FALSE(editor->GetGradientOpacityCanvas()->parentWidget()->isEnabled());
    EXPECT_EQ(controls.representation->count(), 3); // no volume entries without the switch
  });
}

// Binds the box to one grid and then to another that lacks the property, to show that the first
// grid's mode is left alone.
TEST_F(UGVisualizationView, TheScalarModeBoxFollowsTheSelectedGrid)
{
  Run([this](sylv::IWorkbench *, orva::IRenderWindowPart *, QWidget * window) {
    Controls controls(window);
    OpenFile(window, Path("femur_tetrahedra.vtu"));
    OpenFile(window, Path("femur_tetrahedra_legacy.vtk"));
    orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
    orva::DataNode::Pointer first = storage->GetNamedNode("femur_tetrahedra");
    orva::DataNode::Pointer second = storage->GetNamedNode("femur_tetrahedra_legacy");
    // Removed before the grid is selected, since the view looks its properties up when the
    // selection changes.
    second->SetProperty("scalar mode", nullptr);

    tarvic::testing::SelectInDataManager(window, { first });
    // Changing the index is enough here without activated, as the box itself writes the mode to
    // the property.
    controls.scalarMode->setCurrentIndex(controls.scalarMode->findText("CellData"));
    EXPECT_EQ(first->GetProperty("scalar mode")->GetValueAsString(), "CellData");

    // A grid without a scalar mode: the box is empty, and cannot change the first grid's.
    tarvic::testing::SelectInDataManager(window, { second });
    EXPECT_EQ(controls.scalarMode->count(), 0);
    EXPECT_FALSE(controls.scalarMode->isEnabled());
    EXPECT_EQ(controls.selected->text(), "Selected UG: femur_tetrahedra_legacy");
    // Emptying the box changes its index as well; the first grid must not receive that change.
    EXPECT_EQ(first->GetProperty("scalar mode")->GetValueAsString(), "CellData");
  });
}

} // namespace
