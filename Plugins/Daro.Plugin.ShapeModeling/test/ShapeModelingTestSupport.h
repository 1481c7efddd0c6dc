#ifndef ShapeModelingTestSupport_h
#define ShapeModelingTestSupport_h

// What the shape-modelling view's tests share: a workbench with the data manager and the view,
// access to the view's form, answers to its file dialogs, and stand-ins for the programs it starts
// that record their argument vectors.

#include "orvaDataNode.h"
#include "orvaDataStorage.h"
#include "orvaIRenderWindow.h"
#include "sylvIWorkbench.h"
#include "tarvicWorkbenchTesting.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include <string>

/** The plug-ins of a workbench with the data manager and the shape-modelling view. */
QStringList ShapeModelingPlugins();

/** The shape-modelling view shown in a running workbench, driven through its form. */
class ShapeModelingUnderTest
{
public:
  explicit ShapeModelingUnderTest(sylv::IWorkbench * workbench);

  QObject * View() const { return m_View; }
  QWidget * Window() const { return m_Window; }
  template <class W>
  W * Widget(const char * name) const
  {
    return m_Window ? m_Window->findChild<W *>(name) : nullptr;
  }
  /** Clicks a button of the form with the mouse. */
  void Click(const char * button) const;
  /** Clicks a button that opens a file dialog and answers the dialog with `path` (empty: cancel);
   *  the dialog's title, name filters and options are kept for LastDialog. */
  void ClickAndAnswer(const char * button, const QString & path) const;
  /** The last file dialog answered: its title, its name filters and whether it showed folders
   *  only and left symbolic links unresolved. */
  QStringList LastDialog() const { return *m_LastDialog; }
  /** Sets the text of a line edit of the form. */
  void Type(const char * field, const QString & text) const;
  /** Selects the nodes in the data manager, in this order (an empty list clears the selection). */
  void Select(const QList<orva::DataNode::Pointer> & nodes) const;
  QStringList LogLines() const;
  int Progress() const;
  /** The text the progress bar shows ("80% (failed)"). */
  QString ProgressText() const;

private:
  QPointer<QObject> m_View;
  QPointer<QWidget> m_Window;
  std::shared_ptr<QStringList> m_LastDialog = std::make_shared<QStringList>();
};

/** Reads a file into the active data storage and returns its node, renamed when `name` is given. */
orva::DataNode::Pointer LoadNode(const QString & path, const std::string & name = std::string());
/** The nodes of the active storage with that name, in storage order. */
QList<orva::DataNode::Pointer> NodesNamed(const std::string & name);

/** A render window that counts what the rendering manager asks of it, registered while it lives. */
class CountingRenderWindow : public orva::IRenderWindow
{
public:
  CountingRenderWindow();
  ~CountingRenderWindow() override;
  std::string GetName() const override { return "3d"; }
  MapperId GetMapperId() const override { return Standard3D; }
  void RequestUpdate() override { ++updates; }
  void ForceImmediateUpdate() override { ++updates; }
  void InitializeView(const orva::BaseGeometry *, bool) override { ++initializations; }

  int updates = 0;
  int initializations = 0;
};

/** Stand-ins for ShapeFitter, MaskAverager, MeshScaler, WarpMapper, ACVD and Polvane in a folder
 *  of their own, searched instead of the normal folders while the object lives. Each appends its
 *  name and its arguments to a record, then writes the files the view expects from it (copies of
 *  small fixture surfaces): ShapeFitter only when its mask exists (status 5 otherwise), WarpMapper
 *  for each model whose aligned surface exists (status 1 when one has none, and then no result
 *  file). The environment steers them: a program named in SHAPEMODELING_STUB_FAIL writes
 *  "<name>: told to fail" to its standard error and exits with status 2 without writing; a
 *  program whose arguments contain the text of
 *  SHAPEMODELING_STUB_SILENT exits with 0 without writing; the program named in
 *  SHAPEMODELING_STUB_WAIT, once it has recorded its run, writes its process id to <name>.pid,
 *  prints "<name> started" and waits until the test releases it (Release). */
class RecordingPrograms
{
public:
  explicit RecordingPrograms(const QString & folder);
  ~RecordingPrograms();

  /** The runs so far: each the program's name followed by its arguments. */
  QList<QStringList> Runs() const;
  /** The fixture surfaces the stand-ins copy. */
  QString Surface() const { return m_Folder + "/fixture.stl"; }
  /** Lets the waiting program (SHAPEMODELING_STUB_WAIT) go on. */
  void Release() const;
  /** The process id the waiting program wrote; 0 when none. */
  int Pid(const QString & name) const;

private:
  void WriteProgram(const QString & name, const QString & action) const;

  QString m_Folder;
};

/** Runs `body` in a workbench with the view's plug-ins, opening in the data manager's perspective;
 *  `home` is the run's temporary folder. */
void RunShapeModelingWorkbench(const std::function<void(const QString & home, sylv::IWorkbench * workbench)> & body,
                               int timeoutMs = 60000);

/** The view with recording stand-ins, a working directory with blanks (home + "/work dir") and a
 *  template surface (home + "/my templates/Template.stl"), neither chosen yet. */
struct RecordedSession
{
  RecordedSession(const QString & home, sylv::IWorkbench * workbench);
  /** Chooses the working directory and the template through the view's dialogs. */
  void ChooseWorkingDirectoryAndTemplate() const;

  RecordingPrograms programs;
  QString wd;
  QString templatePath;
  ShapeModelingUnderTest view;
};

/** Watches the paint events a widget receives while it lives. */
class PaintCounter : public QObject
{
public:
  explicit PaintCounter(QWidget * widget);
  /** Runs `react` (queued) after the widget's next paint event. */
  void OnNextPaint(const std::function<void()> & react) { m_React = react; }

  int paints = 0;

protected:
  bool eventFilter(QObject * watched, QEvent * event) override;

private:
  std::function<void()> m_React;
};

/** The whole text of a file, split into lines (a final line end gives no empty last line). */
QStringList FileLines(const QString & path);
/** Writes a small binary mask (a ball in a 16^3 grid) as an image file. */
void WriteSmallMask(const QString & path);
/** Dates a file back by an hour, as if an earlier run had left it. */
void MakeOld(const QString & path);

#endif
