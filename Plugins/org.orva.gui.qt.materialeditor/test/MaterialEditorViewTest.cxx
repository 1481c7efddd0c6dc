// The surface material editor in a running workbench: the preview sphere in a window of its own
// storage, the material keys of a selected surface in the table (all keys for other shaders),
// edits that reach the node, refreshes merged into one, and a view that leaves its observer
// behind when it goes.
#include "orvaScreenshotTesting.h"
#include "orvaViewTesting.h"

#include "QorvaPropertiesTableEditor.h"
#include "QorvaPropertyListModel.h"
#include "QorvaRenderWindow.h"
#include "orvaProperties.h"
#include "orvaSurface.h"
#include "orvaSurfaceMaterial.h"
#include "orvaWorkbenchUtil.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvShell.h"
#include "tarvicWorkbenchTesting.h"

#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTableView>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using tarvic::testing::FrameworkRun;
using tarvic::testing::ProcessEvents;

orva::DataNode::Pointer AddSurface(const char * name, double radius)
{
  auto sphere = vtkSmartPointer<vtkSphereSource>::New();
  sphere->SetRadius(radius);
  sphere->Update();
  auto surface = orva::Surface::New();
  surface->SetVtkPolyData(sphere->GetOutput());
  auto node = orva::DataNode::New();
  node->SetName(name);
  node->SetData(surface);
  orva::WorkbenchUtil::GetActiveDataStorage()->Add(node);
  return node;
}

QStringList Keys(const QAbstractItemModel * model)
{
  QStringList keys;
  for (int row = 0; row < model->rowCount(); ++row)
  {
    keys << model->index(row, 0).data().toString();
  }
  return keys;
}

QStringList SortedMaterialKeys()
{
  QStringList keys;
  for (const std::string & key : orva::SurfaceMaterialKeys())
  {
    keys << QString::fromStdString(key);
  }
  keys.sort();
  return keys;
}

class MaterialEditorView : public ::testing::Test
{
protected:
  FrameworkRun run{ tarvic::testing::ViewPlugins({ "org.orva.gui.qt.common.legacy", "org.orva.gui.qt.materialeditor" }) };

  void Run(const std::function<void(sylv::IWorkbench *, sylv::IViewPart *, QWidget *)> & body)
  {
    tarvic::testing::DataManagerAdvisor advisor;
    tarvic::testing::RunWorkbench(advisor, [&body](sylv::IWorkbench * workbench) {
      sylv::IWorkbenchPage::Pointer page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
      // The page keeps the view; the test does not, so that closing it destroys it.
      sylv::IViewPart * view = page->ShowView("org.orva.views.orvasurfacematerialeditor").GetPointer();
      ASSERT_TRUE(view);
      body(workbench, view, workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl());
    });
  }

  int Scans() const { return run.Log().Count("PROPERTIES SCAN BEGIN"); }
};

TEST_F(MaterialEditorView, ThePreviewSphereAndTheMaterialOfTheSelectedSurface)
{
  Run([this](sylv::IWorkbench *, sylv::IViewPart *, QWidget * window) {
    EXPECT_TRUE(QFile::exists(":/QorvaTemplate/SurfaceMaterialEditor.png"));
    auto * preview = window->findChild<QorvaRenderWindow *>("m_PreviewRenderWindow");
    auto * table = window->findChild<QorvaPropertiesTableEditor *>("m_ShaderPropertyList");
    ASSERT_TRUE(preview && table);

    // A sphere of 25 by 25 in the preview's own storage, drawn in 3-D; nothing in the table yet.
    EXPECT_EQ(preview->GetRenderer()->GetMapperID(), orva::IRenderWindow::Standard3D);
    orva::DataStorage * own = preview->GetRenderer()->GetDataStorage();
    ASSERT_TRUE(own);
    EXPECT_NE(own, orva::WorkbenchUtil::GetActiveDataStorage().GetPointer());
    ASSERT_EQ(own->GetAll()->size(), 1u);
    orva::DataNode * previewNode = own->GetAll()->ElementAt(0);
    auto * sphere = dynamic_cast<orva::Surface *>(previewNode->GetData());
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->GetVtkPolyData()->GetNumberOfPoints(), 2 + 25 * 23);
    EXPECT_EQ(table->GetModel()->rowCount(), 0);
    EXPECT_EQ(table->GetPropertyList(), previewNode->GetPropertyList());

    // A surface selected: exactly its thirteen material keys, the very objects of the node.
    orva::DataNode::Pointer ball = AddSurface("ball", 10.0);
    orva::DataNode::Pointer other = AddSurface("other", 5.0);
    tarvic::testing::SelectInDataManager(window, { ball, other });
    ProcessEvents();
    EXPECT_EQ(run.Log().Count("Node 'ball' selected"), 1);
    EXPECT_EQ(Keys(table->GetModel()), SortedMaterialKeys());
    EXPECT_EQ(previewNode->GetProperty("color"), ball->GetProperty("color"));
    EXPECT_EQ(previewNode->GetProperty("name"), nullptr);

    // An edit in the table changes the node and the preview alike.
    const int colorRow = Keys(table->GetModel()).indexOf("color");
    ASSERT_TRUE(table->GetModel()->setData(table->GetModel()->index(colorRow, 1), QColor(255, 0, 0)));
    float rgb[3] = { 0, 0, 0 };
    ASSERT_TRUE(ball->GetColor(rgb));
    EXPECT_EQ(rgb[0], 1.0f);
    EXPECT_EQ(rgb[1], 0.0f);
    ASSERT_TRUE(previewNode->GetColor(rgb));
    EXPECT_EQ(rgb[1], 0.0f);
    tarvic::testing::SaveScreenshot(window, "SurfaceMaterialEditor");

    // An empty selection keeps the table as it is.
    const int scans = Scans();
    tarvic::testing::SelectInDataManager(window, {});
    ProcessEvents();
    EXPECT_EQ(Scans(), scans);
    EXPECT_EQ(Keys(table->GetModel()), SortedMaterialKeys());
  });
}

