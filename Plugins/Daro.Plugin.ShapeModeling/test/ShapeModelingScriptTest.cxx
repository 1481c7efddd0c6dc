// The view and scripts/shape-pipeline.sh run the same pipeline: with the same recording stand-ins,
// both hand every program the same files (the script names the files as the view does), and both
// write the same list files. The one difference by design: the view fits the image it saved as
// <subject>/temp.nii.gz, the script the mask file itself.
#include "ShapeModelingTestSupport.h"

#include <QDir>
#include <QProcess>

#include <algorithm>

#include <gtest/gtest.h>

namespace
{

/** The runs with `folder` written as "<work>". */
QList<QStringList> InWork(QList<QStringList> runs, const QString & folder)
{
  for (QStringList & run : runs)
  {
    run.replaceInStrings(folder, "<work>");
  }
  return runs;
}

/** The lines of a list file in `folder`, sorted, with `folder` written as "<work>". */
QStringList ListInWork(const QString & list, const QString & folder)
{
  QStringList lines = FileLines(folder + list);
  lines.replaceInStrings(folder, "<work>");
  std::sort(lines.begin(), lines.end());
  return lines;
}

} // namespace

TEST(ShapeModelingScript, NamesTheFilesTheViewUses)
{
  RunShapeModelingWorkbench([](const QString & home, sylv::IWorkbench * workbench) {
    RecordedSession m(home, workbench);
    const QString masks = home + "/mask folder";
    QDir().mkpath(masks);
    QList<orva::DataNode::Pointer> images;
    for (const char * name : { "M1", "M2" })
    {
      WriteSmallMask(masks + "/" + name + ".nii.gz");
      images << LoadNode(masks + "/" + name + ".nii.gz");
    }

    // The view: template, a model of each image, their deformity.
    m.view.ClickAndAnswer("m_WorkingDirBtn", m.wd);
    m.view.ClickAndAnswer("m_Template_OpenBtn", masks);
    m.view.Type("m_Template_NVerticesInput", "642");
    m.view.Click("m_Template_ConstructBtn");
    m.view.ClickAndAnswer("m_Ind_SelectTemplateBtn", m.wd + "/Template.stl");
    m.view.Select(images);
    m.view.Click("m_Ind_ModelBtn");
    m.view.Select(NodesNamed("M1_Model") + NodesNamed("M2_Model"));
    m.view.Click("m_MeasurementBtn");
    ASSERT_EQ(m.view.LogLines().filter("Error!"), QStringList());
    const QList<QStringList> viewRuns = InWork(m.programs.Runs(), m.wd);
    ASSERT_EQ(viewRuns.size(), 7);

    // The script, on the same masks with the same stand-ins.
    const QString work = home + "/script work";
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start("bash", { TARVIC_SOURCE_DIR "/scripts/shape-pipeline.sh", masks, work, "--vertices", "642", "--bin",
                           home + "/programs" });
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAll().toStdString();
    QList<QStringList> scriptRuns = InWork(m.programs.Runs().mid(viewRuns.size()), work);

    ASSERT_EQ(scriptRuns.size(), viewRuns.size());
    for (int k = 0; k < viewRuns.size(); ++k)
    {
      QStringList viewRun = viewRuns[k];
      if (viewRun.first() == "ShapeFitter")
      {
        const QString subject = viewRun[3].section('/', -1).section('_', 0, 0);
        EXPECT_EQ(viewRun[1], "<work>/" + subject + "/temp.nii.gz");
        EXPECT_EQ(scriptRuns[k][1], masks + "/" + subject + ".nii.gz");
        viewRun[1] = scriptRuns[k][1];
      }
      EXPECT_EQ(scriptRuns[k], viewRun) << "run " << k;
    }
    EXPECT_EQ(ListInWork("/imagelist.txt", work), ListInWork("/imagelist.txt", m.wd));
    for (const char * list : { "/Alignment/modellist.txt", "/Alignment/alignedmodellist.txt" })
    {
      EXPECT_EQ(ListInWork(list, work), ListInWork(list, m.wd)) << list;
    }
  });
}
