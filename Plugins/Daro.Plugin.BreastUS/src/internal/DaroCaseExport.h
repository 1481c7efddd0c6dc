#ifndef DaroCaseExport_h
#define DaroCaseExport_h

#include "orvaDataStorage.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <ostream>

/** Writes the images of a data storage as case folders. Each top-level image goes, with the
 *  nodes derived directly from it, into the folder named by its case ID: the first part of its
 *  first derived node's name split at "-", "_" and blanks ("P012" for "P012-lesion"). Files:
 *  <out>/<ID>/<derived name>.nii.gz for the derived nodes, then <out>/<ID>/<ID>-CT.nii.gz for
 *  the image; an image without derived nodes is written as <out>/Temp-CT.nii.gz.
 *
 *  Names that cannot be one file or folder name inside the output folder are refused, and a file
 *  that an earlier node of the same export wrote is not overwritten: both are reported as
 *  problems, as are failed saves. Progress lines go to `out` ("Name: ", "Child Name: ", "ID: ",
 *  " is not an image", "Failed to save file: "). */
class DaroCaseExport
{
public:
  DaroCaseExport(const QString & outputFolder, std::ostream & out);

  /** Exports the storage's top-level images in storage order; returns the problems, one line
   *  each (none when every file was written). An empty output folder exports nothing. */
  QStringList Run(const orva::DataStorage * storage);

  /** The case ID a derived node's name gives: its text before the first "-", "_" or blank. */
  static QString CaseId(const QString & derivedName);

private:
  void ExportCase(const orva::DataStorage * storage, const orva::DataNode * image);
  /** Saves `node`'s data as `folder` + "/" + `fileName` unless that file leaves the output folder
   *  or was written already in this export; `failure` follows "Failed to save file: ". */
  void Save(const orva::DataNode * node, const QString & folder, const QString & fileName, const QString & failure);
  void Problem(const QString & text);

  QString m_OutputFolder;
  std::ostream & m_Out;
  QStringList m_Problems;
  QHash<QString, QString> m_Written; // file (as the file system compares names) -> node name
};

#endif