TEST_F(MaterialEditorView, AnotherShaderShowsEveryPropertyAndRefreshesAreMerged)
{
  Run([this](sylv::IWorkbench *, sylv::IViewPart *, QWidget * window) {
    auto * table = window->findChild<QorvaPropertiesTableEditor *>("m_ShaderPropertyList");
    orva::DataNode::Pointer first = AddSurface("first", 10.0);
    orva::DataNode::Pointer second = AddSurface("second", 5.0);

    // Two selections in one pass of the event loop: one refresh, for the second.
    const int scans = Scans();
    tarvic::testing::SelectInDataManager(window, { first });
    tarvic::testing::SelectInDataManager(window, { second });
    ProcessEvents();
    EXPECT_EQ(Scans(), scans + 1);
    EXPECT_EQ(run.Log().Count("PROPERTIES SCAN END"), scans + 1);
    EXPECT_EQ(table->GetPropertyList()->GetProperty("color"), second->GetProperty("color"));

    // The shader changed in the table: the table is rebuilt with all of the node's properties.
    const int shaderRow = Keys(table->GetModel()).indexOf("shader");
    ASSERT_TRUE(table->GetModel()->setData(table->GetModel()->index(shaderRow, 1), QStringLiteral("toon")));
    ProcessEvents();
    EXPECT_EQ(Scans(), scans + 2);
    QStringList all;
    for (const auto & entry : *second->GetPropertyList()->GetMap())
    {
      all << QString::fromStdString(entry.first);
    }
    EXPECT_EQ(Keys(table->GetModel()), all);
    EXPECT_TRUE(all.contains("name") && all.contains("shader.toon.bands"));

    // Back to the fixed shader, from elsewhere: the material keys again.
    static_cast<orva::EnumerationProperty *>(second->GetProperty("shader"))->SetValue("fixed");
    ProcessEvents();
    EXPECT_EQ(Keys(table->GetModel()), SortedMaterialKeys());

    // Without a shader property a node counts as fixed.
    first->SetProperty("shader", nullptr);
    tarvic::testing::SelectInDataManager(window, { first });
    ProcessEvents();
    QStringList withoutShader = SortedMaterialKeys();
    withoutShader.removeAll("shader");
    EXPECT_EQ(Keys(table->GetModel()), withoutShader);
  });
}

TEST_F(MaterialEditorView, AStrayTimerIsReportedAndAClosedViewLeavesNoObserver)
{
  Run([this](sylv::IWorkbench * workbench, sylv::IViewPart * view, QWidget * window) {
    orva::DataNode::Pointer ball = AddSurface("ball", 10.0);
    tarvic::testing::SelectInDataManager(window, { ball });
    ProcessEvents();

    const int scans = Scans();
    QTimerEvent stray(4711);
    QCoreApplication::sendEvent(dynamic_cast<QObject *>(view), &stray);
    const std::vector<lumlog::Message> errors = run.Log().Find("INTERNAL ERROR: ", lumlog::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "INTERNAL ERROR: usedTimer[0] != timerId[4711]");
    EXPECT_EQ(Scans(), scans + 1); // and the table is refreshed all the same

    // The view goes; the shader property it watched stays with the node and changes later.
    QPointer<QObject> viewObject(dynamic_cast<QObject *>(view));
    workbench->GetActiveWorkbenchWindow()->GetActivePage()->HideView(sylv::IViewPart::Pointer(view));
    ProcessEvents();
    EXPECT_FALSE(viewObject);
    static_cast<orva::EnumerationProperty *>(ball->GetProperty("shader"))->SetValue("toon");
    ProcessEvents();
    EXPECT_EQ(Scans(), scans + 1);
  });
}

} // namespace
