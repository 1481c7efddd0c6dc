/*
 * Drives the femur view from tests as a user would, with mouse clicks and combo boxes, while a
 * generated shell script stands in for python. FemurViewTest::Run starts the plug-in framework and
 * a workbench, opens the view and passes it to the test body, which reads results back from the
 * widgets. The stub and its script communicate through files in one folder: Write puts the
 * behaviour into the script, the script appends to calls.txt, and Calls parses that log. The
 * fixture's constructor sets up the stub, so the folder override is in place before a view opens.
 */
#include "FemurViewTesting.h"

#include "orvaDialogRecorder.h"
#include "orvaImageCast.h"
#include "orvaOutsideProgram.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvShell.h"
#include "orvaFileDialogTesting.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextStream>

#include <itkImage.h>
#include <itkImageRegionIteratorWithIndex.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace femurtesting
{

QStringList FemurPlugins()
{
  return tarvic::testing::ViewPlugins({ "Daro.Plugin.Femur" });
}

namespace
{

QMainWindow * MainWindowOf(sylv::IWorkbench * workbench)
{
  return qobject_cast<QMainWindow *>(workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl());
}

// A missing widget, or one of another type, is reported by name but does not end the test, so the
// caller still receives null.
template <typename T>
T * Child(sylv::IWorkbench * workbench, const char * name)
{
  T * child = MainWindowOf(workbench)->findChild<T *>(name);
  EXPECT_TRUE(child) << name;
  return child;
}

} // namespace

FemurView::FemurView(sylv::IWorkbench * bench)
  : workbench(bench)
{
  // Showing the view comes first because the lookups below search the main window for the view's
  // widgets by object name.
  sylv::IWorkbenchPage::Pointer page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
  view = dynamic_cast<QorvaAbstractView *>(page->ShowView("org.orva.views.darofemurplugin").GetPointer());
  EXPECT_TRUE(view);
  warning = Child<QLabel>(workbench, "labelWarning");
  workingDirLabel = Child<QLabel>(workbench, "m_WorkingDirLabel");
  setDirectory = Child<QPushButton>(workbench, "m_SetDirectoryBtn");
  segmentation = Child<QPushButton>(workbench, "m_SegmentationBtn");
  post = Child<QPushButton>(workbench, "m_PostBtn");
  ct = Child<QComboBox>(workbench, "m_PostCTCbx");
  label = Child<QComboBox>(workbench, "m_PostLabelCbx");
  output = Child<QPlainTextEdit>(workbench, "m_OutputText");
}

orva::DataStorage::Pointer FemurView::Storage() const
{
  return view->GetDataStorage();
}

void FemurView::Select(const QList<orva::DataNode::Pointer> & nodes) const
{
  tarvic::testing::SelectInDataManager(MainWindowOf(workbench), nodes);
}

void FemurView::ChooseDirectory(const QString & folder) const
{
  // The answer is registered before the click because the title is checked straight after it, so
  // the dialog must open and close within the click.
  tarvic::testing::DialogRecorder dialogs;
  dialogs.Answer(tarvic::testing::FileDialogAnswer(folder, [](QFileDialog & dialog) {
    EXPECT_EQ(QDir(dialog.directory()).absolutePath(), QDir("/home").absolutePath());
    EXPECT_TRUE(dialog.testOption(QFileDialog::ShowDirsOnly));
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontResolveSymlinks));
  }));
  Click(setDirectory);
  EXPECT_EQ(dialogs.Titles(), QStringList{ "Open Directory" });
}

void FemurView::Click(QPushButton * button)
{
  QTest::mouseClick(button, Qt::LeftButton);
}

QStringList FemurView::LogLines() const
{
  const QString text = output->toPlainText();
  // Splitting an empty text would give one empty line, so an empty box is handled apart to report
  // no lines.
  return text.isEmpty() ? QStringList() : text.split('\n');
}

QStringList FemurView::Items(const QComboBox * box)
{
  QStringList items;
  for (int i = 0; i < box->count(); ++i)
  {
    items << box->itemText(i);
  }
  return items;
}

void FemurView::ChoosePair(const QString & ctName, const QString & labelName) const
{
  // A name that is not in the box gives index -1, which clears the choice, so the text comparison
  // below then fails.
  ct->setCurrentIndex(ct->findText(ctName));
  label->setCurrentIndex(label->findText(labelName));
  EXPECT_EQ(ct->currentText(), ctName);
  EXPECT_EQ(label->currentText(), labelName);
}

orva::DataNode::Pointer FemurView::SelectNewImage(const char * name) const
{
  const orva::DataNode::Pointer node = AddNode(name, BoxImage(8, 2, 5), nullptr, Storage());
  Select({ node });
  return node;
}

void FemurView::PostProcess(const QString & ctName, const QString & labelName) const
{
  // Clearing first means that LogLines afterwards shows this run alone.
  output->clear();
  ChoosePair(ctName, labelName);
  Click(post);
}

PythonStub::PythonStub(const QString & folder)
  : m_Folder(folder)
{
  // The folder must exist before the pipe and the script are made in it. Nothing here writes to
  // the pipe "never", so a script that reads it blocks until it is stopped.
  QDir().mkpath(m_Folder);
  ::mkfifo(QFile::encodeName(m_Folder + "/never").constData(), 0600);
  Write();
  orva::OverrideOutsideProgramFolders({ m_Folder });
}

