/*
 * Holds what the view's modelling and measurement runs share: form wiring, parameters, progress,
 * checks and result loading. A run makes a runner, passes SelectionToRun, turns the nodes into
 * named targets with CollectTargets, starts its programs and hands the result files to LoadResult.
 * The working directory and template stay set between runs and are checked anew at the start of
 * each. Failed checks and loads are told in the log box and returned as false, null or an empty
 * list, so callers must test the result.
 */
#include "ShapeModeling.h"

#include "QorvaFileDialog.h"
#include "ShapeModelingListFile.h"
#include "ShapeModelingProgramRunner.h"
#include "orvaIOUtil.h"
#include "orvaImage.h"
#include "orvaLogBox.h"
#include "orvaPathNames.h"
#include "orvaSurface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString ShapeModeling::ViewId = QStringLiteral("org.orva.views.shapemodeling");

ShapeModeling::ShapeModeling() = default;

ShapeModeling::~ShapeModeling() = default;

void ShapeModeling::SetFocus() {}

void ShapeModeling::CreateViewControls(QWidget * parent)
{
  // The widget pointers in m_Controls are null until setupUi fills them, so the connections have
  // to follow it.
  m_Controls.setupUi(parent);
  connect(m_Controls.m_Template_OpenBtn, &QPushButton::clicked, this, &ShapeModeling::Tem_OpenDirectory);
  connect(m_Controls.m_Template_ConstructBtn, &QPushButton::clicked, this, &ShapeModeling::Tem_Construct);
  connect(m_Controls.m_WorkingDirBtn, &QPushButton::clicked, this, &ShapeModeling::SetWorkingDirectory);
  connect(m_Controls.m_Ind_SelectTemplateBtn, &QPushButton::clicked, this, &ShapeModeling::Ind_SelectTemplate);
  connect(m_Controls.m_Ind_ModelBtn, &QPushButton::clicked, this, &ShapeModeling::Ind_Model);
  connect(m_Controls.m_MeasurementBtn, &QPushButton::clicked, this, &ShapeModeling::Measurement);
}

