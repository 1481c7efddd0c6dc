// Template construction: the image list of a folder of masks, their average (MaskAverager), its
// remeshing (ACVD) and conversion to STL (Polvane), and the template loaded into the storage.
#include "ShapeModeling.h"

#include "QorvaFileDialog.h"
#include "ShapeModelingListFile.h"
#include "ShapeModelingProgramRunner.h"

#include <QDir>

#include <iostream>

void ShapeModeling::Tem_OpenDirectory()
{
  m_ImageDir = QorvaFileDialog::getExistingDirectory(nullptr, tr("Open Directory"), QString(),
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
  this->Log("Image directory for template: " + m_ImageDir);
  if (m_ImageDir.isEmpty())
  {
    return; // cancelled: an empty folder name would list the current folder
  }

  // Unsorted asks for no ordering, so the lines of the image list follow the order in which the
  // folder's entries are read.
  const QStringList masks = QDir(m_ImageDir).entryList({"*.nii", "*.NII", "*.nii.gz", "*.hdr"}, QDir::Files, QDir::Unsorted);
  for (const QString & mask : masks)
  {
    std::cout << mask.toStdString() << std::endl;
    this->Log(mask);
  }

  // The folder is checked like a mask name because it becomes part of each list line.
  if (!this->CheckWorkingDirectory() || !this->CheckListField(m_ImageDir, "The image directory cannot stand in the image list"))
  {
    return;
  }
  ShapeModelingListFile list(m_WorkingDir + "/imagelist.txt");
  if (!list.Open())
  {
    this->Log("Error! Could not write " + list.Path());
    return;
  }
  for (const QString & mask : masks)
  {
    // A refused mask is left out by itself; the others still reach the list.
    if (this->CheckListField(mask, "Mask skipped"))
    {
      list.AddLine(ShapeModelingListFile::MaskIdentifier(mask) + "," + m_ImageDir + "/" + mask);
    }
  }
  // Closing can fail after a good Open, so the result is tested here too.
  if (!list.Close())
  {
    this->Log("Error! Could not write " + list.Path());
  }
}

void ShapeModeling::Tem_Construct()
{
  ShapeModelingProgramRunner runner = this->NewRunner();
  this->StartProgress();
  if (!this->CheckWorkingDirectory())
  {
    return;
  }
  const QString & wd = m_WorkingDir;
  // The three programs form a chain in which each reads the file the one before it wrote; built
  // carries the outcome along, and the first failure skips the rest.
  bool built = runner.Run("MaskAverager", {wd + "/imagelist.txt", wd + "/", wd + "/log.txt"}, wd,
                          {wd + "/SmoothAverageSurface.vtk"}, true, "ACVD, Polvane and loading the template");
  if (built)
  {
    m_Controls.m_ProgressBar->setValue(80);
    // A text that is not a whole number gives 0 here, and that 0 is what ACVD receives.
    const int vertices = m_Controls.m_Template_NVerticesInput->text().toInt(nullptr, 10);
    built = runner.Run("ACVD", {wd + "/SmoothAverageSurface.vtk", QString::number(vertices), "0", "-o", wd, "-of", "Template.vtk"},
                       wd, {wd + "/Template.vtk"}, false, "Polvane and loading the template");
  }
  if (built)
  {
    m_Controls.m_ProgressBar->setValue(90);
    built = runner.Run("Polvane", {wd + "/Template.vtk", wd + "/Template.stl"}, wd, {wd + "/Template.stl"}, false,
                       "loading the template");
  }
  // A stopped run also leaves built false, so the stop is asked for separately; after it neither
  // the storage nor the progress bar may be touched.
  if (runner.IsStopped())
  {
    return;
  }
  // The short circuit keeps an STL left by an earlier construction from being loaded when a
  // program failed.
  built = built && this->LoadResult(wd + "/Template.stl").IsNotNull();
  if (built)
  {
    this->ShowResults();
  }
  // Reached on failure as well, with the bar at the last step begun: 80 when ACVD fails, 90 when
  // Polvane does.
  this->FinishProgress(built);
}
