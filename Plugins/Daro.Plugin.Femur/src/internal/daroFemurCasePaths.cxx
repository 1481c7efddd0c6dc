/*
 * Derives the case ID and side from node names and joins them into the file paths and script
 * arguments of both femur steps. It is plain text work: nothing here touches the disk or checks a
 * name.
 */
#include "daroFemurCasePaths.h"

namespace daro
{

QString FemurCaseId(const QString & name)
{
  // Works on a copy, since replace() changes the string in place. Kept empty parts count: "CT__07"
  // splits into "CT", "" and "07" and gives "_07".
  const QStringList parts = QString(name).replace('.', '_').split('_', Qt::KeepEmptyParts);
  return parts.size() < 3 ? QString() : parts[1] + "_" + parts[2];
}

QString FemurSide(const QString & labelName)
{
  return labelName.contains("Left", Qt::CaseSensitive) ? "Left" : "Right";
}

// Members are initialised in the order of their declaration, so caseFolder and dir must stay
// declared ahead of the paths built from them.
FemurSegmentationPaths::FemurSegmentationPaths(const QString & workingDir, const QString & name)
  : caseFolder(workingDir + "/" + name)
  , image(caseFolder + "/" + name + ".nii.gz")
  , dir(caseFolder + "/")
  , preprocessedCT(dir + "/Preprocessing/Zero_" + name + ".nii.gz")
  , leftLabel(dir + "/Segmentation/Zero_" + name + ".nii.gz_Left0.nii.gz")
  , rightLabel(dir + "/Segmentation/Zero_" + name + ".nii.gz_Right0.nii.gz")
{
}

QStringList FemurSegmentationPaths::PreprocessingArguments() const
{
  return { "src/Kestrum.py", dir };
}

QStringList FemurSegmentationPaths::SegmentationArguments() const
{
  return { "src/Dovrel.py", "--train=False", "--deploy_data_dir=" + dir + "/Preprocessing/",
           "--deploy_output_dir=" + dir + "//Segmentation/" };
}

// The same order rule applies: id, side, caseDir and surfaceName come before their users.
FemurPostprocessingPaths::FemurPostprocessingPaths(const QString & workingDir, const QString & caseId,
                                                   const QString & labelName)
  : id(caseId)
  , side(FemurSide(labelName))
  , caseDir(workingDir + "/" + id + "/")
  , postCT(caseDir + "/Segmentation/PostCT_" + id + "_" + side + ".nii.gz")
  , postLabel(caseDir + "/Segmentation/PostLabel_" + id + "_" + side + ".nii.gz")
  , surfaceName("PostLabel_" + id + "_" + side)
  , obj(caseDir + "/Segmentation/" + surfaceName + ".obj")
  , stl(caseDir + "/Segmentation/" + surfaceName + ".stl")
{
}

QStringList FemurPostprocessingPaths::PostprocessingArguments() const
{
  return { "src/Ambrith.py", postCT, postLabel, postLabel };
}

} // namespace daro
