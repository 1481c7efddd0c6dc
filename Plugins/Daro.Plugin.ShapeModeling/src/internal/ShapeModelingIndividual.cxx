// Individual modelling: the template fitted to each selected image by ShapeFitter, and the fitted
// surfaces loaded into the storage.
#include "ShapeModeling.h"

#include "ShapeModelingProgramRunner.h"
#include "orvaIOUtil.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

void ShapeModeling::Ind_SelectTemplate()
{
  m_TemplateModel = QFileDialog::getOpenFileName(nullptr, tr("Open Template Model"), QString(),
                                                 tr("3D Model Files (*.stl *.obj *.vtk)"));
  this->Log("Template model: " + m_TemplateModel);
}

void ShapeModeling::Ind_Model()
{
  m_Controls.m_ProgressBar->setValue(0);
  const QList<orva::DataNode::Pointer> selection = this->SelectionToRun("Error! Please load target images first");
  if (selection.isEmpty())
  {
    return;
  }

  m_TargetImages.clear();
  const QList<Target> targets = this->CollectTargets(selection, false);
  for (const Target & target : targets)
  {
    m_TargetImages << target.node;
  }

  m_Controls.m_ProgressBar->setValue(10);
  this->GetModelingParameters();
  for (const Target & target : targets)
  {
    this->ModelImage(target);
  }
  m_Controls.m_ProgressBar->setValue(100);
}

void ShapeModeling::ModelImage(const Target & target)
{
  const QString & name = target.name;
  this->Log("Start Modeling for Target Image: " + name);
  const QString folder = m_WorkingDir + "/" + name;
  if (!QDir(folder).exists() && !QDir().mkdir(folder))
  {
    this->Log("Error! Could not make the folder " + folder + "; skipped: modelling " + name);
    return;
  }
  const QString mask = folder + "/temp.nii.gz";
  if (!orva::IOUtil::SaveBaseData(target.node->GetData(), QFile::encodeName(mask).toStdString()))
  {
    this->Log("Error! Could not save the image to " + mask + "; skipped: modelling " + name);
    return;
  }

  const QString model = folder + "/" + name + "_Model.stl";
  ShapeModelingProgramRunner runner(m_Controls.m_Output);
  if (runner.Run("ShapeFitter", this->ShapeFitterArguments(folder, name), folder, {model}, true,
                 "loading the surface of " + name) &&
      this->LoadResult(model).IsNotNull())
  {
    this->ShowResults();
  }
  QFile::remove(mask);
}

QStringList ShapeModeling::ShapeFitterArguments(const QString & folder, const QString & name) const
{
  const auto real = [](double value) { return QString::number(value, 'g', 6); };
  return {folder + "/temp.nii.gz",
          m_TemplateModel,
          folder + "/" + name + "_Model.stl",
          folder + "/" + name,
          folder + "/log.txt",
          "--minAlpha", real(m_MinAlpha),
          "--maxAlpha", real(m_MaxAlpha),
          "--thresholdAlpha", real(m_ThresholdAlpha),
          "--edge", real(m_Edge),
          "--density", QString::number(m_Intensity),
          "--minRing", QString::number(m_MinNeighbor),
          "--maxRing", QString::number(m_MaxNeighbor),
          "--range", real(m_Search),
          "--iter", QString::number(m_Iteration),
          "--init", QString::number(m_Initialization)};
}
