/*
 * Carries out the femur view's two steps. Segmentation saves the selected image into a case
 * folder, runs two scripts in turn and loads the files they leave; post-processing pairs a CT with
 * a label of the same case ID, runs one script and hands the reloaded label to ExportSurface. Both
 * steps need m_WorkingDir, which SetDirectory fills, and take their data paths from the structs in
 * daroFemurCasePaths. The window stays alive during a script, so both steps ask the runner whether
 * they were stopped before they go on. Storage events keep the two image boxes current.
 */
#include "DaroFemurPlugin.h"

#include "daroFemurCasePaths.h"
#include "daroOBJWriter.h"

#include "QorvaFileDialog.h"
#include "QorvaMessageBox.h"
#include "lumlog.h"
#include "orvaBoolProperty.h"
#include "orvaIOUtil.h"
#include "orvaImage.h"
#include "orvaLogBox.h"
#include "orvaManualSegmentationToSurfaceFilter.h"
#include "orvaOutsideProgramRunner.h"
#include "orvaPathNames.h"
#include "orvaStringProperty.h"
#include "orvaSurface.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vtkPolyData.h>
#include <vtkSTLWriter.h>
#include <vtkSmartPointer.h>

#include <iostream>

const QString DaroFemurPlugin::ViewId = "org.orva.views.darofemurplugin";

namespace
{

// A null node and a node without data both answer false, since dynamic_cast of a null pointer
// gives null. Classes derived from orva::Image count as images too.
bool HoldsImage(const orva::DataNode * node)
{
  return node && dynamic_cast<const orva::Image *>(node->GetData());
}

/** The first of `nodes` named `name` whose data is an image, or null. */
orva::DataNode * FirstImageNamed(const orva::DataStorage::SetOfObjects * nodes, const QString & name)
{
  const std::string wanted = name.toStdString();
  for (const orva::DataNode::Pointer & node : *nodes)
  {
    if (HoldsImage(node) && node->GetName() == wanted)
    {
      // A raw pointer does not keep the node alive; the storage or the caller's set has to.
      return node;
    }
  }
  return nullptr;
}

} // namespace

DaroFemurPlugin::~DaroFemurPlugin() = default;

QString DaroFemurPlugin::ScriptsFolder()
{
  return QCoreApplication::applicationDirPath() + "/FemurScripts";
}

void DaroFemurPlugin::CreateViewControls(QWidget * parent)
{
  m_Controls.setupUi(parent);
  // String-based connections are resolved by name at run time, so a renamed slot still compiles
  // and only fails when the view is created.
  connect(m_Controls.m_SetDirectoryBtn, SIGNAL(clicked()), this, SLOT(SetDirectory()));
  connect(m_Controls.m_SegmentationBtn, SIGNAL(clicked()), this, SLOT(Segmentation()));
  connect(m_Controls.m_PostBtn, SIGNAL(clicked()), this, SLOT(Postprocessing()));
}

void DaroFemurPlugin::SetFocus()
{
  FillImageComboBoxes();
}

void DaroFemurPlugin::OnSelectionChanged(sylv::IWorkbenchPart::Pointer, const QList<orva::DataNode::Pointer> & nodes)
{
  for (const orva::DataNode::Pointer & node : nodes)
  {
    // One image anywhere in the selection is enough to enable the buttons.
    if (HoldsImage(node))
    {
      m_Controls.labelWarning->setVisible(false);
      m_Controls.m_SetDirectoryBtn->setEnabled(true);
      m_Controls.m_SegmentationBtn->setEnabled(true);
      return;
    }
  }
  m_Controls.labelWarning->setVisible(true);
  m_Controls.m_SetDirectoryBtn->setEnabled(false);
  m_Controls.m_SegmentationBtn->setEnabled(false);
  FillImageComboBoxes();
}

void DaroFemurPlugin::FillImageComboBoxes()
{
  const orva::DataStorage::Pointer storage = GetDataStorage();
  // Counts all nodes, not just images. Without a storage it prints 0, and the empty name list then
  // clears both boxes.
  std::cout << (storage ? storage->GetAll()->Size() : 0) << std::endl;
  const QStringList names = ImageNames(nullptr);
  for (const QString & name : names)
  {
    std::cout << name.toStdString() << std::endl;
  }
  SetImageNames(names);
}

void DaroFemurPlugin::NodeAdded(const orva::DataNode *)
{
  SetImageNames(ImageNames(nullptr));
}

