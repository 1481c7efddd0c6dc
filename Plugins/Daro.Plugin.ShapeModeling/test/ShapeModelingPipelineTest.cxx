// The pipeline from the view with the real programs of the build's bin folder (MaskAverager, the
// ACVD and Polvane stand-ins, ShapeFitter, MeshScaler, WarpMapper) on four small generated masks:
// template construction, modelling of each image, deformity measurement. With
// SHAPEMODELING_SCREENSHOT set to a file name, the window is saved there after a measurement.
#include "ShapeModelingTestSupport.h"

#include "orvaLookupTableProperty.h"
#include "orvaOutsideProgram.h"
#include "orvaSurface.h"
#include "orvaViewTesting.h"
#include "tarvicMaskFixture.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"
#include "orvaScreenshotTesting.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <array>
#include <cmath>

#include <vtkDataArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

namespace
{

// Half-axes of the four ellipsoids, one triple per mask. They serve twice: for writing the masks
// and, in the first test, for stretching the template into matching models. They differ, so the
// models deviate from their average.
const std::array<std::array<double, 3>, 4> Radii{{{14, 11, 9}, {15, 11, 8}, {13, 12, 9}, {14, 10, 10}}};

// The folder is found through MaskAverager and then used for the other programs too, which are
// expected to lie beside it.
QString BinFolder()
{
  return QString::fromStdString(tarvic::testing::BuiltProgram("MaskAverager").parent_path().string());
}

// Gives null for a node whose data is not a surface, so callers can test the result before they
// use it.
vtkPolyData * PolyDataOf(const orva::DataNode::Pointer & node)
{
  auto * surface = dynamic_cast<orva::Surface *>(node->GetData());
  return surface ? surface->GetVtkPolyData(0) : nullptr;
}

// Returns the lines and not just a yes or no, so that a failed comparison with an empty list
// prints what went wrong.
QStringList Errors(const QStringList & log)
{
  return log.filter("Error!");
}

/** Four ellipsoid masks M1 to M4 of 48^3 voxels in `folder`; returns their names. */
QStringList WriteMasks(const QString & folder)
{
  QDir().mkpath(folder);
  QStringList names;
  for (std::size_t k = 0; k < Radii.size(); ++k)
  {
    tarvic::testing::MaskSpec spec;
    spec.size = {48, 48, 48};
    spec.radii = Radii[k];
    // Names count from 1: k = 0 gives M1, and its file is M1.nii.gz.
    names << QString("M%1").arg(k + 1);
    tarvic::testing::WriteMask(spec, (folder + "/" + names.last() + ".nii.gz").toStdString());
  }
  return names;
}

/** Builds the template of about 642 vertices from the masks in the view and selects it; returns
 *  its vertex count (0 when there is none). */
vtkIdType ConstructTemplate(const ShapeModelingUnderTest & view, const QString & masks, const QString & wd)
{
  QDir().mkpath(wd);
  // The working directory has to be chosen before the masks, because opening the mask folder at
  // once writes imagelist.txt into it.
  view.ClickAndAnswer("m_WorkingDirBtn", wd);
  view.ClickAndAnswer("m_Template_OpenBtn", masks);
  // One line per mask, so no mask was skipped.
  EXPECT_EQ(FileLines(wd + "/imagelist.txt").size(), 4);
  view.Type("m_Template_NVerticesInput", "642");
  view.Click("m_Template_ConstructBtn");
  EXPECT_EQ(Errors(view.LogLines()), QStringList());
  const QList<orva::DataNode::Pointer> templates = NodesNamed("Template");
  EXPECT_EQ(templates.size(), 1);
  // The ASSERT macros need a function that returns nothing, so this helper returns 0 and leaves it
  // to the caller to end the test.
  if (templates.size() != 1 || !PolyDataOf(templates[0]))
  {
    return 0;
  }
  const vtkIdType points = PolyDataOf(templates[0])->GetNumberOfPoints();
  // The remesher need not hit the number exactly: 578 to 706 vertices are accepted.
  EXPECT_NEAR(static_cast<double>(points), 642.0, 64.0);
  // Construction loads the template as a node, but modelling and measurement take the one selected
  // here.
  view.ClickAndAnswer("m_Ind_SelectTemplateBtn", wd + "/Template.stl");
  return points;
}

/** Measures the models in the view and checks the coloured deformity surfaces and hidden models. */
void MeasureAndCheck(const ShapeModelingUnderTest & view, const QList<orva::DataNode::Pointer> & models, vtkIdType points)
{
  view.Select(models);
  view.Click("m_MeasurementBtn");
  const QStringList log = view.LogLines();
  // Stops here on an error, as the checks of the surfaces would then merely repeat it.
  ASSERT_EQ(Errors(log), QStringList());
  EXPECT_EQ(log.last(), "Measurement: finished");
  EXPECT_EQ(view.Progress(), 100);
  for (const orva::DataNode::Pointer & model : models)
  {
    const std::string name = model->GetName();
    const QList<orva::DataNode::Pointer> deformity = NodesNamed("Ori_Deformity_" + name);
    ASSERT_EQ(deformity.size(), 1) << name;
    vtkPolyData * surface = PolyDataOf(deformity[0]);
    ASSERT_TRUE(surface && surface->GetPointData()->GetScalars()) << name;
    vtkDataArray * values = surface->GetPointData()->GetScalars();
    EXPECT_EQ(values->GetNumberOfTuples(), points) << name;
    const double * range = values->GetRange();
    // The values must be finite and must not be all the same. A field of zeros, as from a
    // measurement that compared a model with itself, has range[0] equal to range[1] and fails.
    EXPECT_TRUE(std::isfinite(range[0]) && std::isfinite(range[1]) && range[0] < range[1]) << name;
    EXPECT_TRUE(dynamic_cast<orva::LookupTableProperty *>(deformity[0]->GetProperty("LookupTable"))) << name;
    bool coloured = false;
    EXPECT_TRUE(deformity[0]->GetBoolProperty("scalar visibility", coloured) && coloured) << name;
    EXPECT_FALSE(model->IsVisible()) << name;
  }
}

} // namespace

