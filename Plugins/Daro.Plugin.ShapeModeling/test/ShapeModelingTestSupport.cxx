/*
 * Starts a workbench for a test body, drives the view through the object names of its widgets and
 * replaces the outside programs by shell scripts. A RecordedSession built in that body sets the
 * scripts' folder as the one searched, then shows the view. Test and scripts are separate
 * processes that talk through files in that folder: record.txt for the argument lists, a .pid file
 * and the pipe named go, while environment variables choose how a script behaves. LoadNode and
 * NodesNamed use the active data storage, so they need the running workbench.
 */
#include "ShapeModelingTestSupport.h"

#include "orvaDialogRecorder.h"
#include "orvaIOUtil.h"
#include "orvaOutsideProgram.h"
#include "orvaRenderingManager.h"
#include "orvaViewTesting.h"
#include "orvaWorkbenchUtil.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvShell.h"
#include "tarvicMaskFixture.h"
#include "tarvicMeshFixture.h"
#include "orvaFileDialogTesting.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>

#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QStringList ShapeModelingPlugins()
{
  return tarvic::testing::ViewPlugins({"Daro.Plugin.ShapeModeling"});
}

// The window is stored before the checks because Widget searches it. A view that cannot be shown
// is reported without ending the test; the pointer then stays null.
ShapeModelingUnderTest::ShapeModelingUnderTest(sylv::IWorkbench * workbench)
{
  sylv::IWorkbenchWindow::Pointer window = workbench->GetActiveWorkbenchWindow();
  m_Window = window->GetShell()->GetControl();
  m_View = dynamic_cast<QObject *>(window->GetActivePage()->ShowView("org.orva.views.shapemodeling").GetPointer());
  EXPECT_TRUE(m_View) << "the view org.orva.views.shapemodeling could not be shown";
  EXPECT_TRUE(this->Widget<QPlainTextEdit>("m_Output")) << "the view has no log box";
}

// The button's handler runs inside mouseClick, so it has finished when Click returns. A disabled
// button ignores the click.
void ShapeModelingUnderTest::Click(const char * button) const
{
  auto * widget = this->Widget<QAbstractButton>(button);
  ASSERT_TRUE(widget) << button;
  QTest::mouseClick(widget, Qt::LeftButton);
}

void ShapeModelingUnderTest::ClickAndAnswer(const char * button, const QString & path) const
{
  // The answer shares ownership of this list and fills it from the open dialog. Clearing it first
  // keeps the strings of an earlier dialog from passing as those of this one.
  std::shared_ptr<QStringList> seen = m_LastDialog;
  seen->clear();
  tarvic::testing::DialogRecorder dialogs;
  dialogs.Answer(tarvic::testing::FileDialogAnswer(path, [seen](QFileDialog & dialog) {
    *seen << dialog.windowTitle() << dialog.nameFilters().join(";;")
          << (dialog.testOption(QFileDialog::ShowDirsOnly) ? "folders only" : "files")
          << (dialog.testOption(QFileDialog::DontResolveSymlinks) ? "links kept" : "links resolved");
  }));
  this->Click(button);
  EXPECT_EQ(dialogs.Dialogs().size(), 1) << button << " opened no dialog";
}

void ShapeModelingUnderTest::Type(const char * field, const QString & text) const
{
  auto * edit = this->Widget<QLineEdit>(field);
  ASSERT_TRUE(edit) << field;
  edit->setText(text);
}

void ShapeModelingUnderTest::Select(const QList<orva::DataNode::Pointer> & nodes) const
{
  tarvic::testing::SelectInDataManager(m_Window, nodes);
}

QStringList ShapeModelingUnderTest::LogLines() const
{
  auto * log = this->Widget<QPlainTextEdit>("m_Output");
  const QString text = log ? log->toPlainText() : QString();
  return text.isEmpty() ? QStringList() : text.split('\n');
}

int ShapeModelingUnderTest::Progress() const
{
  auto * bar = this->Widget<QProgressBar>("m_ProgressBar");
  return bar ? bar->value() : -1;
}

QString ShapeModelingUnderTest::ProgressText() const
{
  auto * bar = this->Widget<QProgressBar>("m_ProgressBar");
  return bar ? bar->text() : QString();
}