void DaroFemurPlugin::NodeChanged(const orva::DataNode *)
{
  // A change may be a rename or new data, so the list is built afresh. SetImageNames leaves a box
  // alone when nothing in it differs, which keeps frequent events from disturbing it.
  SetImageNames(ImageNames(nullptr));
}

void DaroFemurPlugin::NodeRemoved(const orva::DataNode * node)
{
  // The leaving node is skipped by address, so the boxes come out right whether or not the storage
  // still lists it at this moment.
  SetImageNames(ImageNames(node));
}

QStringList DaroFemurPlugin::ImageNames(const orva::DataNode * leaving) const
{
  QStringList names;
  const orva::DataStorage::Pointer storage = GetDataStorage();
  if (!storage)
  {
    return names;
  }
  const orva::DataStorage::SetOfObjects::ConstPointer nodes = storage->GetAll();
  for (const orva::DataNode::Pointer & node : *nodes)
  {
    // With a null `leaving` nothing is left out: the first test then fails only for a null node,
    // which HoldsImage would refuse anyway.
    if (node != leaving && HoldsImage(node))
    {
      names << QString::fromStdString(node->GetName());
    }
  }
  return names;
}

void DaroFemurPlugin::SetImageNames(const QStringList & names)
{
  for (QComboBox * box : { m_Controls.m_PostCTCbx, m_Controls.m_PostLabelCbx })
  {
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
    {
      shown << box->itemText(i);
    }
    // An unchanged box is not rebuilt, so its selection stays as it is and no change signals go
    // out.
    if (shown == names)
    {
      continue;
    }
    // Has to be read before clear(), which drops the current text.
    const QString chosen = box->currentText();
    box->clear();
    box->addItems(names);
    // indexOf gives -1 for a name that is gone, and qMax turns that into the first entry. With A,
    // B, C and B chosen the index is 1; once B is removed it is 0. Of several equal names the
    // first is chosen.
    box->setCurrentIndex(qMax(0, names.indexOf(chosen)));
  }
}

QList<QWidget *> DaroFemurPlugin::StepControls() const
{
  return { m_Controls.groupBox_2, m_Controls.groupBox };
}