// Covers construction and measurement without ShapeFitter: the models it would fit are made here
// by stretching the constructed template. The test can therefore run where ShapeFitter is not
// built.
TEST(ShapeModelingPipeline, TemplateConstructionAndMeasurementWithTheRealPrograms)
{
  RunShapeModelingWorkbench(
    [](const QString & home, sylv::IWorkbench * workbench) {
      orva::OverrideOutsideProgramFolders({BinFolder()});
      const QStringList names = WriteMasks(home + "/mask folder");
      const QString wd = home + "/work dir";
      ShapeModelingUnderTest view(workbench);
      const vtkIdType points = ConstructTemplate(view, home + "/mask folder", wd);
      ASSERT_GT(points, 0);

      // Models in vertex correspondence with the template: the template stretched like each mask.
      vtkSmartPointer<vtkPolyData> templateSurface = tarvic::testing::ReadMesh((wd + "/Template.stl").toStdString());
      QList<orva::DataNode::Pointer> models;
      for (int k = 0; k < names.size(); ++k)
      {
        vtkNew<vtkPolyData> model;
        // A deep copy, because the points are moved below; a shallow one would share them with the
        // template and distort the models made after it.
        model->DeepCopy(templateSurface);
        for (vtkIdType i = 0; i < model->GetNumberOfPoints(); ++i)
        {
          double p[3];
          model->GetPoint(i, p);
          for (int axis = 0; axis < 3; ++axis)
          {
            // Moves the point away from the centre of the 48-voxel grid, 24, in proportion to the
            // mask's half-axis, with 12 as the neutral radius. For M1 on the first axis, 36
            // becomes 24 + 12 * 14 / 12 = 38; with a half-axis of 9, 36 becomes 33.
            p[axis] = 24 + (p[axis] - 24) * Radii[k][axis] / 12.0;
          }
          // Only the position changes. The index and the triangles stay, so vertex i of each model
          // still corresponds to vertex i of the template.
          model->GetPoints()->SetPoint(i, p);
        }
        // The file name gives the node its name, from which the name of the deformity surface is
        // built in turn.
        const QString path = home + "/" + names[k] + "_Model.stl";
        tarvic::testing::WriteMesh(model, path.toStdString());
        models << LoadNode(path);
      }
      MeasureAndCheck(view, models, points);

      const QByteArray screenshot = qgetenv("SHAPEMODELING_SCREENSHOT");
      if (!screenshot.isEmpty())
      {
        // Taken after the measurement, so the picture shows the finished state; a file that cannot
        // be saved fails the test.
        EXPECT_TRUE(view.Window()->grab().save(QString::fromLocal8Bit(screenshot)));
      }
    },
    600000);
}