// The file must yield at least one node; the first is taken. The new name is set after loading, so
// one file can be loaded twice as two subjects.
orva::DataNode::Pointer LoadNode(const QString & path, const std::string & name)
{
  orva::DataStorage::SetOfObjects::Pointer nodes =
    orva::IOUtil::Load(QFile::encodeName(path).toStdString(), *orva::WorkbenchUtil::GetActiveDataStorage());
  orva::DataNode::Pointer node = nodes->ElementAt(0);
  if (!name.empty())
  {
    node->SetName(name);
  }
  return node;
}

QList<orva::DataNode::Pointer> NodesNamed(const std::string & name)
{
  QList<orva::DataNode::Pointer> nodes;
  orva::DataStorage::SetOfObjects::ConstPointer all = orva::WorkbenchUtil::GetActiveDataStorage()->GetAll();
  for (const orva::DataNode::Pointer & node : *all)
  {
    if (node->GetName() == name)
    {
      nodes << node;
    }
  }
  return nodes;
}

CountingRenderWindow::CountingRenderWindow()
{
  orva::RenderingManager::GetInstance()->AddRenderWindow(this);
}

CountingRenderWindow::~CountingRenderWindow()
{
  orva::RenderingManager::GetInstance()->RemoveRenderWindow(this);
}

RecordingPrograms::RecordingPrograms(const QString & folder)
  : m_Folder(folder)
{
  QDir().mkpath(folder);
  vtkSmartPointer<vtkPolyData> sphere = tarvic::testing::MakeIcosphere(1, 10.0);
  tarvic::testing::WriteMesh(sphere, (folder + "/fixture.stl").toStdString());
  tarvic::testing::WriteMesh(sphere, (folder + "/fixture.vtk").toStdString());
  // Both plain fixtures are on disk by now, so only deformity.vtk carries these scalars. They
  // repeat every seven points, from -0.3 through 0 to 0.3.
  vtkNew<vtkDoubleArray> deformity;
  deformity->SetName("Deformity");
  for (vtkIdType i = 0; i < sphere->GetNumberOfPoints(); ++i)
  {
    deformity->InsertNextValue(0.1 * static_cast<double>(i % 7) - 0.3);
  }
  sphere->GetPointData()->SetScalars(deformity);
  tarvic::testing::WriteMesh(sphere, (folder + "/deformity.vtk").toStdString());

  // Opens a single quote that each action closes after the file name, so a folder with blanks
  // stays one shell word.
  const QString fixture = "'" + folder + "/";
  this->WriteProgram("MaskAverager", "cp " + fixture + "fixture.vtk' \"${2}SmoothAverageSurface.vtk\"");
  this->WriteProgram("ACVD", "cp \"$1\" \"$5/$7\"");
  this->WriteProgram("Polvane", "cp " + fixture + "fixture.stl' \"$2\"");
  this->WriteProgram("ShapeFitter", "test -f \"$1\" || exit 5\ncp " + fixture + "fixture.stl' \"${4}_Model.stl\"");
  // Each list line is path,rest. The file name is cut at its first dot, so M1_Model.stl becomes
  // Aligned_M1_Model.stl in the third argument's folder. The loop passes over a last line that has
  // no line end.
  this->WriteProgram("MeshScaler", "while IFS=, read -r p s; do b=$(basename \"$p\"); cp \"$p\" \"$3/Aligned_${b%%.*}.stl\"; done < \"$1\"");
  // WarpMapper measures the models whose aligned surface exists and fails when one has none.
  this->WriteProgram("WarpMapper", "status=0\n"
                                   "while IFS=, read -r p id; do\n"
                                   "  if [ -f \"$p\" ]; then b=$(basename \"$p\" .stl); cp " + fixture +
                                     "deformity.vtk' \"$(dirname \"$p\")/Ori_Deformity_${b#Aligned_}.vtk\"; else status=1; fi\n"
                                   "done < \"$1\"\n"
                                   "[ $status = 0 ] && : > \"$3\"\n"
                                   "exit $status");
  ::mkfifo(QFile::encodeName(folder + "/go").constData(), 0600);
  orva::OverrideOutsideProgramFolders({folder});
}

RecordingPrograms::~RecordingPrograms()
{
  orva::OverrideOutsideProgramFolders({});
}

