#include "QorvaIOUtil.h"

#include "orvaCoreObjectFactory.h"
#include "orvaIOUtil.h"
#include "orvaQtSafeApplication.h"

#include "lumlog.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QSet>

#include <itkMacro.h>

orva::DataStorage::SetOfObjects::Pointer QorvaIOUtil::Load(const QStringList & paths, orva::DataStorage & storage,
                                                           QWidget * parent)
{
  orva::DataStorage::SetOfObjects::Pointer loaded = orva::DataStorage::SetOfObjects::New();
  QStringList failures;
  QSet<QString> alreadyRead; // the other files of series read so far (absolute paths)
  for (const QString & path : paths)
  {
    if (alreadyRead.contains(QFileInfo(path).absoluteFilePath()))
    {
      LUM_INFO << "Not loaded again: " << path << " is a slice of a series loaded already";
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
          alreadyRead.insert(QFileInfo(QString::fromStdString(file)).absoluteFilePath());
        }
      }
      LUM_INFO << "Loaded " << path;
    }
    catch (const itk::ExceptionObject & exception)
    {
      LUM_WARN << "Could not load " << path << ": " << exception.GetDescription();
      failures << QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(exception.GetDescription()));
    }
    catch (const std::exception & exception)
    {
      LUM_WARN << "Could not load " << path << ": " << exception.what();
      failures << QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(exception.what()));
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