void DaroFemurPlugin::SetDirectory()
{
  // The answer replaces the earlier folder whatever it is; an empty one makes
  // CheckWorkingDirectory refuse the next step.
  m_WorkingDir = QorvaFileDialog::getExistingDirectory(nullptr, tr("Open Directory"), "/home",
                                                   QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
  Log("Set a default directory: " + m_WorkingDir);
  m_Controls.m_WorkingDirLabel->setText(m_WorkingDir);
}

void DaroFemurPlugin::Segmentation()
{
  // The runner is a local object, so it lasts for the whole step and ends with whichever return is
  // taken.
  orva::OutsideProgramRunner runner(this, StepControls());
  runner.ShowOutputIn(m_Controls.m_OutputText);
  // The list holds smart pointers, so the node stays valid through both script runs even if it is
  // removed from the storage meanwhile.
  const QList<orva::DataNode::Pointer> selection = GetDataManagerSelection();
  if (selection.isEmpty())
  {
    return;
  }
  orva::DataNode * node = selection.first();
  if (!node)
  {
    QorvaMessageBox::information(nullptr, tr("Template"),
                             tr("Please load and select an image before starting image processing."), QMessageBox::Ok);
    return;
  }
  if (!HoldsImage(node))
  {
    return;
  }

  std::string nameText;
  const bool named = node->GetStringProperty("name", nameText);
  const QString name = QString::fromStdString(nameText);
  LUM_INFO << "Performing image processing for image " << (named ? "'" + name + "'" : QString()) << ".";

  const daro::FemurSegmentationPaths paths(m_WorkingDir, name);
  // The working directory is checked first: with an empty one, the case folder of "case_07" would
  // be "/case_07", at the root of the file system. Building the paths above only joins text and
  // touches no disk.
  if (!CheckWorkingDirectory() || !CheckCaseName(name, paths.caseFolder))
  {
    return;
  }
  // A folder from an earlier run is used again and may still hold old results, which is why the
  // start time of each script is noted below.
  if (!QDir(paths.caseFolder).exists())
  {
    QDir().mkdir(paths.caseFolder);
  }
  Log("Create a working directory: " + paths.caseFolder);

  Log("Save input image in working directory: " + paths.image);
  if (!SaveData(node->GetData(), paths.image))
  {
    return;
  }

  Log("Start preprocessing : " + paths.dir);
  const QDateTime preprocessingStart = QDateTime::currentDateTime();
  QStringList errorLines;
  QString failure = RunScript(runner, paths.PreprocessingArguments(), errorLines);
  // Asked before looking at the failure text, so a step that was stopped ends without logging a
  // failure.
  if (runner.IsStopped())
  {
    return;
  }
  if (!failure.isEmpty())
  {
    LogFailure("Preprocessing : " + paths.dir + " --> Failed: " + failure, errorLines);
    return;
  }
  Log("Preprocessing : " + paths.dir + " --> Done");
  // A script that ends well is not enough: the segmentation script is pointed at the Preprocessing
  // folder, so the file there has to come from this run.
  if (!CheckResultFile(paths.preprocessedCT, preprocessingStart))
  {
    return;
  }

  Log("Start segmentation : " + paths.dir);
  const QDateTime segmentationStart = QDateTime::currentDateTime();
  failure = RunScript(runner, paths.SegmentationArguments(), errorLines);
  if (runner.IsStopped())
  {
    return;
  }
  if (!failure.isEmpty())
  {
    LogFailure("Segmentation : " + paths.dir + " --> Failed: " + failure, errorLines);
    return;
  }
  Log("Segmentation : " + paths.dir + " --> Done");

  int loaded = 0;
  // Each result is judged on its own, so a missing left label does not keep the right one from
  // being loaded.
  for (const QString & result : { paths.preprocessedCT, paths.leftLabel, paths.rightLabel })
  {
    // The CT comes from the first script. If preprocessing starts at 10:00, writes at 10:05 and
    // segmentation starts at 10:06, comparing the CT with 10:06 would make it look like a
    // leftover.
    const QDateTime & since = result == paths.preprocessedCT ? preprocessingStart : segmentationStart;
    // The check comes first so that a missing or old file is not loaded. LoadFile answers an empty
    // set on failure, which then does not count.
    if (CheckResultFile(result, since) && LoadFile(result)->Size() > 0)
    {
      ++loaded;
    }
  }
  // With nothing loaded the input image stays visible and the views keep their geometry.
  if (loaded == 0)
  {
    return;
  }

  node->SetVisibility(false);
  node->Update();
  orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(GetDataStorage());
}

void DaroFemurPlugin::Postprocessing()
{
  orva::OutsideProgramRunner runner(this, StepControls());
  runner.ShowOutputIn(m_Controls.m_OutputText);
  const orva::DataStorage::Pointer storage = GetDataStorage();
  if (!storage)
  {
    return;
  }

  const QString ctName = m_Controls.m_PostCTCbx->currentText();
  // The boxes hold only names, so the node is looked up again; of several images with one name the
  // first in storage order is taken. Only the storage keeps this node and the label node alive, so
  // neither is used once the script has started.
  orva::DataNode * ctNode = FirstImageNamed(storage->GetAll(), ctName);
  if (!ctNode)
  {
    Log("Failed to get data node with name: " + ctName);
    return;
  }
  const QString labelName = m_Controls.m_PostLabelCbx->currentText();
  if (labelName == ctName)
  {
    Log("Select CT image and label image correctly: " + labelName);
    return;
  }
  orva::DataNode * labelNode = FirstImageNamed(storage->GetAll(), labelName);
  if (!labelNode)
  {
    Log("Failed to get data node with name: " + labelName);
    return;
  }
  // A name with fewer than three parts has no ID: it never matches, not even another such name.
  const QString ctId = daro::FemurCaseId(ctName);
  const QString labelId = daro::FemurCaseId(labelName);
  if (ctId.isEmpty() || labelId.isEmpty() || ctId != labelId)
  {
    Log("IDs in image name and label name are not same: " + ctId + " vs" + labelId);
    return;
  }
  // The label name decides the side: "Zero_case_07.nii.gz_Left0" with the ID "case_07" leads to
  // PostLabel_case_07_Left.
  const daro::FemurPostprocessingPaths paths(m_WorkingDir, ctId, labelName);
  if (!CheckWorkingDirectory() || !CheckCaseName(ctId, paths.caseDir))
  {
    return;
  }

  Log("Start Post-processing for ID: " + paths.id);
  if (!SaveData(ctNode->GetData(), paths.postCT) || !SaveData(labelNode->GetData(), paths.postLabel))
  {
    // Reached when either save fails. The CT may already be written by then; if it is not there,
    // remove() just answers false.
    QFile::remove(paths.postCT);
    return;
  }
  QStringList errorLines;
  const QString failure = RunScript(runner, paths.PostprocessingArguments(), errorLines);
  // The CT copy only serves as script input. It is removed before the checks below, so a stopped
  // or failed run does not leave it behind either.
  QFile::remove(paths.postCT);
  if (runner.IsStopped())
  {
    return;
  }
  if (!failure.isEmpty())
  {
    LogFailure("Post-processing for ID: " + paths.id + " --> Failed: " + failure, errorLines);
    return;
  }
  Log("End Post-processing for ID: " + paths.id);
  // The view saved this file itself before the script ran: that it exists is all that can be told.
  if (!CheckResultFile(paths.postLabel, QDateTime()))
  {
    return;
  }
  ExportSurface(paths, LoadFile(paths.postLabel));
}

void DaroFemurPlugin::ExportSurface(const daro::FemurPostprocessingPaths & paths,
                                    const orva::DataStorage::SetOfObjects * reloaded)
{
  const orva::ManualSegmentationToSurfaceFilter::Pointer filter = orva::ManualSegmentationToSurfaceFilter::New();
  if (!filter)
  {
    std::cout << "nullptr Pointer for ManualSegmentationToSurfaceFilter" << std::endl;
    return;
  }
  // The label just loaded; an earlier run's label of the same name comes first in the storage.
  orva::DataNode * labelNode = FirstImageNamed(reloaded, paths.surfaceName);
  if (!labelNode)
  {
    std::cout << "Failed to get the pointer of label node" << std::endl;
    return;
  }
  // The static_cast holds because FirstImageNamed answers only nodes whose data passed the
  // dynamic_cast to orva::Image.
  filter->SetInput(static_cast<const orva::Image *>(labelNode->GetData()));
  filter->SetThreshold(0.5);
  filter->SetSmooth(true);
  filter->SetTargetReduction(0.1f);
  filter->SetDecimate(true);

  const orva::DataNode::Pointer surfaceNode = orva::DataNode::New();
  surfaceNode->SetData(filter->GetOutput());
  // Starts at 0 for a label without a layer. The surface goes one higher: a label on layer 3 gives
  // a surface on layer 4.
  int layer = 0;
  labelNode->GetIntProperty("layer", layer);
  surfaceNode->SetIntProperty("layer", layer + 1);
  surfaceNode->SetProperty("Surface", orva::BoolProperty::New(true));
  // Label and surface share one name. A later search by that name still finds the label, since
  // FirstImageNamed passes over data that is not an image.
  surfaceNode->SetProperty("name", orva::StringProperty::New(paths.surfaceName.toStdString()));
  const orva::DataStorage::Pointer storage = GetDataStorage();
  storage->Add(surfaceNode, labelNode);
  surfaceNode->SetVisibility(true);

  vtkPolyData * polyData = nullptr;
  try
  {
    // The node's data is the filter output set above, hence the cast. Nothing in this method
    // updates the filter explicitly, so an ITK error raised while the mesh is fetched is caught
    // and logged here.
    polyData = static_cast<orva::Surface *>(surfaceNode->GetData())->GetVtkPolyData(0);
  }
  catch (const itk::ExceptionObject & error)
  {
    Log("Failed to build the surface " + paths.surfaceName + ": " + error.GetDescription());
    return;
  }
  if (!polyData)
  {
    Log("Failed to build the surface " + paths.surfaceName);
    return;
  }

  const vtkSmartPointer<daro::vtkOBJWriter> objWriter = vtkSmartPointer<daro::vtkOBJWriter>::New();
  objWriter->SetInputData(polyData);
  objWriter->SetFileName(paths.obj.toUtf8().constData());
  objWriter->Update();
  // Update() returns nothing, so the error code is the only sign of a failed write. A failed OBJ
  // is logged and the STL is still tried.
  if (objWriter->GetErrorCode() != 0)
  {
    Log("Failed to write " + paths.obj);
  }
  const vtkSmartPointer<vtkSTLWriter> stlWriter = vtkSmartPointer<vtkSTLWriter>::New();
  stlWriter->SetInputData(polyData);
  // The UTF-8 bytes live only until the end of this statement; VTK's setter keeps its own copy of
  // the name.
  stlWriter->SetFileName(paths.stl.toUtf8().constData());
  if (stlWriter->Write() != 1 || stlWriter->GetErrorCode() != 0)
  {
    Log("Failed to write " + paths.stl);
  }

  // The global form fits the views to all data, which now includes the new surface.
  UpdateView(orva::RenderingManager::GetInstance(), storage, true);
}

void DaroFemurPlugin::UpdateView(orva::RenderingManager::Pointer renderingManager, orva::DataStorage::Pointer storage,
                                 bool global)
{
  if (!renderingManager)
  {
    return;
  }
  if (global)
  {
    renderingManager->InitializeViewsByBoundingObjects(storage);
  }
  else
  {
    renderingManager->RequestUpdateAll(orva::RenderingManager::REQUEST_UPDATE_ALL);
  }
}

void DaroFemurPlugin::Log(const QString & text)
{
  orva::AppendToLogBox(m_Controls.m_OutputText, text);
}

void DaroFemurPlugin::LogFailure(const QString & text, const QStringList & errorLines)
{
  Log(text);
  for (const QString & line : errorLines)
  {
    Log("  " + line);
  }
}

QString DaroFemurPlugin::RunScript(orva::OutsideProgramRunner & runner, const QStringList & arguments, QStringList & errorLines)
{
  const QString folder = ScriptsFolder();
  const QString commandLine = orva::CommandLineText("python", arguments);
  // Segmentation uses one list for both scripts. Without this, an early return below would show
  // the first script's lines under the second one's failure.
  errorLines.clear();
  // Looks for the script first, so a missing file gets a clear message of its own. The first
  // argument is a path relative to the folder, such as "src/Kestrum.py", so the list must not be
  // empty.
  if (!QFileInfo(folder + "/" + arguments.first()).isFile())
  {
    return commandLine + ": the script " + folder + "/" + arguments.first() + " does not exist";
  }
  const orva::OutsideProgramRun run = runner.Run("python", arguments, folder);
  errorLines = run.lastErrorLines;
  // Callers take an empty text as success; a failure always carries the command line and so is
  // never empty.
  return run.Succeeded() ? QString() : commandLine + ": " + run.error;
}

bool DaroFemurPlugin::CheckWorkingDirectory()
{
  if (m_WorkingDir.isEmpty())
  {
    Log("No working directory: choose one with \"Set Directory\" first.");
    return false;
  }
  return true;
}

bool DaroFemurPlugin::CheckCaseName(const QString & name, const QString & caseFolder)
{
  // The node's name becomes a folder name, so both the name itself and the joined path have to
  // pass before anything is created or saved.
  const QString reason = orva::CheckPathName(name);
  if (!reason.isEmpty())
  {
    Log("Cannot make a case folder of this name: " + reason);
    return false;
  }
  if (!orva::IsInsideFolder(m_WorkingDir, caseFolder))
  {
    Log("The case folder " + caseFolder + " lies outside the working directory " + m_WorkingDir);
    return false;
  }
  return true;
}

bool DaroFemurPlugin::CheckResultFile(const QString & path, const QDateTime & since)
{
  if (!QFileInfo(path).isFile())
  {
    Log("Missing result file: " + path);
    return false;
  }
  // A default-constructed QDateTime is not valid, so a caller that passes one gets the existence
  // test alone.
  if (since.isValid() && !orva::WrittenSince(path, since))
  {
    Log("Result file left by an earlier run, not written by this one: " + path);
    return false;
  }
  return true;
}

bool DaroFemurPlugin::SaveData(const orva::BaseData * data, const QString & path)
{
  try
  {
    orva::IOUtil::Save(data, path.toStdString());
    return true;
  }
  catch (const itk::ExceptionObject & error)
  {
    Log("Failed to save " + path + ": " + error.GetDescription());
    return false;
  }
}

orva::DataStorage::SetOfObjects::Pointer DaroFemurPlugin::LoadFile(const QString & path)
{
  try
  {
    return orva::IOUtil::Load(path.toStdString(), GetDataStorage());
  }
  catch (const itk::ExceptionObject & error)
  {
    Log("Failed to load " + path + ": " + error.GetDescription());
    // An empty set instead of null lets callers ask for its size or loop over it without a further
    // test.
    return orva::DataStorage::SetOfObjects::New();
  }
}
