/*
 * Walks the top-level nodes of a storage and saves each image with its direct derived nodes. Run
 * resets the per-export lists and calls ExportCase, which settles the case ID and folder from the
 * first derived node, then saves the derived nodes and the image. Files are written through Save
 * alone, which refuses paths outside the output folder and paths already in m_Written. Refusals go
 * through Problem to both the progress stream and the returned list, while a failed save prints
 * its own wording.
 */
#include "DaroCaseExport.h"

#include "orvaIOUtil.h"
#include "orvaImage.h"
#include "orvaNodePredicateFirstLevel.h"
#include "orvaPathNames.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace
{

QString NameOf(const orva::DataNode * node)
{
  return QString::fromStdString(node->GetName());
}

/** A file's key in the list of written files: the clean absolute path, compared the way the
 *  file system compares names. */
QString FileKey(const QString & path)
{
  // Folds ".", ".." and doubled slashes, so two spellings of one path give the same key.
  const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
  return clean.toLower();
#else
  return clean;
#endif
}

} // namespace

DaroCaseExport::DaroCaseExport(const QString & outputFolder, std::ostream & out)
  : m_OutputFolder(outputFolder)
  , m_Out(out)
{
}

QString DaroCaseExport::CaseId(const QString & derivedName)
{
  static const QRegularExpression separators(QStringLiteral("(-|_| )"));
  // Empty parts are kept, so there is a first entry even when the name starts with a separator:
  // "-lesion" gives an empty ID, which ExportCase refuses.
  return derivedName.split(separators).first();
}

QStringList DaroCaseExport::Run(const orva::DataStorage * storage)
{
  m_Problems.clear();
  m_Written.clear();
  if (m_OutputFolder.isEmpty())
  {
    Problem(QStringLiteral("No output folder was chosen: nothing is exported."));
    return m_Problems;
  }
  const orva::DataStorage::SetOfObjects::ConstPointer topLevel = storage->GetSubset(
    orva::NodePredicateFirstLevel::New(storage));
  for (const orva::DataNode::Pointer & node : *topLevel)
  {
    if (dynamic_cast<const orva::Image *>(node->GetData()) == nullptr)
    {
      m_Out << node->GetName() << " is not an image" << std::endl;
      continue;
    }
    ExportCase(storage, node);
  }
  return m_Problems;
}

void DaroCaseExport::ExportCase(const orva::DataStorage * storage, const orva::DataNode * image)
{
  m_Out << "Name: " << image->GetName() << std::endl;
  QString caseFolder = m_OutputFolder;
  // Stays in use when the image has no derived nodes. A second such image in the same export gets
  // the same path, and Save refuses it once the first was written.
  QString id = QStringLiteral("Temp");

  const orva::DataStorage::SetOfObjects::ConstPointer derived = storage->GetDerivations(image, nullptr, true);
  for (orva::DataStorage::SetOfObjects::ElementIdentifier count = 0; count < derived->Size(); ++count)
  {
    const orva::DataNode * child = derived->ElementAt(count);
    const QString childName = NameOf(child);
    m_Out << "Child Name: " << child->GetName() << std::endl;
    // Only the first derived node decides the ID; later ones go into the same folder whatever
    // their names begin with.
    if (count == 0)
    {
      id = CaseId(childName);
      m_Out << "ID: " << id.toStdString() << std::endl;
      const QString refused = orva::CheckPathName(id);
      caseFolder = m_OutputFolder + "/" + id;
      if (!refused.isEmpty() || !orva::IsInsideFolder(m_OutputFolder, caseFolder))
      {
        Problem(QStringLiteral("Case of '%1' not exported: the case ID '%2' from '%3' cannot name a folder in %4 (%5).")
                  .arg(NameOf(image), id, childName, m_OutputFolder,
                       refused.isEmpty() ? QStringLiteral("it leads out of the folder") : refused));
        // Leaves out the whole case, its image included, whereas a bad child name further down
        // skips only that child.
        return;
      }
      QDir(m_OutputFolder).mkdir(id);
    }
    const QString refused = orva::CheckPathName(childName);
    if (!refused.isEmpty())
    {
      Problem(QStringLiteral("'%1' not exported: its name cannot name a file (%2).").arg(childName, refused));
      continue;
    }
    Save(child, caseFolder, childName + ".nii.gz", childName);
  }
  // Saved last, so a derived node called "P020-CT" in case P020 takes the file name first and the
  // image is then refused.
  Save(image, caseFolder, id + "-CT.nii.gz", caseFolder + "/" + id + "-CT.nii.gz");
}

void DaroCaseExport::Save(const orva::DataNode * node, const QString & folder, const QString & fileName,
                          const QString & failure)
{
  const QString path = folder + "/" + fileName;
  const QString name = NameOf(node);
  if (!orva::IsInsideFolder(m_OutputFolder, path))
  {
    Problem(QStringLiteral("'%1' not exported: %2 leads out of the output folder.").arg(name, path));
    return;
  }
  const QString key = FileKey(path);
  const auto written = m_Written.constFind(key);
  if (written != m_Written.constEnd())
  {
    Problem(QStringLiteral("'%1' not exported: %2 was already written for '%3' in this export.").arg(name, path, *written));
    return;
  }
  if (!orva::IOUtil::SaveBaseData(node->GetData(), path.toStdString()))
  {
    m_Out << "Failed to save file: " << failure.toStdString();
    m_Problems << QStringLiteral("'%1' could not be saved as %2.").arg(name, path);
    return;
  }
  // Entered only after a successful save, so a failed one does not block the path for a later
  // node.
  m_Written.insert(key, name);
}

void DaroCaseExport::Problem(const QString & text)
{
  m_Out << text.toStdString() << std::endl;
  m_Problems << text;
}
