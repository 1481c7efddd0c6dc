// Template construction with recording stand-ins: the image list, the argument vectors of
// MaskAverager, ACVD and Polvane, the log box, and what a missing working directory or a failing
// program leaves out.
#include "ShapeModelingTestSupport.h"

#include "orvaOutsideProgram.h"
#include "orvaSurface.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

namespace
{

// Takes a copy, so the caller's list keeps its order. Capitals sort before small letters, which
// puts S02.nii before a.b.nii in the expected lists.
QStringList Sorted(QStringList list)
{
  std::sort(list.begin(), list.end());
  return list;
}

void Touch(const QString & path)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(ShapeModelingTemplate, ImageListThenMaskAveragerAcvdAndPolvaneWithTheirArgumentLists)
{
  RunShapeModelingWorkbench([](const QString & home, sylv::IWorkbench * workbench) {
    RecordedSession m(home, workbench);
    const QString masks = home + "/mask folder";
    // The folder is named like an image; it must show up neither in the log nor in the image list.
    QDir().mkpath(masks + "/folder.nii");
    for (const char * name : {"S01.nii.gz", "S02.nii", "a.b.nii", "notes.txt", "c,d.nii"})
    {
      Touch(masks + "/" + name);
    }

    m.view.ClickAndAnswer("m_WorkingDirBtn", m.wd);
    m.view.ClickAndAnswer("m_Template_OpenBtn", masks);
    EXPECT_EQ(m.view.LastDialog(), (QStringList{"Open Directory", "All Files (*)", "folders only", "links kept"}));
    QStringList log = m.view.LogLines();
    ASSERT_EQ(log.size(), 7) << log.join('\n').toStdString();
    EXPECT_EQ(log.mid(0, 2), (QStringList{"Working Directory: " + m.wd, "Image directory for template: " + masks}));
    EXPECT_EQ(Sorted(log.mid(2, 4)), (QStringList{"S01.nii.gz", "S02.nii", "a.b.nii", "c,d.nii"}));
    EXPECT_EQ(log[6], "Error! Mask skipped: \"c,d.nii\" holds the list separator \",\"");
    // The list is on disk before Construct is clicked. Each line is name,path with the name cut at
    // the first dot (a.b.nii gives a), so a comma in a file name would shift the fields.
    EXPECT_EQ(Sorted(FileLines(m.wd + "/imagelist.txt")),
              (QStringList{"S01," + masks + "/S01.nii.gz", "S02," + masks + "/S02.nii", "a," + masks + "/a.b.nii"}));

    m.view.Type("m_Template_NVerticesInput", "642");
    m.view.Click("m_Template_ConstructBtn");
    const QList<QStringList> expected{{"MaskAverager", m.wd + "/imagelist.txt", m.wd + "/", m.wd + "/log.txt"},
                                      {"ACVD", m.wd + "/SmoothAverageSurface.vtk", "642", "0", "-o", m.wd, "-of", "Template.vtk"},
                                      {"Polvane", m.wd + "/Template.vtk", m.wd + "/Template.stl"}};
    EXPECT_EQ(m.programs.Runs(), expected);
    // Only MaskAverager's command line is shown.
    EXPECT_EQ(m.view.LogLines().mid(7), QStringList{"MaskAverager " + m.wd + "/imagelist.txt " + m.wd + "/ " + m.wd + "/log.txt"});
    EXPECT_EQ(m.view.Progress(), 100);
    const QList<orva::DataNode::Pointer> templates = NodesNamed("Template");
    ASSERT_EQ(templates.size(), 1);
    EXPECT_TRUE(dynamic_cast<orva::Surface *>(templates[0]->GetData()));

    EXPECT_EQ(m.view.ProgressText(), "100%");

    // A vertex count that is not a number reaches ACVD as 0; a failing ACVD leaves out Polvane and
    // the loading. Its error line shows as it comes and again under the failure; the bar stops.
    m.view.Type("m_Template_NVerticesInput", "many");
    qputenv("SHAPEMODELING_STUB_FAIL", "ACVD");
    m.view.Click("m_Template_ConstructBtn");
    qunsetenv("SHAPEMODELING_STUB_FAIL");
    const QList<QStringList> runs = m.programs.Runs();
    ASSERT_EQ(runs.size(), 5);
    EXPECT_EQ(runs[4], (QStringList{"ACVD", m.wd + "/SmoothAverageSurface.vtk", "0", "0", "-o", m.wd, "-of", "Template.vtk"}));
    log = m.view.LogLines();
    EXPECT_EQ(log.mid(log.size() - 3), (QStringList{"  ACVD: told to fail",
                                                    "Error! ACVD ended with status 2; skipped: Polvane and loading the template",
                                                    "  ACVD: told to fail"}));
    EXPECT_EQ(m.view.Progress(), 80);
    EXPECT_EQ(m.view.ProgressText(), "80% (failed)");
    EXPECT_EQ(NodesNamed("Template").size(), 1);
  });
}

TEST(ShapeModelingTemplate, NothingRunsWithoutAWorkingDirectoryAndAMissingOrSilentProgramIsReported)
{
  RunShapeModelingWorkbench([](const QString & home, sylv::IWorkbench * workbench) {
    RecordedSession m(home, workbench);
    const QString masks = home + "/masks";
    QDir().mkpath(masks);
    Touch(masks + "/S01.nii");

    m.view.ClickAndAnswer("m_WorkingDirBtn", QString());
    m.view.ClickAndAnswer("m_Template_OpenBtn", masks);
    m.view.Click("m_Template_ConstructBtn");
    EXPECT_EQ(m.view.LogLines(), (QStringList{"Working Directory: ", "Image directory for template: " + masks, "S01.nii",
                                            "Error! Please set the working directory first",
                                            "Error! Please set the working directory first"}));
    EXPECT_EQ(m.view.Progress(), 0);
    EXPECT_TRUE(m.programs.Runs().isEmpty());

    // A working directory removed after it was chosen.
    const QString gone = home + "/gone";
    // The folder has to exist while it is chosen and vanish before the click, so that the check
    // made at construction is the one tested.
    QDir().mkpath(gone);
    m.view.ClickAndAnswer("m_WorkingDirBtn", gone);
    QDir(gone).removeRecursively();
    m.view.Click("m_Template_ConstructBtn");
    EXPECT_EQ(m.view.LogLines().last(), "Error! The working directory " + gone + " does not exist");

    // MaskAverager found nowhere.
    m.view.ClickAndAnswer("m_WorkingDirBtn", m.wd);
    orva::OverrideOutsideProgramFolders({masks});
    m.view.Click("m_Template_ConstructBtn");
    EXPECT_EQ(m.view.LogLines().mid(m.view.LogLines().size() - 2),
              (QStringList{"MaskAverager " + m.wd + "/imagelist.txt " + m.wd + "/ " + m.wd + "/log.txt",
                           "Error! MaskAverager was found neither beside the application nor on PATH; skipped: ACVD, Polvane and "
                           "loading the template"}));
    EXPECT_EQ(m.view.ProgressText(), "0% (failed)");

    // MaskAverager ends well but writes nothing; the average an earlier run left does not count.
    orva::OverrideOutsideProgramFolders({home + "/programs"});
    // Without the earlier date this file could pass for the output of the coming run. Its content
    // does not matter, since ACVD must not start.
    QFile::copy(m.programs.Surface(), m.wd + "/SmoothAverageSurface.vtk");
    MakeOld(m.wd + "/SmoothAverageSurface.vtk");
    qputenv("SHAPEMODELING_STUB_SILENT", "imagelist");
    m.view.Click("m_Template_ConstructBtn");
    qunsetenv("SHAPEMODELING_STUB_SILENT");
    EXPECT_EQ(m.view.LogLines().last(), "Error! MaskAverager did not write " + m.wd +
                                        "/SmoothAverageSurface.vtk; skipped: ACVD, Polvane and loading the template");
    // The silent MaskAverager is the first program started in this test; the earlier clicks all
    // ended before a start.
    EXPECT_EQ(m.programs.Runs().size(), 1);
    EXPECT_EQ(m.view.ProgressText(), "0% (failed)");
    EXPECT_TRUE(NodesNamed("Template").isEmpty());
  });
}