// Goes through the whole chain as a user would: masks to template, template to one fitted model
// per image, models to deformity surfaces. The output of each stage is the input of the next, so a
// stage that fails ends the test by an assertion.
TEST(ShapeModelingPipeline, TemplateModellingOfEachImageAndMeasurementWithTheRealPrograms)
{
  // Asked before the workbench is started, so a build without ShapeFitter skips the test and does
  // not fail it.
  if (!QFileInfo(BinFolder() + "/ShapeFitter").isExecutable())
  {
    GTEST_SKIP() << "ShapeFitter is not built in " << BinFolder().toStdString();
  }
  RunShapeModelingWorkbench(
    [](const QString & home, sylv::IWorkbench * workbench) {
      orva::OverrideOutsideProgramFolders({BinFolder()});
      const QString masks = home + "/mask folder";
      const QStringList names = WriteMasks(masks);
      ShapeModelingUnderTest view(workbench);
      const vtkIdType points = ConstructTemplate(view, masks, home + "/work dir");
      ASSERT_GT(points, 0);

      QList<orva::DataNode::Pointer> images;
      for (const QString & name : names)
      {
        images << LoadNode(masks + "/" + name + ".nii.gz");
      }
      // Fewer iterations than the form's default of 1000 shorten the four fits; the checks below
      // ask for matching vertex counts, not for a close fit.
      view.Type("m_Ind_IterationInput", "100");
      view.Select(images);
      view.Click("m_Ind_ModelBtn");
      ASSERT_EQ(Errors(view.LogLines()), QStringList());
      QList<orva::DataNode::Pointer> models;
      for (const QString & name : names)
      {
        const QList<orva::DataNode::Pointer> fitted = NodesNamed((name + "_Model").toStdString());
        ASSERT_EQ(fitted.size(), 1) << name.toStdString();
        // Fitting moves the template's vertices but adds and drops none. Measurement relies on
        // this, since it compares the models vertex by vertex.
        EXPECT_EQ(PolyDataOf(fitted[0])->GetNumberOfPoints(), points) << name.toStdString();
        models << fitted[0];
      }
      MeasureAndCheck(view, models, points);
    },
    600000);
}

// Puts one empty mask among four good ones and checks that the user can tell from the log which
// file is to blame. The clicks are made directly, since ConstructTemplate expects four list lines
// and a log without errors.
TEST(ShapeModelingPipeline, AnEmptyMaskIsNamedUnderTheFailureOfTheRealMaskAverager)
{
  RunShapeModelingWorkbench([](const QString & home, sylv::IWorkbench * workbench) {
    orva::OverrideOutsideProgramFolders({BinFolder()});
    const QString masks = home + "/mask folder";
    WriteMasks(masks);
    tarvic::testing::MaskSpec empty;
    empty.size = {48, 48, 48};
    // Half-axes of zero leave the ellipsoid without a voxel, while the file itself is a readable
    // image.
    empty.radii = {0, 0, 0};
    tarvic::testing::WriteMask(empty, (masks + "/M5.nii.gz").toStdString());
    const QString wd = home + "/work dir";
    QDir().mkpath(wd);
    ShapeModelingUnderTest view(workbench);
    view.ClickAndAnswer("m_WorkingDirBtn", wd);
    view.ClickAndAnswer("m_Template_OpenBtn", masks);
    view.Click("m_Template_ConstructBtn");

    // The status line, and under it the program's own error line.
    const QStringList log = view.LogLines();
    const int failed = log.indexOf("Error! MaskAverager ended with status 1; skipped: ACVD, Polvane and loading the template");
    // Without this assertion a missing line, index -1, would turn the mid() below into the whole
    // log.
    ASSERT_GE(failed, 0) << log.join('\n').toStdString();
    // Leaves out the lines that came in during the run, so the search finds just the quoted copy
    // below the status line.
    const QStringList under = log.mid(failed + 1);
    // The two blanks come from the indentation of quoted lines, and "error: " is what OutputText
    // makes of the severity field of the log record.
    EXPECT_TRUE(under.contains("  error: the mask \"" + masks + "/M5.nii.gz\" holds no voxel of the binary value 1"))
      << under.join('\n').toStdString();
    // The bar is first moved, to 80, after MaskAverager has succeeded.
    EXPECT_EQ(view.ProgressText(), "0% (failed)");
    EXPECT_TRUE(NodesNamed("Template").isEmpty());
    tarvic::testing::SaveScreenshot(view.Window(), "ShapeModeling-failed-template");
  });
}
