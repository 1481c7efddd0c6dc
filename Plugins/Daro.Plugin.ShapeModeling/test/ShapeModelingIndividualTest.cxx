// Individual modelling with a recording ShapeFitter: its argument vector per image for a working
// directory with blanks, the form's parameters, refused node names and a fit that writes nothing.
#include "ShapeModelingTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace
{

/** What the view gives ShapeFitter for an image, with the parameters as option texts in order. */
QStringList ShapeFitterRun(const RecordedSession & m, const QString & name, const QStringList & values)
{
  // Each image has a folder of its own under the working directory, named after its node. This is
  // why a node name must be usable as a folder name.
  const QString folder = m.wd + "/" + name;
  QStringList run{"ShapeFitter", folder + "/temp.nii.gz", m.templatePath, folder + "/" + name + "_Model.stl", folder + "/" + name,
                  folder + "/log.txt"};
  const QStringList options{"--minAlpha", "--maxAlpha", "--thresholdAlpha", "--edge", "--density",
                            "--minRing", "--maxRing", "--range", "--iter", "--init"};
  for (int i = 0; i < options.size(); ++i)
  {
    // value() gives an empty string past the end, so a list of values that is too short shows up
    // as a mismatch in the comparison and not as a crash.
    run << options[i] << values.value(i);
  }
  return run;
}

} // namespace

// One session clicks the modelling button four times: without a template, without a selection,
// with a mixed selection, and with edited parameters while one fit writes nothing. The log and the
// recorded runs keep growing across the clicks, so later checks skip or index past what earlier
// clicks left.
TEST(ShapeModelingIndividual, ShapeFitterRunsForEachSelectedImageWithTheFormsParameters)
{
  RunShapeModelingWorkbench([](const QString & home, sylv::IWorkbench * workbench) {
    RecordedSession m(home, workbench);
    const QString mask = home + "/S01.nii.gz";
    WriteSmallMask(mask);
    // Loaded without a name of its own; the log lines and folders below expect the node to be
    // called S01 after the file.
    orva::DataNode::Pointer s01 = LoadNode(mask);
    // This node and the next two must not be modelled: a surface is not an image, "a/b" would
    // reach into a subfolder, and ".." would name the parent of the working directory.
    orva::DataNode::Pointer sphere = LoadNode(m.programs.Surface(), "Sphere");
    orva::DataNode::Pointer slash = LoadNode(mask, "a/b");
    orva::DataNode::Pointer dots = LoadNode(mask, "..");
    orva::DataNode::Pointer s02 = LoadNode(mask, "S02");

    m.view.Select({s01});
    m.view.Click("m_Ind_ModelBtn"); // no template yet
    m.ChooseWorkingDirectoryAndTemplate();
    EXPECT_EQ(m.view.LastDialog(), (QStringList{"Open Template Model", "3D Model Files (*.stl *.obj *.vtk)", "files", "links resolved"}));
    m.view.Select({});
    m.view.Click("m_Ind_ModelBtn"); // nothing selected
    // Both refused clicks end before the progress bar moves, and each leaves exactly one error
    // line.
    EXPECT_EQ(m.view.Progress(), 0);
    EXPECT_EQ(m.view.LogLines(), (QStringList{"Error! Please select the template model first", "Working Directory: " + m.wd,
                                            "Template model: " + m.templatePath, "Error! Please load target images first"}));

    m.view.Select({s01, sphere, slash, dots, s02});
    m.view.Click("m_Ind_ModelBtn");
    // The order is that of the options in ShapeFitterRun, so this reads as --minAlpha 1,
    // --maxAlpha 5 and so on to --init 2.
    const QStringList defaults{"1", "5", "0.01", "0.1", "1", "1", "3", "10", "1000", "2"};
    const QStringList first = ShapeFitterRun(m, "S01", defaults);
    const QStringList second = ShapeFitterRun(m, "S02", defaults);
    // Comparing the whole list also proves that the three unsuitable nodes started no program.
    EXPECT_EQ(m.programs.Runs(), (QList<QStringList>{first, second}));
    // Skips the four lines checked above. The sphere is passed over without a line, and the
    // selection is sorted out in full before the first fit starts.
    EXPECT_EQ(m.view.LogLines().mid(4), (QStringList{"Target Image: S01",
                                                   "Error! Image skipped: the name \"a/b\" holds the separator \"/\"",
                                                   "Error! Image skipped: the name \"..\" names a folder itself",
                                                   "Target Image: S02",
                                                   "Start Modeling for Target Image: S01",
                                                   first.join(' '),
                                                   "Start Modeling for Target Image: S02",
                                                   second.join(' ')}));
    EXPECT_EQ(m.view.Progress(), 100);
    EXPECT_EQ(NodesNamed("S01_Model").size(), 1);
    EXPECT_EQ(NodesNamed("S02_Model").size(), 1);
    // The temporary image handed to ShapeFitter is removed after the fit, while the folder and the
    // surface stay.
    EXPECT_FALSE(QFile::exists(m.wd + "/S01/temp.nii.gz"));
    EXPECT_FALSE(QFile::exists(m.wd + "/S02/temp.nii.gz"));
    // No folder was made for the refused names.
    EXPECT_EQ(QDir(m.wd).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{"S01", "S02"}));

    // Edited parameters are read again; a text that is not a number becomes 0. ShapeFitter ending
    // well without writing the surface is reported (the surface an earlier run left does not count)
    // and the next image is still modelled.
    m.view.Type("m_Ind_MinAlpahInput", "0.5");
    m.view.Type("m_Ind_EdgeInput", "x");
    // Expected as 0.25 below, which shows that the text is turned into a number and written anew,
    // not passed through.
    m.view.Type("m_Ind_SearchInput", "2.5e-1");
    m.view.Type("m_Ind_IterationInput", "20");
    m.view.Type("m_Ind_MinNeighborInput", "2");
    m.view.Widget<QComboBox>("m_Ind_InitializationCbx")->setCurrentIndex(0);
    // The surface from the first round still exists. Making it old lets the run tell it from a
    // fresh one, so its mere presence must not count as success.
    MakeOld(m.wd + "/S01/S01_Model.stl");
    qputenv("SHAPEMODELING_STUB_SILENT", "/S01/");
    m.view.Select({s01, s02});
    m.view.Click("m_Ind_ModelBtn");
    qunsetenv("SHAPEMODELING_STUB_SILENT");
    const QStringList edited{"0.5", "5", "0.01", "0", "1", "2", "3", "0.25", "20", "0"};
    const QList<QStringList> runs = m.programs.Runs();
    // Two runs from the first round and two from this one; the assertion guards the indexing that
    // follows.
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs[2], ShapeFitterRun(m, "S01", edited));
    EXPECT_EQ(runs[3], ShapeFitterRun(m, "S02", edited));
    EXPECT_TRUE(m.view.LogLines().contains("Error! ShapeFitter did not write " + m.wd +
                                         "/S01/S01_Model.stl; skipped: loading the surface of S01"));
    // S01 keeps the node of the first round because nothing new was loaded. S02 now has two, since
    // a further fit adds a node and does not replace the earlier one.
    EXPECT_EQ(NodesNamed("S01_Model").size(), 1);
    EXPECT_EQ(NodesNamed("S02_Model").size(), 2);
    EXPECT_FALSE(QFile::exists(m.wd + "/S01/temp.nii.gz"));
    // One failed image marks the whole action as failed, even though S02 was modelled after it.
    EXPECT_EQ(m.view.ProgressText(), "55% (failed)");
  });
}
