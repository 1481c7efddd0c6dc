// Deformity measurement with recording MeshScaler and WarpMapper: the two model lists, their
// argument vectors, the coloured deformity surfaces, the hidden models, refused and doubled names,
// and failing programs.
#include "ShapeModelingTestSupport.h"

#include "orvaLookupTableProperty.h"

#include <QDir>
#include <QFile>

#include <vtkLookupTable.h>

#include <gtest/gtest.h>

namespace
{

// Reads a bool property of a node. A property that is not there fails the test by itself;
// otherwise the false returned for it would let an EXPECT_FALSE pass unnoticed.
bool Flag(const orva::DataNode::Pointer & node, const char * key)
{
  bool value = false;
  EXPECT_TRUE(node->GetBoolProperty(key, value)) << key;
  return value;
}

/** What the view gives MeshScaler and WarpMapper for a session's alignment folder. */
QStringList MeshScalerRun(const RecordedSession & session)
{
  // The folder ends with a slash and the file names add another, so the paths hold
  // "Alignment//modellist.txt". Arguments are compared as text, so the doubled slash has to match
  // what the view passes.
  const QString a = session.wd + "/Alignment/";
  return {"MeshScaler", a + "/modellist.txt", session.templatePath, a, a + "/avgModel.stl", "--log", a + "/log.txt"};
}

QStringList WarpMapperRun(const RecordedSession & session)
{
  // WarpMapper takes both lists, the aligned models first and the models as written for MeshScaler
  // last, and logs to a file apart from MeshScaler's.
  const QString a = session.wd + "/Alignment/";
  return {"WarpMapper", a + "/alignedmodellist.txt", session.templatePath, a + "/deformity.txt", a + "/modellist.txt",
          "--log", a + "/log_loc.txt"};
}

} // namespace

// Follows one measurement that succeeds for two models out of a mixed selection. The refused
// clicks come first, then the lists, the argument vectors and the log are compared in full, and
// last the nodes are checked for what the user sees: coloured deformities shown, measured models
// hidden, refused models left as they were.
TEST(ShapeModelingMeasurement, ModelListsMeshScalerWarpMapperAndTheColouredDeformities)
{
  RunShapeModelingWorkbench([](const QString & home, sylv::IWorkbench * workbench) {
    RecordedSession m(home, workbench);
    WriteSmallMask(home + "/S03.nii.gz");
    orva::DataNode::Pointer s01 = LoadNode(m.programs.Surface(), "S01_Model");
    orva::DataNode::Pointer image = LoadNode(home + "/S03.nii.gz");
    orva::DataNode::Pointer s02 = LoadNode(m.programs.Surface(), "S02_Model");
    orva::DataNode::Pointer comma = LoadNode(m.programs.Surface(), "x,y");
    // Has the same name as s01 and would be written to the same file, S01_Model.stl, so one of the
    // two has to be refused.
    orva::DataNode::Pointer twin = LoadNode(m.programs.Surface(), "S01_Model");
    // Must exist before the measurement is clicked, as it counts the view's initializations that
    // happen meanwhile.
    CountingRenderWindow window;

    m.view.Click("m_MeasurementBtn");
    m.ChooseWorkingDirectoryAndTemplate();
    m.view.Select({});
    m.view.Click("m_MeasurementBtn");
    EXPECT_EQ(m.view.LogLines(), (QStringList{"Error! Please select the template model first", "Working Directory: " + m.wd,
                                              "Template model: " + m.templatePath, "Error! Please load target models first"}));

    // The order matters: s01 comes before its twin, so s01 is kept and the twin is the one
    // refused. The image is passed over without a log line.
    m.view.Select({s01, image, s02, comma, twin});
    m.view.Click("m_MeasurementBtn");
    const QString a = m.wd + "/Alignment/";
    // The two lists name the same models in the same order. The first pairs the written model with
    // 1.0, the second pairs the aligned surface with the node's name.
    EXPECT_EQ(FileLines(a + "/modellist.txt"), (QStringList{a + "/S01_Model.stl,1.0", a + "/S02_Model.stl,1.0"}));
    EXPECT_EQ(FileLines(a + "/alignedmodellist.txt"),
              (QStringList{a + "/Aligned_S01_Model.stl,S01_Model", a + "/Aligned_S02_Model.stl,S02_Model"}));
    // The models are nodes in the storage, so they have to be written out before a program can
    // read them.
    EXPECT_TRUE(QFile::exists(a + "/S01_Model.stl") && QFile::exists(a + "/S02_Model.stl"));
    EXPECT_EQ(m.programs.Runs(), (QList<QStringList>{MeshScalerRun(m), WarpMapperRun(m)}));
    // Skips the four lines of the refused clicks. Both refusals are logged before the first model
    // is written.
    EXPECT_EQ(m.view.LogLines().mid(4), (QStringList{"Target Node: S01_Model",
                                                     "Target Node: S02_Model",
                                                     "Error! Model skipped: \"x,y\" holds the list separator \",\"",
                                                     "Error! Model skipped: another selected model is also named \"S01_Model\"",
                                                     "Start Alignment for Target Model: S01_Model",
                                                     "Start Alignment for Target Model: S02_Model",
                                                     MeshScalerRun(m).join(' '),
                                                     WarpMapperRun(m).join(' '),
                                                     "Measurement: finished"}));
    EXPECT_EQ(m.view.Progress(), 100);

    for (const char * name : {"S01_Model", "S02_Model"})
    {
      const QList<orva::DataNode::Pointer> deformities = NodesNamed(std::string("Ori_Deformity_") + name);
      ASSERT_EQ(deformities.size(), 1) << name;
      // Without scalar visibility the surface would be drawn in one colour and the lookup table
      // would have no effect.
      EXPECT_TRUE(Flag(deformities[0], "scalar visibility"));
      EXPECT_TRUE(Flag(deformities[0], "visible"));
      auto * property = dynamic_cast<orva::LookupTableProperty *>(deformities[0]->GetProperty("LookupTable"));
      ASSERT_TRUE(property && property->GetLookupTable());
      vtkLookupTable * table = property->GetLookupTable()->GetVtkLookupTable();
      // Hue runs from 0.667, blue, for the lowest values down to 0, red, for the highest.
      EXPECT_DOUBLE_EQ(table->GetHueRange()[0], 0.667);
      EXPECT_DOUBLE_EQ(table->GetHueRange()[1], 0.0);
      EXPECT_EQ(table->GetNumberOfTableValues(), 256);
    }
    // The selected models are hidden; the refused ones are not.
    EXPECT_FALSE(Flag(s01, "visible"));
    EXPECT_FALSE(Flag(s02, "visible"));
    // Shares its name with a hidden model, so this also shows that models are hidden by node and
    // not by name.
    EXPECT_TRUE(Flag(twin, "visible"));
    EXPECT_TRUE(Flag(comma, "visible"));
    // At least one initialization is required; the exact number is left open.
    EXPECT_GE(window.initializations, 1);
  });
}

