// One client run of the XNAT transfer benchmark, timed by its driver (xnattransfers-vs-curl.py):
//   XnatTransfersBench <server url> <project> <subject> <experiment> <scan> <download folder>
// The credentials come from the environment variables XNAT_USER and XNAT_PASSWORD.
// Logs in, walks the tree down to the scan as the tree browser does, then downloads the scan's
// DICOM resource through the browser's downloader: the zip of the series, its flat extraction into
// the resource's folder below the download folder, and the first file loaded into a data storage.
// Prints the seconds of the download (the walk left out), what was extracted and loaded, and the
// process's peak resident memory. Silent mode: any message box is a failure, answered and reported.
#include "QorvaXnatDownloader.h"
#include "XnatBenchProfile.h"

#include "orvaImage.h"
#include "orvaModalDialogs.h"
#include "orvaQtSafeApplication.h"
#include "orvaStandaloneDataStorage.h"
#include "zorbException.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatSession.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>

namespace
{

/** The child of `object` whose id, name or label is `step`, fetched first. */
zorbXnatObject * Child(zorbXnatObject * object, const QString & step)
{
  object->fetch();
  for (zorbXnatObject * child : object->children())
  {
    if (child->id() == step || child->name() == step || child->property(QStringLiteral("label")) == step)
    {
      return child;
    }
  }
  throw zorbException(QStringLiteral("No %1 below %2.").arg(step, object->resourceUri()));
}

/** The files below a folder and the sum of their sizes, hidden ones included. */
QPair<int, qint64> FilesBelow(const QString & folder)
{
  QPair<int, qint64> files{ 0, 0 };
  QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (entries.hasNext())
  {
    entries.next();
    ++files.first;
    files.second += entries.fileInfo().size();
  }
  return files;
}

QString Describe(const orva::DataNode * node)
{
  QString text = QString::fromStdString(node->GetName());
  if (const auto * image = dynamic_cast<const orva::Image *>(node->GetData()))
  {
    text += QStringLiteral(", a %1-D image").arg(image->GetDimension());
    for (unsigned int axis = 0; axis < image->GetDimension(); ++axis)
    {
      text += (axis ? QStringLiteral(" x ") : QStringLiteral(" of ")) + QString::number(image->GetDimension(axis));
    }
  }
  return text;
}

} // namespace

int main(int argc, char ** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  orva::QtSafeApplication application(argc, argv);
  orva::QtSafeApplication::SetMessageBoxesEnabled(false);
  const QStringList arguments = application.arguments();
  if (arguments.size() != 7)
  {
    std::fprintf(stderr, "usage: XnatTransfersBench <url> <project> <subject> <experiment> <scan> <download folder>\n");
    return 2;
  }
  QStringList boxes;
  orva::ModalDialogs::Answerer answerer([&boxes](QDialog & dialog) {
    auto * box = qobject_cast<QMessageBox *>(&dialog);
    boxes << (box ? box->text() + QLatin1Char(' ') + box->informativeText() : dialog.windowTitle());
    return int(QMessageBox::Ok);
  });
  try
  {
    zorbXnatSession session(XnatBenchProfile(arguments.at(1)));
    session.open();
    zorbXnatObject * experiment = Child(Child(Child(session.dataModel(), arguments.at(2)), arguments.at(3)),
                                        arguments.at(4));
    zorbXnatObject * scan = Child(Child(experiment, QStringLiteral("scans")), arguments.at(5));

    orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
    const QString folder = arguments.at(6).endsWith(QLatin1Char('/')) ? arguments.at(6) : arguments.at(6) + '/';
    QorvaXnatDownloader downloader;
    downloader.SetDownloadFolder(folder);
    downloader.SetSilentMode(true);
    downloader.SetDataStorage(storage);
    downloader.SetServerAddress(arguments.at(1));

    QElapsedTimer clock;
    clock.start();
    const bool downloaded = downloader.Download(scan, true);
    const double seconds = clock.nsecsElapsed() / 1e9;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const QPair<int, qint64> files = FilesBelow(folder);
    QTextStream out(stdout);
    out << files.first << " files, " << files.second << " bytes below the download folder; download, extraction "
        << "and loading in " << seconds << " s, peak " << usage.ru_maxrss / 1024 << " MB\n";
    const orva::DataStorage::SetOfObjects::ConstPointer nodes = storage->GetAll();
    for (const orva::DataNode::Pointer & node : *nodes)
    {
      out << "loaded: " << Describe(node) << '\n';
    }
    if (!downloaded || !boxes.isEmpty() || nodes->Size() != 1)
    {
      std::fprintf(stderr, "failed: %s\n",
                   qPrintable(boxes.isEmpty() ? QStringLiteral("nothing loaded") : boxes.join("; ")));
      return 1;
    }
  }
  catch (const zorbException & failure)
  {
    std::fprintf(stderr, "failed: %s\n", failure.what());
    return 1;
  }
  return 0;
}