void ShapeModeling::SetWorkingDirectory()
{
  // The result replaces the earlier choice even when it is empty; CheckWorkingDirectory then
  // refuses the next run.
  m_WorkingDir = QorvaFileDialog::getExistingDirectory(nullptr, tr("Open Directory"), QString(),
                                                   QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
  this->Log("Working Directory: " + m_WorkingDir);
}

// Qt's conversions give 0 for text they cannot read, without a message here. The real fields need
// a decimal point whatever the system's locale, so "0,5" becomes 0, and the integer fields take
// whole numbers only, so "12.5" becomes 0 too.
void ShapeModeling::GetModelingParameters()
{
  m_MinAlpha = m_Controls.m_Ind_MinAlpahInput->text().toDouble();
  m_MaxAlpha = m_Controls.m_Ind_MaxAlpahInput->text().toDouble();
  m_ThresholdAlpha = m_Controls.m_Ind_ThresholdInput->text().toDouble();
  m_Edge = m_Controls.m_Ind_EdgeInput->text().toDouble();
  m_Intensity = m_Controls.m_Ind_IntensityInput->text().toInt(nullptr, 10);
  m_MinNeighbor = m_Controls.m_Ind_MinNeighborInput->text().toInt(nullptr, 10);
  m_MaxNeighbor = m_Controls.m_Ind_MaxNeighborInput->text().toInt(nullptr, 10);
  m_Search = m_Controls.m_Ind_SearchInput->text().toDouble();
  m_Iteration = m_Controls.m_Ind_IterationInput->text().toInt(nullptr, 10);
  // The program receives the position in the combo box, not its text, so reordering the entries
  // changes what is passed.
  m_Initialization = m_Controls.m_Ind_InitializationCbx->currentIndex();
}

void ShapeModeling::UpdateView(orva::RenderingManager::Pointer manager, orva::DataStorage::Pointer storage, bool global)
{
  if (!manager)
  {
    return;
  }
  if (global)
  {
    manager->InitializeViewsByBoundingObjects(storage);
  }
  else
  {
    manager->RequestUpdateAll(orva::RenderingManager::REQUEST_UPDATE_ALL);
  }
}

void ShapeModeling::Log(const QString & text)
{
  orva::AppendToLogBox(m_Controls.m_Output, text);
}

ShapeModelingProgramRunner ShapeModeling::NewRunner()
{
  return ShapeModelingProgramRunner(this, m_Controls.m_Output,
                                    {m_Controls.m_WorkingDirBtn, m_Controls.groupBox, m_Controls.groupBox_2, m_Controls.groupBox_3});
}

void ShapeModeling::StartProgress()
{
  // A failed run leaves its own format on the bar; without this reset the next run would still be
  // marked as failed.
  m_Controls.m_ProgressBar->setFormat(QStringLiteral("%p%"));
  m_Controls.m_ProgressBar->setValue(0);
}

void ShapeModeling::FinishProgress(bool done)
{
  if (done)
  {
    m_Controls.m_ProgressBar->setValue(100);
  }
  else
  {
    // The value is left alone, so the bar keeps showing how far the run came.
    m_Controls.m_ProgressBar->setFormat(tr("%p% (failed)"));
  }
}

bool ShapeModeling::CheckWorkingDirectory()
{
  if (m_WorkingDir.isEmpty())
  {
    this->Log("Error! Please set the working directory first");
    return false;
  }
  // Tested at each run and not only when chosen, since the folder may have been removed or renamed
  // in between.
  if (!QFileInfo(m_WorkingDir).isDir())
  {
    this->Log("Error! The working directory " + m_WorkingDir + " does not exist");
    return false;
  }
  return true;
}

// The checks run in a fixed order and stop at the first failure, so the log box gets one message
// at a time. An empty list is the only sign of failure, and callers must return on it.
QList<orva::DataNode::Pointer> ShapeModeling::SelectionToRun(const QString & noSelection)
{
  if (m_TemplateModel.isEmpty())
  {
    this->Log("Error! Please select the template model first");
    return {};
  }
  const QList<orva::DataNode::Pointer> selection = this->GetDataManagerSelection();
  if (selection.isEmpty())
  {
    this->Log(noSelection);
    return {};
  }
  return this->CheckWorkingDirectory() ? selection : QList<orva::DataNode::Pointer>();
}

bool ShapeModeling::CheckListField(const QString & text, const QString & refusal)
{
  const QString problem = ShapeModelingListFile::FieldProblem(text);
  if (!problem.isEmpty())
  {
    this->Log("Error! " + refusal + ": " + problem);
    return false;
  }
  return true;
}

// Goes through the selection once and keeps the nodes that pass every check. Nodes of another data
// type are dropped silently, because a mixed selection is normal; nodes of the right type with an
// unusable name are dropped with a log line. The result can therefore be shorter than the
// selection, or empty.
QList<ShapeModeling::Target> ShapeModeling::CollectTargets(const QList<orva::DataNode::Pointer> & selection, bool surfaces)
{
  QList<Target> targets;
  QStringList names;
  for (const orva::DataNode::Pointer & node : selection)
  {
    orva::BaseData * data = node ? node->GetData() : nullptr;
    // A null node or a node without data gives a null pointer here, which fails either cast and is
    // skipped like a wrong type.
    if (surfaces ? !dynamic_cast<orva::Surface *>(data) : !dynamic_cast<orva::Image *>(data))
    {
      continue;
    }
    const QString name = QString::fromStdString(node->GetName());
    const QString refusal = surfaces ? "Model skipped" : "Image skipped";
    const QString problem = orva::CheckPathName(name);
    if (!problem.isEmpty())
    {
      this->Log("Error! " + refusal + ": " + problem);
      continue;
    }
    if (surfaces && !this->CheckListField(name, refusal))
    {
      continue;
    }
    if (surfaces && names.contains(name))
    {
      // Both would be saved to, and aligned into, the same files.
      this->Log("Error! " + refusal + ": another selected model is also named \"" + name + "\"");
      continue;
    }
    // Only accepted names are remembered, so of two surfaces called "foot" the first is kept and
    // the second refused.
    names << name;
    targets << Target{node, name};
    this->Log((surfaces ? "Target Node: " : "Target Image: ") + name);
  }
  return targets;
}

// Returns null both without a storage and when reading throws an ITK exception; other exceptions
// pass through to the caller. The path is encoded as Qt encodes file names, so that names outside
// ASCII reach the loader in the platform's form.
orva::DataStorage::SetOfObjects::Pointer ShapeModeling::LoadResult(const QString & path)
{
  orva::DataStorage::Pointer storage = this->GetDataStorage();
  if (!storage)
  {
    this->Log("Error! There is no data storage to load " + path + " into");
    return nullptr;
  }
  try
  {
    return orva::IOUtil::Load(QFile::encodeName(path).toStdString(), *storage);
  }
  catch (const itk::ExceptionObject & error)
  {
    this->Log("Error! Could not load " + path + ": " + QString::fromStdString(error.GetDescription()));
  }
  return nullptr;
}

void ShapeModeling::ShowResults()
{
  orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(this->GetDataStorage());
}
