#include "QorvaIOUtil.h"

#include "orvaCoreObjectFactory.h"
#include "orvaDicomSeriesReader.h"
#include "orvaIOUtil.h"
#include "orvaQtSafeApplication.h"

#include "lumlog.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QSet>

#include <itkMacro.h>

namespace
{

/** Adds the files of the DICOM series of `path` (a refused one: the reason holds for each of its
 *  slices, and reading it again for each would take as long each time). */
void AddSeriesOf(const QString & path, QSet<QString> & files)
{
  const std::string file = path.toStdString();
  if (!orva::DicomSeriesReader().CanRead(file))
  {
    return;
  }
  for (const std::string & member : orva::DicomSeriesReader::GetSeriesFiles(file))
  {
    files.insert(QFileInfo(QString::fromStdString(member)).absoluteFilePath());
  }
}

} // namespace

orva::DataStorage::SetOfObjects::Pointer QorvaIOUtil::Load(const QStringList & paths, orva::DataStorage & storage,
                                                           QWidget * parent)
{
  orva::DataStorage::SetOfObjects::Pointer loaded = orva::DataStorage::SetOfObjects::New();
  QStringList failures;
  QSet<QString> seriesDone; // the files of series read or refused so far (absolute paths)
  for (const QString & path : paths)
  {
    if (seriesDone.contains(QFileInfo(path).absoluteFilePath()))
    {
      LUM_INFO << "Not loaded again: " << path << " is a slice of a series opened or refused already";
      continue;
    }
    try
    {
      orva::DataStorage::SetOfObjects::Pointer nodes = orva::IOUtil::Load(path.toStdString(), storage);
      for (const orva::DataNode::Pointer & node : *nodes)
      {
        loaded->push_back(node);
        for (const std::string & file : orva::IOUtil::GetFilesRead(*node->GetData()))
        {
          seriesDone.insert(QFileInfo(QString::fromStdString(file)).absoluteFilePath());
        }
      }
      LUM_INFO << "Loaded " << path;
    }
    catch (const itk::ExceptionObject & exception)
    {
      LUM_WARN << "Could not load " << path << ": " << exception.GetDescription();
      failures << QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(exception.GetDescription()));
      AddSeriesOf(path, seriesDone);
    }
    catch (const std::exception & exception)
    {
      LUM_WARN << "Could not load " << path << ": " << exception.what();
      failures << QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(exception.what()));
      AddSeriesOf(path, seriesDone);
    }
  }
  if (!failures.isEmpty() && orva::QtSafeApplication::AreMessageBoxesEnabled())
  {
    QMessageBox::warning(parent, QStringLiteral("Open files"),
                         QStringLiteral("These files could not be opened:\n\n%1").arg(failures.join(QLatin1Char('\n'))));
  }
  return loaded;
}

QString QorvaIOUtil::GetFileOpenFilter()
{
  return QString::fromStdString(orva::CoreObjectFactory::GetInstance()->GetFileExtensions());
}
