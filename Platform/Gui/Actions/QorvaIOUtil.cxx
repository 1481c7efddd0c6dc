#include "QorvaIOUtil.h"

#include "QorvaBackgroundRead.h"
#include "QorvaMessageBox.h"
#include "orvaCoreObjectFactory.h"
#include "orvaDicomSeriesReader.h"
#include "orvaIOUtil.h"
#include "orvaQtSafeApplication.h"

#include "lumlog.h"

#include <QFileInfo>
#include <QSet>

#include <itkMacro.h>

#include <vector>

namespace
{

/** What became of one of the files asked for. */
struct FileRead
{
  QString path;
  std::vector<orva::BaseData::Pointer> data;
  bool failed = false;
  QString failure;      // why
  bool skipped = false; // a slice of a series read or refused already
};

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

/** Reads the files one after the other (on the read's thread); false when the user cancelled. */
bool ReadFiles(const QStringList & paths, orva::FileOrigin origin, QorvaBackgroundRead::Progress & progress,
               std::vector<FileRead> & reads)
{
  QSet<QString> seriesDone; // the files of series read or refused so far (absolute paths)
  const orva::ReadProgress steps = [&progress](std::size_t done, std::size_t total) { return progress.Step(done, total); };
  for (int i = 0; i < paths.size(); ++i)
  {
    FileRead read;
    read.path = paths[i];
    if (seriesDone.contains(QFileInfo(read.path).absoluteFilePath()))
    {
      read.skipped = true;
      reads.push_back(read);
      continue;
    }
    progress.StartFile(QFileInfo(read.path).fileName(), i + 1, paths.size());
    try
    {
      read.data = orva::IOUtil::Load(read.path.toStdString(), steps, origin);
      for (const orva::BaseData::Pointer & data : read.data)
      {
        for (const std::string & file : orva::IOUtil::GetFilesRead(*data))
        {
          seriesDone.insert(QFileInfo(QString::fromStdString(file)).absoluteFilePath());
        }
      }
    }
    catch (const orva::ReadCancelled &)
    {
      return false;
    }
    catch (const itk::ExceptionObject & exception)
    {
      read.failed = true;
      read.failure = QString::fromLocal8Bit(exception.GetDescription());
      AddSeriesOf(read.path, seriesDone);
    }
    catch (const std::exception & exception)
    {
      read.failed = true;
      read.failure = QString::fromLocal8Bit(exception.what());
      AddSeriesOf(read.path, seriesDone);
    }
    // A read that could not stop midway is thrown away when Cancel came during it.
    if (progress.IsCancelled())
    {
      return false;
    }
    reads.push_back(std::move(read));
  }
  return true;
}

} // namespace

orva::DataStorage::SetOfObjects::Pointer QorvaIOUtil::Load(const QStringList & paths, orva::DataStorage & storage,
                                                           QWidget * parent, orva::FileOrigin origin)
{
  const orva::DataStorage::Pointer keptStorage(&storage); // stays while the read is waited for
  std::vector<FileRead> reads;
  bool completed = false;
  QorvaBackgroundRead::Run(
    [&](QorvaBackgroundRead::Progress & progress) { completed = ReadFiles(paths, origin, progress, reads); }, parent);
  orva::DataStorage::SetOfObjects::Pointer loaded = orva::DataStorage::SetOfObjects::New();
  if (!completed)
  {
    LUM_INFO << "Loading cancelled: nothing of " << paths.join(QStringLiteral(", ")) << " was loaded";
    return loaded;
  }
  QStringList failures;
  QStringList notices; // what readers found and loaded otherwise than a file makes one expect
  for (const FileRead & read : reads)
  {
    if (read.skipped)
    {
      LUM_INFO << "Not loaded again: " << read.path << " is a slice of a series opened or refused already";
    }
    else if (read.failed)
    {
      LUM_WARN << "Could not load " << read.path << ": " << read.failure;
      failures << QStringLiteral("%1: %2").arg(read.path, read.failure);
    }
    else
    {
      const orva::DataStorage::SetOfObjects::Pointer nodes = orva::IOUtil::AddNodes(read.path.toStdString(), read.data,
                                                                                    storage);
      for (const orva::DataNode::Pointer & node : *nodes)
      {
        loaded->push_back(node);
      }
      LUM_INFO << "Loaded " << read.path;
      for (const orva::BaseData::Pointer & data : read.data)
      {
        const std::string notice = orva::IOUtil::GetReadNotice(*data);
        if (!notice.empty())
        {
          notices << QString::fromStdString(notice);
        }
      }
    }
  }
  if (!notices.isEmpty() && orva::QtSafeApplication::AreMessageBoxesEnabled())
  {
    QorvaMessageBox::information(parent, QStringLiteral("Open files"), notices.join(QStringLiteral("\n\n")));
  }
  if (!failures.isEmpty() && orva::QtSafeApplication::AreMessageBoxesEnabled())
  {
    QorvaMessageBox::warning(parent, QStringLiteral("Open files"),
                             QStringLiteral("These files could not be opened:\n\n%1").arg(failures.join(QLatin1Char('\n'))));
  }
  return loaded;
}

QString QorvaIOUtil::GetFileOpenFilter()
{
  return QString::fromStdString(orva::CoreObjectFactory::GetInstance()->GetFileExtensions());
}
