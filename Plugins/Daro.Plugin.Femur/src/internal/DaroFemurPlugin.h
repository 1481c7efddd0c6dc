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

/** The femur view: segments the femurs of a CT image with the outside femur scripts, loads what
 *  they write, post-processes a CT and label pair of one case and exports the label's surface as
 *  OBJ and STL.
 *
 *  The scripts run as "python src/<script>.py ..." with the workbench's femur scripts folder
 *  (FemurScripts beside the application) as their working directory; python is looked up beside
 *  the application first, then on PATH. Each run blocks the GUI thread until it ends. Every step
 *  appends one line to the progress box; a script that fails or leaves out a result file is
 *  reported there and the steps that need its result are skipped. */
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
   *  order (the node count and the names also go to standard output). */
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

private:
  void Log(const QString & text);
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
