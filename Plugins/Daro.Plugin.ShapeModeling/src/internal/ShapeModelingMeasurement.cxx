// Deformity measurement: the selected surfaces aligned to the template (MeshScaler), their
// deformity measured along the template's normals (WarpMapper), and shown in colour.
#include "ShapeModeling.h"

#include "ShapeModelingDeformityColours.h"
#include "ShapeModelingListFile.h"
#include "ShapeModelingProgramRunner.h"
#include "orvaIOUtil.h"
#include "orvaOutsideProgram.h"

#include <QDir>
#include <QFile>

// Runs in two program steps: MeshScaler works from the lists written here, then WarpMapper
// measures the aligned surfaces. The bar stands at 10 after the lists, 50 after the alignment, 80
// after the measurement and 100 when every deformity is shown.
void ShapeModeling::Measurement()
{
  ShapeModelingProgramRunner runner = this->NewRunner();
  const QList<orva::DataNode::Pointer> selection = this->SelectionToRun("Error! Please load target models first");
  // Each list line begins with a path under the working directory, so a comma or line break in
  // that path would split the line wrongly.
  if (selection.isEmpty() || !this->CheckListField(m_WorkingDir, "The working directory cannot stand in the model lists"))
  {
    return;
  }

  this->StartProgress();
  m_TargetModels.clear();
  QList<Target> models = this->CollectTargets(selection, true);
  for (const Target & model : models)
  {
    m_TargetModels << model.node;
  }

  const QString alignmentDir = m_WorkingDir + "/Alignment/";
  if (!QDir(alignmentDir).exists() && !QDir().mkdir(alignmentDir))
  {
    this->Log("Error! Could not make the folder " + alignmentDir);
    this->FinishProgress(false);
    return;
  }
  // May shorten models to those that were saved, so later steps look for results of these only.
  if (!this->WriteModelLists(alignmentDir, models))
  {
    this->FinishProgress(false);
    return;
  }
  m_Controls.m_ProgressBar->setValue(10);

  const QString & a = alignmentDir;
  if (!runner.Run("MeshScaler", {a + "/modellist.txt", m_TemplateModel, a, a + "/avgModel.stl", "--log", a + "/log.txt"}, a, {},
                  true, "WarpMapper and the deformity surfaces"))
  {
    // A failed alignment leaves nothing to measure and marks the bar as failed; a stopped one
    // returns without touching the form.
    if (!runner.IsStopped())
    {
      this->FinishProgress(false);
    }
    return;
  }
  m_Controls.m_ProgressBar->setValue(50);
  // WarpMapper still writes the surfaces of the models it could measure when another one fails.
  const bool measured =
    runner.Run("WarpMapper",
               {a + "/alignedmodellist.txt", m_TemplateModel, a + "/deformity.txt", a + "/modellist.txt", "--log", a + "/log_loc.txt"}, a,
               {a + "/deformity.txt"}, true, QString());
  if (runner.IsStopped())
  {
    return;
  }
  if (measured)
  {
    this->Log("Measurement: finished");
    m_Controls.m_ProgressBar->setValue(80);
  }
  // Called even if WarpMapper failed, to show the surfaces it did write; the run still counts as
  // failed then.
  const bool shown = this->ShowDeformities(models, alignmentDir, runner.LastStart());
  this->ShowResults();
  this->FinishProgress(measured && shown);
}

// Saves each surface and adds one line to both lists in the same pass, so line n of one list
// belongs to the same model as line n of the other. For a model named "foot" the lines end in
// "foot.stl,1.0" and "Aligned_foot.stl,foot".
bool ShapeModeling::WriteModelLists(const QString & alignmentDir, QList<Target> & models)
{
  ShapeModelingListFile modelList(alignmentDir + "/modellist.txt");
  ShapeModelingListFile alignedList(alignmentDir + "/alignedmodellist.txt");
  if (!modelList.Open() || !alignedList.Open())
  {
    this->Log("Error! Could not write the model lists in " + alignmentDir);
    return false;
  }
  QList<Target> saved;
  for (const Target & model : models)
  {
    this->Log("Start Alignment for Target Model: " + model.name);
    const QString path = alignmentDir + "/" + model.name + ".stl";
    if (!orva::IOUtil::SaveBaseData(model.node->GetData(), QFile::encodeName(path).toStdString()))
    {
      this->Log("Error! Could not save the surface to " + path + "; skipped: measuring " + model.name);
      // Skipped before either AddLine, so that the two lists stay in step.
      continue;
    }
    modelList.AddLine(path + ",1.0");
    alignedList.AddLine(alignmentDir + "/Aligned_" + model.name + ".stl," + model.name);
    saved << model;
  }
  models = saved;
  // Both lists must be complete on disk before the first program reads them, so they are closed
  // here and a late write error ends the run.
  if (!modelList.Close() || !alignedList.Close())
  {
    this->Log("Error! Could not write the model lists in " + alignmentDir);
    return false;
  }
  return true;
}

// Handles each model separately: one missing or unreadable surface makes the result false, but the
// others are still shown.
bool ShapeModeling::ShowDeformities(const QList<Target> & models, const QString & alignmentDir, const QDateTime & since)
{
  bool shown = true;
  for (const Target & model : models)
  {
    const QString path = alignmentDir + "/Ori_Deformity_" + model.name + ".vtk";
    // A file of the same name may remain from an earlier measurement; the time check keeps it from
    // being shown as this run's result.
    if (!orva::WrittenSince(path, since))
    {
      this->Log("Error! " + orva::ExecutableName("WarpMapper") + " did not write " + path + "; skipped: showing the deformity of " + model.name);
      shown = false;
      continue;
    }
    orva::DataStorage::SetOfObjects::Pointer nodes = this->LoadResult(path);
    if (!nodes || nodes->Size() == 0)
    {
      shown = false;
      continue;
    }
    orva::DataNode * deformity = nodes->ElementAt(0);
    deformity->SetBoolProperty("scalar visibility", true);
    // The measured model is hidden only after its deformity surface has loaded, so on a failure it
    // stays as it was.
    model.node->SetBoolProperty("visible", false);
    deformity->SetProperty("LookupTable", MakeDeformityLookupTableProperty());
  }
  return shown;
}