PythonStub::~PythonStub()
{
  orva::OverrideOutsideProgramFolders({});
}

void PythonStub::FailOn(const QString & script)
{
  m_Failing = script;
  Write();
}

void PythonStub::WaitOn(const QString & script)
{
  m_Waiting = script;
  Write();
}

void PythonStub::Writes(const QStringList & files)
{
  m_Writes = files;
  Write();
}

// Rebuilds the whole script from the three settings, so a change applies from the next call on.
// Names are placed inside single quotes, which keeps spaces intact but means they must hold no
// single quote themselves.
void PythonStub::Write() const
{
  QString touch;
  for (const QString & file : m_Writes)
  {
    // With -c, touch updates the time of an existing file and does not create a missing one.
    touch += "touch -c '" + file + "'\n";
  }
  QFile file(m_Folder + "/python");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QTextStream out(&file);
  // The call is logged before the fail and wait branches, so failed and stopped calls are recorded
  // too. Failing is tested before waiting, and the touch lines run just before a successful exit.
  out << "#!/bin/sh\n"
      << "{ printf '%s\\n' \"$(pwd -P)\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; printf '%s\\n' '---'; } >> '"
      << m_Folder << "/calls.txt'\n"
      << "if [ \"$1\" = '" << m_Failing << "' ]; then echo \"$1: no femur found\" >&2; exit 1; fi\n"
      << "if [ \"$1\" = '" << m_Waiting << "' ]; then echo \"$1 started\"; read answer < '" << m_Folder << "/never'; fi\n"
      << touch << "exit 0\n";
  // The stream buffers its text, so it is flushed before the file beneath it closes.
  out.flush();
  file.close();
  file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// A call in /w with arguments a.py and x is logged as "/w", "a.py", "x", "---" and becomes one
// list of three entries. Empty arguments are dropped, and lines without a closing "---" are not
// returned.
QList<QStringList> PythonStub::Calls() const
{
  QFile file(m_Folder + "/calls.txt");
  QList<QStringList> calls;
  if (!file.open(QIODevice::ReadOnly))
  {
    return calls;
  }
  QStringList call;
  for (const QString & line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
  {
    if (line == "---")
    {
      calls << call;
      call.clear();
    }
    else
    {
      call << line;
    }
  }
  return calls;
}

QString MadeFolder(const tarvic::testing::TemporaryFolder & folder, const std::string & name)
{
  const QString path = QString::fromStdString((folder / name).string());
  QDir().mkpath(path);
  return path;
}

// Both initializers make folders below the temporary folder, which therefore has to be declared
// before them. The space in "work dir" makes the tests cover paths with spaces.
FemurViewTest::FemurViewTest()
  : work(MadeFolder(folder, "work dir"))
  , python(MadeFolder(folder, "stubs"))
{
}

FemurViewTest::~FemurViewTest() = default;

void FemurViewTest::Run(const std::function<void(FemurView &)> & body)
{
  // Kept as a member so that Log can be read after Run returns; Log needs an earlier Run. The
  // FemurView itself lives no longer than the body.
  m_Run = std::make_unique<tarvic::testing::FrameworkRun>(FemurPlugins());
  FemurAdvisor advisor;
  tarvic::testing::RunWorkbench(advisor, [&body](sylv::IWorkbench * workbench) {
    FemurView femur(workbench);
    body(femur);
  });
}

QString ScriptsFolder()
{
  return QCoreApplication::applicationDirPath() + "/FemurScripts";
}

orva::Image::Pointer BoxImage(unsigned size, unsigned low, unsigned high)
{
  using ItkImage = itk::Image<unsigned char, 3>;
  auto image = ItkImage::New();
  image->SetRegions(ItkImage::SizeType{ { size, size, size } });
  image->Allocate(true);
  for (itk::ImageRegionIteratorWithIndex<ItkImage> it(image, image->GetLargestPossibleRegion()); !it.IsAtEnd(); ++it)
  {
    bool inside = true;
    for (unsigned a = 0; a < 3; ++a)
    {
      // Both ends count: size 8 with low 2 and high 5 sets 4 voxels per axis, 64 of 512.
      inside = inside && it.GetIndex()[a] >= low && it.GetIndex()[a] <= high;
    }
    it.Set(inside ? 1 : 0);
  }
  return orva::ImportItkImage(image.GetPointer());
}

QStringList NodeNames(const orva::DataStorage * storage)
{
  QStringList names;
  const orva::DataStorage::SetOfObjects::ConstPointer all = storage->GetAll();
  for (const orva::DataNode::Pointer & node : *all)
  {
    names << QString::fromStdString(node->GetName());
  }
  return names;
}

// An unreadable file gives an empty list, and a short file gives fewer than count lines. A final
// newline adds an empty last entry: "a\n" yields "a" and "".
QStringList FirstLines(const QString & path, int count)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
  {
    return QStringList();
  }
  // Raw bytes: a carriage return would stay visible at the end of its line.
  return QString::fromUtf8(file.readAll()).split('\n').mid(0, count);
}

} // namespace femurtesting