// Three clicks on the same two models move the failure along the chain: MeshScaler fails, then
// WarpMapper fails, then both are allowed to run and one model's name gets in the way. After each
// click the log's last lines, the nodes and the progress text show how much was still done.
TEST(ShapeModelingMeasurement, AFailingProgramIsReportedAndWhatNeedsItsOutputIsSkipped)
{
  RunShapeModelingWorkbench([](const QString & home, sylv::IWorkbench * workbench) {
    RecordedSession m(home, workbench);
    orva::DataNode::Pointer s01 = LoadNode(m.programs.Surface(), "S01_Model");
    orva::DataNode::Pointer s02 = LoadNode(m.programs.Surface(), "S.02");
    m.ChooseWorkingDirectoryAndTemplate();
    m.view.Select({s01, s02});
    const QString a = m.wd + "/Alignment/";

    // The recording program of this name ends with status 2 until the variable is changed or
    // unset.
    qputenv("SHAPEMODELING_STUB_FAIL", "MeshScaler");
    m.view.Click("m_MeasurementBtn");
    // The program's line stands there twice: once as it arrived during the run and once quoted
    // under the status line.
    EXPECT_EQ(m.view.LogLines().mid(m.view.LogLines().size() - 4),
              (QStringList{MeshScalerRun(m).join(' '), "  MeshScaler: told to fail",
                           "Error! MeshScaler ended with status 2; skipped: WarpMapper and the deformity surfaces",
                           "  MeshScaler: told to fail"}));
    // MeshScaler alone was started; WarpMapper needs the aligned surfaces it would have written.
    EXPECT_EQ(m.programs.Runs().size(), 1);
    EXPECT_EQ(m.view.ProgressText(), "10% (failed)");

    // WarpMapper fails; surfaces an earlier run left are not shown.
    QFile::copy(m.programs.Surface(), a + "/Ori_Deformity_S01_Model.vtk");
    // QFile::copy makes no folders; the Alignment folder is there from the first click. The old
    // time stamp makes the copy count as left by an earlier run.
    MakeOld(a + "/Ori_Deformity_S01_Model.vtk");
    qputenv("SHAPEMODELING_STUB_FAIL", "WarpMapper");
    m.view.Click("m_MeasurementBtn");
    qunsetenv("SHAPEMODELING_STUB_FAIL");
    // Unlike after MeshScaler, the status line names nothing as skipped. The surfaces are then
    // looked at one by one, so each model gets its own line.
    EXPECT_EQ(m.view.LogLines().mid(m.view.LogLines().size() - 4),
              (QStringList{"Error! WarpMapper ended with status 2", "  WarpMapper: told to fail",
                           "Error! WarpMapper did not write " + a + "/Ori_Deformity_S01_Model.vtk; skipped: showing the deformity of S01_Model",
                           "Error! WarpMapper did not write " + a + "/Ori_Deformity_S.02.vtk; skipped: showing the deformity of S.02"}));
    EXPECT_TRUE(NodesNamed("Ori_Deformity_S01_Model").isEmpty());
    // The model stays visible because there is no deformity surface to take its place.
    EXPECT_TRUE(Flag(s01, "visible"));
    EXPECT_EQ(m.view.ProgressText(), "50% (failed)");

    // A name with a dot: MeshScaler names its aligned surface after the part before the dot, so
    // WarpMapper cannot measure that model; the other one is still shown.
    m.view.Click("m_MeasurementBtn");
    const QStringList log = m.view.LogLines();
    // The last two lines concern S.02 alone; S01_Model brings no error in this round.
    EXPECT_EQ(log.mid(log.size() - 2),
              (QStringList{"Error! WarpMapper ended with status 1",
                           "Error! WarpMapper did not write " + a + "/Ori_Deformity_S.02.vtk; skipped: showing the deformity of S.02"}));
    // The log holds all three clicks, so this proves that none of them was called finished.
    EXPECT_FALSE(log.contains("Measurement: finished"));
    // Showing the deformity and hiding the model go together for each model, even when the action
    // as a whole has failed.
    EXPECT_EQ(NodesNamed("Ori_Deformity_S01_Model").size(), 1);
    EXPECT_FALSE(Flag(s01, "visible"));
    EXPECT_TRUE(Flag(s02, "visible"));
    EXPECT_EQ(m.view.ProgressText(), "50% (failed)");
  });
}
