// Individual modelling: the template fitted to each selected image by ShapeFitter, and the fitted
// surfaces loaded into the storage.
#include "ShapeModeling.h"

#include "orvaIOUtil.h"
#include "QorvaFileDialog.h"
#include "ShapeModelingProgramRunner.h"

#include <QDir>
#include <QFile>

// The chosen path is kept for both modelling and measurement; if it comes back empty,
// SelectionToRun refuses either one.
void ShapeModeling::Ind_SelectTemplate()
{
  m_TemplateModel = QorvaFileDialog::getOpenFileName(nullptr, tr("Open Template Model"), QString(),
                                                 tr("3D Model Files (*.stl *.obj *.vtk)"));
  this->Log("Template model: " + m_TemplateModel);
}

// Fits the images one after the other. A failed image does not end the run: the next one is still
// tried, and the shortfall shows at the end. The parameters are read once before the loop, so all
// images of a run are fitted with the same values.
void ShapeModeling::Ind_Model()
{
  ShapeModelingProgramRunner runner = this->NewRunner();
  this->StartProgress();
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
  int modelled = 0;
  for (const Target & target : targets)
  {
    modelled += this->ModelImage(target, runner) ? 1 : 0;
    // A stopped run leaves at once and does not touch the form again.
    if (runner.IsStopped())
    {
      return;
    }
    // The first 10 percent stand for the preparation and the rest is shared by the images. With
    // three targets the bar goes to 40, 70 and 100; a failed image does not move it.
    m_Controls.m_ProgressBar->setValue(10 + 90 * modelled / static_cast<int>(targets.size()));
  }
  this->FinishProgress(modelled == targets.size());
}

// Each image gets a folder of its own name in the working directory, which is reused if it exists.
// The image is saved there as the program's input, and the fitted surface is written next to it.
bool ShapeModeling::ModelImage(const Target & target, ShapeModelingProgramRunner & runner)
{
  const QString & name = target.name;
  this->Log("Start Modeling for Target Image: " + name);
  const QString folder = m_WorkingDir + "/" + name;
  if (!QDir(folder).exists() && !QDir().mkdir(folder))
  {
    this->Log("Error! Could not make the folder " + folder + "; skipped: modelling " + name);
    return false;
  }
  const QString mask = folder + "/temp.nii.gz";
  if (!orva::IOUtil::SaveBaseData(target.node->GetData(), QFile::encodeName(mask).toStdString()))
  {
    this->Log("Error! Could not save the image to " + mask + "; skipped: modelling " + name);
    return false;
  }

  const QString model = folder + "/" + name + "_Model.stl";
  const bool fitted = runner.Run("ShapeFitter", this->ShapeFitterArguments(folder, name), folder, {model}, true,
                                 "loading the surface of " + name);
  // The saved input is only needed during the run, so it goes whether or not the fit succeeded.
  QFile::remove(mask);
  // The order matters: the surface is loaded only after a successful fit that was not stopped.
  if (!fitted || runner.IsStopped() || this->LoadResult(model).IsNull())
  {
    return false;
  }
  this->ShowResults();
  return true;
}

QStringList ShapeModeling::ShapeFitterArguments(const QString & folder, const QString & name) const
{
  // Six significant digits with a decimal point in any locale: 0.1234567 is passed as 0.123457.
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
