#ifndef FemurViewTesting_h
#define FemurViewTesting_h

// What the femur view's tests share: a workbench with the data manager and the femur view (and
// no render window part), the view's widgets, a recording stand-in for python, and small images.

#include "QorvaAbstractView.h"
#include "orvaDataStorage.h"
#include "orvaImage.h"
#include "sylvIWorkbench.h"
#include "orvaViewTesting.h"
#include "tarvicProgramRunner.h"
#include "tarvicWorkbenchTesting.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace femurtesting
{

using tarvic::testing::AddNode;

/** The platform's plug-ins with the data manager and its perspective, and the femur plug-in. */
QStringList FemurPlugins();

/** A workbench opening in the data manager's perspective. */
using FemurAdvisor = tarvic::testing::DataManagerAdvisor;

/** The femur view opened in a running workbench, with its widgets. */
struct FemurView
{
  explicit FemurView(sylv::IWorkbench * workbench);

  sylv::IWorkbench * workbench = nullptr;
  QorvaAbstractView * view = nullptr;
  QLabel * warning = nullptr;
  QLabel * workingDirLabel = nullptr;
  QPushButton * setDirectory = nullptr;
  QPushButton * segmentation = nullptr;
  QPushButton * post = nullptr;
  QComboBox * ct = nullptr;
  QComboBox * label = nullptr;
  QPlainTextEdit * output = nullptr;

  orva::DataStorage::Pointer Storage() const;
  /** Selects the nodes in the data manager, in this order, as one change of its selection. */
  void Select(const QList<orva::DataNode::Pointer> & nodes) const;
  /** Clicks "Set Directory" and chooses `folder` in the dialog (an empty text cancels it). */
  void ChooseDirectory(const QString & folder) const;
  /** Clicks a button with the mouse. */
  static void Click(QPushButton * button);
  /** The lines of the progress box. */
  QStringList LogLines() const;
  /** The items of a combo box. */
  static QStringList Items(const QComboBox * box);
  /** Chooses the CT and label names in the post-processing boxes. */
  void ChoosePair(const QString & ctName, const QString & labelName) const;
  /** Adds an image node of that name (none for null) and selects it alone. */
  orva::DataNode::Pointer SelectNewImage(const char * name) const;
  /** Empties the progress box, chooses the pair and clicks "Post-processing". */
  void PostProcess(const QString & ctName, const QString & labelName) const;
};

/** A stand-in "python" that records its working folder and arguments, one call per entry, and
 *  exits 0 (or, for the script given to FailOn, writes "<script>: no femur found" to its standard
 *  error and exits 1); before exiting 0 it brings the existing files
 *  given to Writes up to date, as if it had written them. Active while it exists. */
class PythonStub
{
public:
  explicit PythonStub(const QString & folder);
  ~PythonStub();
  PythonStub(const PythonStub &) = delete;
  PythonStub & operator=(const PythonStub &) = delete;

  void FailOn(const QString & script);
  /** The script that, once it has recorded its call, prints "<script> started" and waits until
   *  it is stopped. */
  void WaitOn(const QString & script);
  void Writes(const QStringList & files);
  /** Each call: its working folder, then its arguments. */
  QList<QStringList> Calls() const;

private:
  void Write() const;

  QString m_Folder;
  QString m_Failing;
  QString m_Waiting;
  QStringList m_Writes;
};

/** The folder `name` below a temporary folder, made when missing. */
QString MadeFolder(const tarvic::testing::TemporaryFolder & folder, const std::string & name);

/** A test of the femur view: a temporary folder with the working directory "work dir" and a
 *  recording python; Run runs a workbench with the view. */
class FemurViewTest : public ::testing::Test
{
protected:
  FemurViewTest();
  ~FemurViewTest() override;

  /** Runs `body` with the femur view in a workbench of its own. */
  void Run(const std::function<void(FemurView &)> & body);
  /** The platform's log of the last run. */
  const lumlog::Recorder & Log() const { return m_Run->Log(); }

  tarvic::testing::TemporaryFolder folder{ "femur" };
  const QString work;
  PythonStub python;

private:
  std::unique_ptr<tarvic::testing::FrameworkRun> m_Run;
};

/** The folder the view runs the scripts in (FemurScripts beside the test program). */
QString ScriptsFolder();

/** A 3-D image of unsigned char of `size`^3 voxels of 1 mm, with the value 1 inside the box of
 *  voxels [low, high] on every axis and 0 elsewhere. */
orva::Image::Pointer BoxImage(unsigned size, unsigned low, unsigned high);

/** The names of the storage's nodes, in storage order. */
QStringList NodeNames(const orva::DataStorage * storage);

/** The first lines of a text file. */
QStringList FirstLines(const QString & path, int count);

} // namespace femurtesting

#endif