void RecordingPrograms::Release() const
{
  const int fd = ::open(QFile::encodeName(m_Folder + "/go").constData(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0) << "no program waits";
  ASSERT_EQ(::write(fd, "go\n", 3), 3);
  ::close(fd);
}

int RecordingPrograms::Pid(const QString & name) const
{
  const QStringList lines = FileLines(m_Folder + "/" + name + ".pid");
  return lines.isEmpty() ? 0 : lines.first().toInt();
}

void RecordingPrograms::WriteProgram(const QString & name, const QString & action) const
{
  QFile file(m_Folder + "/" + name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The order counts: a run is recorded before the script can fail, stay silent or wait, so such
  // runs appear in Runs too. The blanks around the FAIL value make whole names match and let it
  // hold several, such as "ACVD Polvane"; SILENT matches any part of the arguments, WAIT one exact
  // name. The action comes last, so its status is the program's.
  const QString script = "#!/bin/sh\n"
                         "{ printf '== %s\\n' " + name + "; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> '" +
                         m_Folder + "/record.txt'\n"
                         "case \" $SHAPEMODELING_STUB_FAIL \" in *\" " + name + " \"*) echo '" + name + ": told to fail' >&2; exit 2;; esac\n"
                         "if [ -n \"$SHAPEMODELING_STUB_SILENT\" ]; then case \"$*\" in *\"$SHAPEMODELING_STUB_SILENT\"*) exit 0;; esac; fi\n"
                         "if [ \"$SHAPEMODELING_STUB_WAIT\" = " + name + " ]; then echo $$ > '" + m_Folder + "/" + name + ".pid'; "
                         "echo '" + name + " started'; read answer < '" + m_Folder + "/go'; fi\n" +
                         action + "\n";
  file.write(script.toUtf8());
  file.close();
  file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// The lines "== Polvane", "a.vtk" and "a.stl" give one run of three strings. An argument with a
// line break would be split. The record only grows, so callers count on from earlier runs.
QList<QStringList> RecordingPrograms::Runs() const
{
  QList<QStringList> runs;
  for (const QString & line : FileLines(m_Folder + "/record.txt"))
  {
    if (line.startsWith("== "))
    {
      runs << QStringList{line.mid(3)};
    }
    else if (!runs.isEmpty())
    {
      runs.last() << line;
    }
  }
  return runs;
}

QStringList FileLines(const QString & path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
  {
    return {};
  }
  QString text = QString::fromUtf8(file.readAll());
  if (text.endsWith('\n'))
  {
    text.chop(1);
  }
  return text.isEmpty() ? QStringList() : text.split('\n');
}

void WriteSmallMask(const QString & path)
{
  tarvic::testing::MaskSpec spec;
  spec.shape = tarvic::testing::MaskShape::Sphere;
  spec.size = {16, 16, 16};
  spec.radii = {5, 5, 5};
  tarvic::testing::WriteMask(spec, QFile::encodeName(path).toStdString());
}

// The file has to be open for its time to be set, and ReadWrite keeps its content.
void MakeOld(const QString & path)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

void RunShapeModelingWorkbench(const std::function<void(const QString & home, sylv::IWorkbench * workbench)> & body, int timeoutMs)
{
  // Declared first, so the framework is taken down last, after the workbench has ended.
  tarvic::testing::FrameworkRun run(ShapeModelingPlugins());
  tarvic::testing::DataManagerAdvisor advisor;
  tarvic::testing::RunWorkbench(advisor, [&run, &body](sylv::IWorkbench * workbench) { body(run.Home(), workbench); },
                                timeoutMs);
}

RecordedSession::RecordedSession(const QString & home, sylv::IWorkbench * workbench)
  : programs(home + "/programs")
  , wd(home + "/work dir")
  , templatePath(home + "/my templates/Template.stl")
  , view(workbench)
{
  QDir().mkpath(wd);
  QDir().mkpath(home + "/my templates");
  QFile::copy(programs.Surface(), templatePath);
}

void RecordedSession::ChooseWorkingDirectoryAndTemplate() const
{
  view.ClickAndAnswer("m_WorkingDirBtn", wd);
  view.ClickAndAnswer("m_Ind_SelectTemplateBtn", templatePath);
}

PaintCounter::PaintCounter(QWidget * widget)
{
  widget->installEventFilter(this);
}

// The filter sees the event before the widget paints, so the reaction is queued to run afterwards.
// Clearing it makes it run once, and returning false lets the widget paint.
bool PaintCounter::eventFilter(QObject *, QEvent * event)
{
  if (event->type() == QEvent::Paint)
  {
    ++paints;
    if (m_React)
    {
      QMetaObject::invokeMethod(this, m_React, Qt::QueuedConnection);
      m_React = nullptr;
    }
  }
  return false;
}
