#ifndef ShapeModeling_h
#define ShapeModeling_h

#include "QorvaAbstractView.h"
#include "orvaDataStorage.h"
#include "orvaRenderingManager.h"

#include "ui_ShapeModelingControls.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class ShapeModelingProgramRunner;

/** The shape-modelling view: runs the shape-analysis pipeline from the workbench. It builds a
 *  template surface from a folder of masks (MaskAverager, then the remesher ACVD and the converter
 *  Polvane), fits a chosen template to each selected image (ShapeFitter), and aligns the selected
 *  fitted surfaces and measures their deformity against the template (MeshScaler, WarpMapper),
 *  loading every result into the data storage. Each program runs as a child process with its own
 *  argument list, one after the other, each waited for while the window stays alive: its lines
 *  appear in the log box as they come, the progress bar moves per program, and the view's
 *  controls are disabled until the action ends. Closing the view or the workbench stops the
 *  running program and the steps after it. */
class ShapeModeling : public QorvaAbstractView
{
  Q_OBJECT

public:
  static const QString ViewId;

  ShapeModeling();
  ~ShapeModeling() override;

  void SetFocus() override;

public slots:
  /** Chooses the folder of the template's masks and writes the image list of MaskAverager. */
  void Tem_OpenDirectory();
  /** Averages the listed masks, remeshes the smoothed average and loads the template. */
  void Tem_Construct();
  /** Chooses the template surface of the modelling and of the measurement. */
  void Ind_SelectTemplate();
  /** Fits the template to each selected image and loads the fitted surfaces. */
  void Ind_Model();
  /** Chooses the working directory under which every file of the view lies. */
  void SetWorkingDirectory();
  /** Re-initialises the render windows to the storage (global) or asks them for a redraw. */
  void UpdateView(orva::RenderingManager::Pointer manager, orva::DataStorage::Pointer storage, bool global);
  /** Reads the modelling parameters from the form. */
  void GetModelingParameters();
  /** Aligns the selected surfaces, measures their deformity and shows it in colour. */
  void Measurement();

protected:
  void CreateViewControls(QWidget * parent) override;

private:
  /** One selected node that a run works on, with the name its files are named after. */
  struct Target
  {
    orva::DataNode::Pointer node;
    QString name;
  };

  void Log(const QString & text);
  /** The runner of one action: made first thing in the action, it keeps the view and disables
   *  its controls until the action returns. */
  ShapeModelingProgramRunner NewRunner();
  /** Starts an action's progress at 0. */
  void StartProgress();
  /** Ends an action's progress: at 100 when everything was done, else where it stopped, marked
   *  as failed. */
  void FinishProgress(bool done);
  /** Whether a working directory is set and exists; says what is wrong otherwise. */
  bool CheckWorkingDirectory();
  /** The data manager's selection for a modelling or measurement run, once the checks every such
   *  run makes first have passed: a template is chosen, something is selected (else the log box
   *  gets `noSelection`) and the working directory exists. Empty when a check fails. */
  QList<orva::DataNode::Pointer> SelectionToRun(const QString & noSelection);
  /** Whether `text` can be a field of a list line; otherwise the log box gets `refusal` and why. */
  bool CheckListField(const QString & text, const QString & refusal);
  /** The selected images (or, with `surfaces`, the selected surfaces) that a run works on, in
   *  selection order, each announced in the log box. A node whose name cannot name its files is
   *  refused with a log line; so are, for surfaces, whose names go into list files, a name that
   *  cannot be a list field and a second node of the same name. */
  QList<Target> CollectTargets(const QList<orva::DataNode::Pointer> & selection, bool surfaces);
  /** Loads a result file into the data storage; says so in the log box when it cannot. */
  orva::DataStorage::SetOfObjects::Pointer LoadResult(const QString & path);
  /** Re-initialises the render windows to the data storage's contents. */
  void ShowResults();
  /** ShapeFitter's arguments for one image in `folder`. */
  QStringList ShapeFitterArguments(const QString & folder, const QString & name) const;
  /** Fits the template to one image and loads the fitted surface; whether that was done. */
  bool ModelImage(const Target & target, ShapeModelingProgramRunner & runner);
  /** Saves the selected surfaces and writes the two model lists; false when a list cannot be written. */
  bool WriteModelLists(const QString & alignmentDir, QList<Target> & models);
  /** Loads and colours the deformity surface of each model that WarpMapper wrote; whether every
   *  model's was shown. */
  bool ShowDeformities(const QList<Target> & models, const QString & alignmentDir, const QDateTime & since);

  Ui::ShapeModelingControls m_Controls{};

  QString m_ImageDir;
  QString m_WorkingDir;
  QString m_TemplateModel;
  QList<orva::DataNode::Pointer> m_TargetImages;
  QList<orva::DataNode::Pointer> m_TargetModels;

  double m_MinAlpha = 0;
  double m_MaxAlpha = 0;
  double m_ThresholdAlpha = 0;
  double m_Edge = 0;
  std::int32_t m_MinNeighbor = 0;
  std::int32_t m_MaxNeighbor = 0;
  std::int32_t m_Intensity = 0;
  double m_Search = 0;
  std::int32_t m_Iteration = 0;
  std::int32_t m_Initialization = 0;
};

#endif
