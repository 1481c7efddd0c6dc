#ifndef DaroFemurPlugin_h
#define DaroFemurPlugin_h

#include "QorvaAbstractView.h"
#include "orvaDataStorage.h"
#include "orvaRenderingManager.h"

#include "ui_DaroFemurPluginControls.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace daro
{
struct FemurPostprocessingPaths;
}
namespace orva
{
class OutsideProgramRunner;
}

/** The femur view: segments the femurs of a CT image with the outside femur scripts, loads what
 *  they write, post-processes a CT and label pair of one case and exports the label's surface as
 *  OBJ and STL.
 *
 *  The scripts run as "python src/<script>.py ..." with the workbench's femur scripts folder
 *  (FemurScripts beside the application) as their working directory; python is looked up beside
 *  the application first, then on PATH. The scripts run one after the other, each waited for while
 *  the window stays alive: their lines appear in the progress box as they come and the view's
 *  buttons are disabled until the step ends; closing the view or the workbench stops the running
 *  script and the steps after it. Every step appends one line to the progress box; a script that
 *  fails or leaves out a result file is reported there (with the last lines it wrote to its
 *  standard error) and the steps that need its result are skipped. The image boxes follow the
 *  storage's image nodes, keeping the user's choice. */
class DaroFemurPlugin : public QorvaAbstractView
{
  Q_OBJECT

public:
  static const QString ViewId;

  ~DaroFemurPlugin() override;

  /** The folder the scripts run in (it holds src/): FemurScripts beside the application. */
  static QString ScriptsFolder();

  void SetFocus() override;

  /** Refills both post-processing boxes with the names of the storage's image nodes, in storage
   *  order (the node count and the names also go to standard output); a box keeps the name it
   *  showed when that name is still there. */
  void FillImageComboBoxes();

  /** Re-initialises all render windows to the storage's data when `global` is true, otherwise
   *  only asks them for a redraw. */
  void UpdateView(orva::RenderingManager::Pointer renderingManager, orva::DataStorage::Pointer storage, bool global);

protected slots:
  void SetDirectory();
  void Segmentation();
  void Postprocessing();

protected:
  void CreateViewControls(QWidget * parent) override;
  void OnSelectionChanged(sylv::IWorkbenchPart::Pointer part, const QList<orva::DataNode::Pointer> & nodes) override;
  void NodeAdded(const orva::DataNode * node) override;
  void NodeChanged(const orva::DataNode * node) override;
  void NodeRemoved(const orva::DataNode * node) override;

private:
  void Log(const QString & text);
  /** Logs a failed script's line, and under it the last lines the script wrote to its standard
   *  error. */
  void LogFailure(const QString & text, const QStringList & errorLines);
  /** Runs "python <arguments>" in the scripts folder and waits; answers the empty text when the
   *  script ran and ended with status 0, otherwise the command line and what went wrong (with the
   *  last lines of its standard error in `errorLines`). */
  QString RunScript(orva::OutsideProgramRunner & runner, const QStringList & arguments, QStringList & errorLines);
  /** What a step disables while it runs: the two groups of buttons and image boxes. */
  QList<QWidget *> StepControls() const;
  /** The names of the storage's image nodes in storage order, leaving out `leaving`. */
  QStringList ImageNames(const orva::DataNode * leaving) const;
  /** Puts `names` into both image boxes, each keeping its current name when that is still there. */
  void SetImageNames(const QStringList & names);
  /** Whether the working directory is set; logs the refusal when it is not. */
  bool CheckWorkingDirectory();
  /** Whether `name` may name the case folder below the working directory; logs the refusal. */
  bool CheckCaseName(const QString & name, const QString & caseFolder);
  /** Whether the file exists and, for a valid `since`, was written by the script that started
   *  then (a file left by an earlier run does not count); logs it as missing or earlier when not. */
  bool CheckResultFile(const QString & path, const QDateTime & since);
  /** Saves the data through the platform's writer; logs and answers false when that fails. */
  bool SaveData(const orva::BaseData * data, const QString & path);
  /** Loads a file into the storage and answers the new nodes; logs a failure (no nodes). */
  orva::DataStorage::SetOfObjects::Pointer LoadFile(const QString & path);
  /** Builds the surface of the label among `reloaded`, adds it below the label and writes it as
   *  OBJ and STL. */
  void ExportSurface(const daro::FemurPostprocessingPaths & paths, const orva::DataStorage::SetOfObjects * reloaded);

  Ui::DaroFemurPluginControls m_Controls;
  QString m_WorkingDir;
};

#endif
