#ifndef daroFemurCasePaths_h
#define daroFemurCasePaths_h

#include <QString>
#include <QStringList>

namespace daro
{

/** The case ID of a node name: every "." becomes "_", the result is split at "_" (empty parts
 *  kept) and the second and third parts are joined by "_" ("Zero_case_07" and
 *  "Zero_case_07.nii.gz_Left0" both give "case_07"). Empty when the name has fewer than three
 *  parts, since an ID always holds the "_". */
QString FemurCaseId(const QString & name);

/** "Left" when the label name contains "Left" (case-sensitive), otherwise "Right". */
QString FemurSide(const QString & labelName);

/** The folders, files and script arguments of the segmentation of the image named `name`. The
 *  pieces are joined as they are, so separators may come doubled. */
struct FemurSegmentationPaths
{
  FemurSegmentationPaths(const QString & workingDir, const QString & name);

  QString caseFolder;     // <working dir>/<name>
  QString image;          // the saved input image, <case folder>/<name>.nii.gz
  QString dir;            // <case folder>/, the argument of both scripts
  QString preprocessedCT; // <dir>/Preprocessing/Zero_<name>.nii.gz
  QString leftLabel;      // <dir>/Segmentation/Zero_<name>.nii.gz_Left0.nii.gz
  QString rightLabel;     // <dir>/Segmentation/Zero_<name>.nii.gz_Right0.nii.gz

  QStringList PreprocessingArguments() const;
  QStringList SegmentationArguments() const;
};

/** The files and script arguments of the post-processing of one case and side. */
struct FemurPostprocessingPaths
{
  FemurPostprocessingPaths(const QString & workingDir, const QString & id, const QString & labelName);

  QString id;
  QString side;        // FemurSide of the label name
  QString caseDir;     // <working dir>/<ID>/
  QString postCT;      // <case dir>/Segmentation/PostCT_<ID>_<side>.nii.gz
  QString postLabel;   // <case dir>/Segmentation/PostLabel_<ID>_<side>.nii.gz
  QString surfaceName; // PostLabel_<ID>_<side>, the name the reloaded label gets
  QString obj;         // <case dir>/Segmentation/PostLabel_<ID>_<side>.obj
  QString stl;         // the same with .stl

  QStringList PostprocessingArguments() const;
};

} // namespace daro

#endif
