#include "QorvaXnatDownloader.h"

#include "QorvaFlatZipExtractor.h"
#include "QorvaHttpStatusCodeHandler.h"
#include "QorvaIOUtil.h"
#include "QorvaMessageBox.h"
#include "QorvaPreferencesDialog.h"
#include "QorvaXnatFailureCause.h"
#include "QorvaXnatLocalPaths.h"
#include "QorvaXnatOrigin.h"
#include "QorvaXnatTreeGuard.h"

#include "lumlog.h"
#include "orvaCoreObjectFactory.h"
#include "orvaDataStorage.h"
#include "orvaException.h"
#include "orvaRenderingManager.h"
#include "orvaStringProperty.h"
#include "zorbRuntimeException.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatDigest.h"
#include "zorbXnatFile.h"
#include "zorbXnatResource.h"
#include "zorbXnatScan.h"
#include "zorbXnatSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace
{

const QString PreferencePageId = QStringLiteral("org.orva.gui.qt.application.XnatConnectionPreferencePage");

/** The server path of an object; a name that cannot address anything (such as "..") makes the
 *  library refuse it, and that refusal is returned instead. */
QorvaXnatLocalPath ServerPath(const zorbXnatObject * object)
{
  try
  {
    return { object->resourceUri(), QString() };
  }
  catch (const zorbException & refusal)
  {
    return { QString(), QStringLiteral("Refusing to download from the server: %1").arg(refusal.message()) };
  }
}

/** Whether the platform has a reader for the file. */
bool CanOpen(const QString & path)
{
  return orva::CoreObjectFactory::GetInstance()->FindReader(path.toStdString()) != nullptr;
}

/** The object as the tree shows it: its name, else its label, else its id (a scan has no name). */
QString ShownName(const zorbXnatObject * object)
{
  if (!object->name().isEmpty())
  {
    return object->name();
  }
  const QString label = object->property(zorbXnatObject::LABEL);
  return label.isEmpty() ? object->id() : label;
}

/** The session whose tree holds the object; null when none does. */
zorbXnatSession * SessionOf(const zorbXnatObject * object)
{
  const zorbXnatObject * root = object;
  while (root->parent())
  {
    root = root->parent();
  }
  const auto * dataModel = dynamic_cast<const zorbXnatDataModel *>(root);
  return dataModel ? dataModel->session() : nullptr;
}

/** The local folder of a resource: below the folder of the server it is on. */
QorvaXnatLocalPath LocalResourceFolder(const QString & downloadFolder, const zorbXnatObject * resource)
{
  const zorbXnatSession * session = SessionOf(resource);
  if (!session)
  {
    return { QString(), QStringLiteral("Refusing to download %1: it belongs to no XNAT session.").arg(resource->name()) };
  }
  const QorvaXnatLocalPath serverFolder = QorvaXnatLocalPaths::ServerFolder(downloadFolder, session->url());
  if (serverFolder.IsRefused())
  {
    return serverFolder;
  }
  const QorvaXnatLocalPath serverPath = ServerPath(resource);
  return serverPath.IsRefused() ? serverPath : QorvaXnatLocalPaths::ResourceFolder(serverFolder.path, serverPath.path);
}

/** Whether a local copy may stand for the file: where the server's listing gives the file's MD5
 *  digest, the copy must have it. */
bool MatchesListedDigest(const QString & path, const zorbXnatFile * file)
{
  const QString listed = file->property(zorbXnatFile::FILE_DIGEST);
  if (!zorbXnatDigest::isDigest(listed))
  {
    return true;
  }
  QFile copy(path);
  QCryptographicHash digest(QCryptographicHash::Md5);
  return copy.open(QIODevice::ReadOnly) && digest.addData(&copy) &&
         zorbXnatDigest::same(QString::fromLatin1(digest.result().toHex()), listed);
}

/** The folders a download makes for itself (a folder with its missing parents): unless kept, the
 *  ones it made are removed again when it ends, so that a download that fails or is refused
 *  leaves no empty folder chain behind. Folders that hold something stay. */
class MadeFolders
{
public:
  MadeFolders() = default;
  MadeFolders(const MadeFolders &) = delete;
  MadeFolders & operator=(const MadeFolders &) = delete;

  ~MadeFolders()
  {
    if (m_Top.isEmpty())
    {
      return;
    }
    for (QString folder = m_Folder; QDir().rmdir(folder) && folder != m_Top;)
    {
      folder = QFileInfo(folder).path();
    }
  }

  /** Makes the folder with its parents; false when that fails. */
  bool Make(const QString & folder)
  {
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString top;
    for (QString missing = path; !QFileInfo::exists(missing); missing = QFileInfo(missing).path())
    {
      top = missing;
      if (QFileInfo(missing).path() == missing)
      {
        break;
      }
    }
    m_Folder = path;
    m_Top = top;
    return QDir().mkpath(path);
  }

  /** The download went through: what it made stays. */
  void Keep() { m_Top.clear(); }

  /** Keeps the folders when `done`; returns `done`. */
  bool KeepIf(bool done)
  {
    if (done)
    {
      Keep();
    }
    return done;
  }

private:
  QString m_Folder;
  QString m_Top; // the highest folder made; empty: nothing to remove
};

/** Makes the folder with its parents, which `made` removes again unless the download keeps them;
 *  false (logged) when that fails. */
bool MakeFolder(MadeFolders & made, const QString & folder)
{
  if (!made.Make(folder))
  {
    LUM_INFO << "Path Creation Failed.";
    return false;
  }
  return true;
}

/** The digests the catalogue of a resource lists for its files; none for other objects. */
QorvaFlatZipExtractor::Digests ListedDigests(zorbXnatObject * resource)
{
  auto * listed = dynamic_cast<zorbXnatResource *>(resource);
  return listed ? listed->fileDigests() : QorvaFlatZipExtractor::Digests();
}

} // namespace

class QorvaXnatDownloader::CancelOffer
{
public:
  CancelOffer(QorvaXnatDownloader & downloader, const zorbXnatObject * object)
    : m_Button(downloader.m_CancelButton)
  {
    if (!m_Button)
    {
      return;
    }
    const QPointer<zorbXnatSession> session = SessionOf(object);
    bool & cancelled = downloader.m_Cancelled;
    m_Pressed = QObject::connect(m_Button, &QAbstractButton::clicked, [session, &cancelled] {
      cancelled = true;
      if (session)
      {
        session->cancelDownloads();
      }
    });
    m_Button->setEnabled(true);
    m_Button->show();
  }
  ~CancelOffer()
  {
    QObject::disconnect(m_Pressed);
    if (m_Button)
    {
      m_Button->hide();
    }
  }
  CancelOffer(const CancelOffer &) = delete;
  CancelOffer & operator=(const CancelOffer &) = delete;

private:
  QPointer<QAbstractButton> m_Button;
  QMetaObject::Connection m_Pressed;
};

/** What a road leaves for the loading step. */
struct QorvaXnatDownloader::Outcome
{
  QString folder;    // the folder of a DICOM series
  QString localFile; // the one file of the file road
  bool dicom = false;
  bool fetched = false; // the file came from the server now (not from the local folder)
  std::string origin;
};

bool QorvaXnatDownloader::IsDownloadable(const zorbXnatObject * object)
{
  return dynamic_cast<const zorbXnatFile *>(object) || dynamic_cast<const zorbXnatScan *>(object);
}

void QorvaXnatDownloader::SetProgressBox(QGroupBox * box, QProgressBar * bar)
{
  m_ProgressBox = box;
  m_ProgressBar = bar;
}

void QorvaXnatDownloader::DownloadOnActivation(zorbXnatObject * object, const QString & displayText)
{
  if (!IsDownloadable(object))
  {
    return;
  }
  if (!m_Silent)
  {
    // The session may time out while the question is open, and its objects go with it.
    const QorvaXnatTreeGuard tree(object);
    const QString name = object->name().isEmpty() ? displayText : object->name();
    QorvaMessageBox question(QMessageBox::Question, QStringLiteral("ORVA XNAT download"),
                             QStringLiteral("Do you want to download ") + name + QStringLiteral("?"),
                             QMessageBox::Ok | QMessageBox::Cancel);
    if (question.exec() != QMessageBox::Ok || !tree.Holds())
    {
      return;
    }
  }
  Download(object, true);
}

bool QorvaXnatDownloader::Download(zorbXnatObject * object, bool load)
{
  // The line under the tree says how this download ended, whatever came before; while it runs,
  // it says nothing of an earlier transfer.
  m_StatusLine.clear();
  m_Cancelled = false;
  if (m_StatusHandler)
  {
    m_StatusHandler(QString());
  }
  const bool done = DownloadAndLoad(object, load);
  if (m_StatusHandler)
  {
    m_StatusHandler(m_StatusLine);
  }
  return done;
}

bool QorvaXnatDownloader::DownloadAndLoad(zorbXnatObject * object, bool load)
{
  if (!object)
  {
    return false;
  }
  if (!IsDownloadFolderWritable())
  {
    const QString refused = QStringLiteral("Download directory access permission unsufficient! ") + m_DownloadFolder;
    LUM_INFO << refused;
    ShowStatus(refused);
    QorvaMessageBox::critical(nullptr, QStringLiteral("Download directory access permission unsufficient!"),
                              QStringLiteral("You have no permission to write to selected download directory ") +
                                m_DownloadFolder + QStringLiteral("!\n\nChange Download Path in Settings!"));
    ShowPreferences();
    return false;
  }
  if (m_ProgressBar)
  {
    m_ProgressBar->setRange(0, 100);
  }
  Outcome outcome;
  outcome.origin = m_ServerAddress.toStdString();
  outcome.folder = m_DownloadFolder;
  const QString name = ShownName(object);
  bool downloaded = false;
  // Each wait for the server, and each box, runs an event loop in which the session may time out
  // or be closed, deleting the object with its tree: the roads take what they need of it first
  // and, after a wait, touch it again only while its tree stands. What arrived is kept and loaded.
  try
  {
    if (auto * file = dynamic_cast<zorbXnatFile *>(object))
    {
      downloaded = DownloadFile(file, outcome, !load);
      if (downloaded && load && !outcome.dicom)
      {
        // Said once: completed, or, for a file the workbench cannot open, also where it is.
        if (!CanOpen(outcome.localFile))
        {
          KeptUnopened(name, outcome.localFile, outcome.fetched);
          return true;
        }
        if (outcome.fetched && !m_Silent)
        {
          QorvaMessageBox::information(nullptr, QString(),
                                       QStringLiteral("Download of ") + name + QStringLiteral(" completed!"));
        }
      }
    }
    else if (auto * scan = dynamic_cast<zorbXnatScan *>(object))
    {
      downloaded = DownloadScan(scan, outcome);
    }
    else if (auto * resource = dynamic_cast<zorbXnatResource *>(object); resource && !load)
    {
      downloaded = DownloadResource(resource);
    }
    else
    {
      LUM_ERROR << "Selected XNAT object not downloadable!";
      return false;
    }
  }
  catch (const zorbRuntimeException & failure)
  {
    HideProgress();
    if (m_Cancelled)
    {
      // What the user asked for needs no box: nothing of it was kept.
      const QString cancelled = QStringLiteral("Download of ") + name + QStringLiteral(" cancelled.");
      LUM_INFO << cancelled;
      ShowStatus(cancelled);
      return false;
    }
    const QString failed = QStringLiteral("Download of ") + name + QStringLiteral(" failed!");
    ShowStatus(QorvaXnatFailureCause::After(failed, failure));
    QorvaHttpStatusCodeHandler::HandleErrorMessage(failure, failed);
    return false;
  }
  if (!downloaded || !load)
  {
    return downloaded;
  }
  QFileInfoList files;
  if (outcome.dicom)
  {
    files = QDir(outcome.folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  }
  else if (!outcome.localFile.isEmpty())
  {
    files << QFileInfo(outcome.localFile);
  }
  return OpenFiles(files, outcome.origin);
}

bool QorvaXnatDownloader::DownloadFile(zorbXnatFile * file, Outcome & outcome, bool announce)
{
  zorbXnatObject * resource = file->parent();
  if (!resource)
  {
    LUM_ERROR << "Selected XNAT object not downloadable!";
    return false;
  }
  const QString name = file->name();
  // A file of a DICOM series lies flat in the resource's folder, as the series is unzipped; any
  // other file at its path inside the resource ("a/same.txt").
  const bool series = file->property(QStringLiteral("collection")) == QLatin1String("DICOM");
  const QorvaXnatLocalPath folder = LocalResourceFolder(m_DownloadFolder, resource);
  QorvaXnatLocalPath local = folder.IsRefused() ? folder : QorvaXnatLocalPaths::FileBelow(folder.path, name);
  if (local.IsRefused())
  {
    RefusedNameWarning(local.refusal);
    return false;
  }
  if (series)
  {
    local.path = folder.path + QFileInfo(local.path).fileName();
  }
  outcome.folder = folder.path;
  outcome.origin = QorvaXnatOrigin::Of(resource).toStdString();
  MadeFolders made;
  const bool folderReady = MakeFolder(made, QFileInfo(local.path).path());
  if (QFileInfo::exists(local.path))
  {
    // The folder is this server's; the copy must also be the file the server lists now.
    if (MatchesListedDigest(local.path, file))
    {
      const QString exists = QStringLiteral("File '") + name + QStringLiteral("' already exists!");
      LUM_INFO << exists;
      ShowStatus(exists + QStringLiteral(" It was not downloaded again: ") + QDir::toNativeSeparators(local.path));
      outcome.localFile = local.path;
      return true;
    }
    LUM_INFO << "The local copy of " << name << " is not the file the server lists (another MD5 digest): "
             << "it is downloaded again.";
  }
  if (series)
  {
    outcome.dicom = true;
    if (!folderReady)
    {
      FilePathNotAvailableWarning(resource->name());
      return false;
    }
    return made.KeepIf(DownloadDicomSeries(resource, folder.path));
  }
  // Beyond this point the file object is not touched: the name and paths are taken.
  if (!folderReady)
  {
    LUM_INFO << "File Download Failed.";
    FilePathNotAvailableWarning(name);
    return false;
  }
  ShowProgress(QStringLiteral("Downloading file ") + name);
  {
    // The library gives the file its name only once it is whole (and matches its listed digest),
    // so that an interrupted download never passes for a cached copy.
    const QorvaXnatWaiting waiting(m_WaitingHandler);
    const CancelOffer cancel(*this, file);
    file->download(local.path);
  }
  const QString message = QStringLiteral("Download of ") + name;
  if (!QFileInfo::exists(local.path))
  {
    LUM_INFO << message << " failed!";
    ShowStatus(message + QStringLiteral(" failed!"));
    QorvaMessageBox::critical(m_DialogParent, QStringLiteral("Download failed!"), message + QStringLiteral(" failed!"));
    HideProgress();
    return false;
  }
  made.Keep();
  LUM_INFO << message << " completed!";
  ShowStatus(message + QStringLiteral(" completed!"));
  if (!m_Silent && announce)
  {
    QorvaMessageBox::information(nullptr, QString(), message + QStringLiteral(" completed!"));
  }
  HideProgress();
  outcome.localFile = local.path;
  outcome.fetched = true;
  return true;
}

void QorvaXnatDownloader::KeptUnopened(const QString & name, const QString & path, bool fetched)
{
  const QString where = QDir::toNativeSeparators(path);
  const QString cannotOpen = QStringLiteral("The workbench cannot open files of this kind. The file is at:\n") + where;
  LUM_INFO << "Not opened (no reader for files of this kind): " << where;
  if (!fetched)
  {
    // Nothing was downloaded: the copy that was there already is where it was.
    const QString exists = QStringLiteral("File '") + name + QStringLiteral("' already exists!");
    ShowStatus(exists + QStringLiteral(" It was not downloaded again: ") + where +
               QStringLiteral(" (the workbench cannot open files of this kind)."));
    if (!m_Silent)
    {
      QorvaMessageBox box(QMessageBox::Information, QString(), exists, QMessageBox::Ok);
      box.setInformativeText(QStringLiteral("It was not downloaded again. ") + cannotOpen);
      box.exec();
    }
    return;
  }
  ShowStatus(name + QStringLiteral(" is at ") + where + QStringLiteral(" (the workbench cannot open files of this kind)."));
  if (!m_Silent)
  {
    QorvaMessageBox box(QMessageBox::Information, QString(),
                        QStringLiteral("Download of ") + name + QStringLiteral(" completed!"), QMessageBox::Ok);
    box.setInformativeText(cannotOpen);
    box.exec();
  }
}

void QorvaXnatDownloader::ShowStatus(const QString & text)
{
  m_StatusLine = text;
}

bool QorvaXnatDownloader::DownloadScan(zorbXnatScan * scan, Outcome & outcome)
{
  outcome.dicom = true;
  const QorvaXnatTreeGuard tree(scan);
  const QString scanName = ShownName(scan);
  if (!scan->isFetched())
  {
    const QorvaXnatWaiting waiting(m_WaitingHandler);
    scan->fetch(false);
  }
  if (!tree.Holds())
  {
    SessionEnded(scanName);
    return false;
  }
  bool series = false;
  for (zorbXnatObject * child : scan->children())
  {
    // A series downloaded before may have ended the session (and the scan's children with it).
    if (!tree.Holds())
    {
      break;
    }
    if (child->name() != QLatin1String("DICOM"))
    {
      continue;
    }
    series = true;
    const QorvaXnatLocalPath folder = LocalResourceFolder(m_DownloadFolder, child);
    if (folder.IsRefused())
    {
      RefusedNameWarning(folder.refusal);
      return false;
    }
    outcome.folder = folder.path;
    MadeFolders made;
    if (!MakeFolder(made, folder.path))
    {
      FilePathNotAvailableWarning(QStringLiteral("DICOM folder"));
      return false;
    }
    const std::string origin = QorvaXnatOrigin::Of(child).toStdString();
    if (!made.KeepIf(DownloadDicomSeries(child, folder.path)))
    {
      return false;
    }
    outcome.origin = origin;
  }
  if (!series && !tree.Holds())
  {
    SessionEnded(scanName);
    return false;
  }
  if (!series)
  {
    // Nothing to fetch is said, not left to look like a download that never began.
    const QString none = QStringLiteral("Download of ") + scanName +
                         QStringLiteral(" failed! The scan has no DICOM resource: nothing was downloaded.");
    LUM_INFO << none;
    ShowStatus(none);
    QorvaMessageBox::warning(m_DialogParent, QStringLiteral("Download failed!"), none);
    HideProgress();
    return false;
  }
  return true;
}

void QorvaXnatDownloader::SessionEnded(const QString & name)
{
  const QString cancelled = QStringLiteral("Download of ") + name +
                            QStringLiteral(" cancelled: the XNAT session has ended.");
  LUM_INFO << cancelled;
  ShowStatus(cancelled);
  HideProgress();
}

bool QorvaXnatDownloader::DownloadDicomSeries(zorbXnatObject * resource, const QString & folder)
{
  const QString seriesName = ShownName(resource->parent() ? resource->parent() : resource);
  // A series lies flat, as its reader takes it.
  return DownloadZip(resource, folder, QStringLiteral("Downloading DICOM series ") + seriesName,
                     QStringLiteral("DICOM series"), QorvaFlatZipExtractor::Layout::Flat);
}

bool QorvaXnatDownloader::DownloadResource(zorbXnatResource * resource)
{
  const QString name = resource->name();
  const QorvaXnatLocalPath folder = LocalResourceFolder(m_DownloadFolder, resource);
  if (folder.IsRefused())
  {
    RefusedNameWarning(folder.refusal);
    return false;
  }
  MadeFolders made;
  if (!MakeFolder(made, folder.path))
  {
    FilePathNotAvailableWarning(name);
    return false;
  }
  // Its files keep their paths inside the resource.
  return made.KeepIf(DownloadZip(resource, folder.path, QStringLiteral("Downloading resource ") + name, name,
                                 QorvaFlatZipExtractor::Layout::KeepPaths));
}

bool QorvaXnatDownloader::DownloadZip(zorbXnatObject * resource, const QString & folder, const QString & title,
                                      const QString & what, QorvaFlatZipExtractor::Layout layout)
{
  ShowProgress(title);
  if (m_ProgressBar)
  {
    m_ProgressBar->setRange(0, 0);
    m_ProgressBar->show();
  }
  QorvaFlatZipExtractor::Result extracted;
  {
    // A private folder (mode 0700) holds the zip; it goes with everything in it, also when the
    // download throws.
    QTemporaryDir transfer(m_DownloadFolder + QStringLiteral(".xnat-zip-XXXXXX"));
    const QorvaXnatTreeGuard tree(resource);
    const QorvaXnatWaiting waiting(m_WaitingHandler);
    if (!transfer.isValid())
    {
      extracted.error = QStringLiteral("no temporary folder can be made in ") + m_DownloadFolder;
    }
    else
    {
      const QString zip = transfer.filePath(QStringLiteral("series.zip"));
      {
        const CancelOffer cancel(*this, resource);
        resource->download(zip);
      }
      // Each file the catalogue lists with a digest must arrive with that digest.
      if (tree.Holds())
      {
        extracted = QorvaFlatZipExtractor::Extract(zip, folder, ListedDigests(resource), layout);
      }
      else
      {
        extracted.error = QStringLiteral("the XNAT session has ended");
      }
    }
  }
  const QString message = QStringLiteral("Download of ") + what;
  if (extracted.Failed())
  {
    LUM_INFO << message << " failed!";
    LUM_WARN << extracted.error;
    ShowStatus(message + QStringLiteral(" failed! ") + extracted.error);
    QorvaMessageBox box(QMessageBox::Critical, QString(), message + QStringLiteral(" failed!"), QMessageBox::Ok);
    box.setInformativeText(extracted.error);
    box.exec();
    HideProgress();
    return false;
  }
  ShowStatus(message + QStringLiteral(" completed!"));
  if (!m_Silent)
  {
    LUM_INFO << message << " completed!";
    QorvaMessageBox::information(nullptr, QString(), message + QStringLiteral(" completed!"));
  }
  HideProgress();
  return true;
}

bool QorvaXnatDownloader::OpenFiles(const QFileInfoList & files, const std::string & origin)
{
  if (files.isEmpty())
  {
    LUM_WARN << "No files available for loading!";
    return false;
  }
  if (!m_DataStorage)
  {
    return false;
  }
  try
  {
    const QorvaXnatWaiting waiting(m_WaitingHandler); // the read is waited for like a transfer
    // Outside input: a header from the archive may name only data files beside it.
    const orva::DataStorage::SetOfObjects::Pointer nodes = QorvaIOUtil::Load({ files.first().absoluteFilePath() },
                                                                             *m_DataStorage, nullptr,
                                                                             orva::FileOrigin::Archive);
    if (nodes->Size() == 1)
    {
      nodes->ElementAt(0)->SetProperty(QorvaXnatOrigin::Property, orva::StringProperty::New(origin));
    }
    if (nodes->Size() == 0)
    {
      return false;
    }
  }
  catch (const orva::Exception & failure)
  {
    LUM_INFO << failure.GetDescription();
    return false;
  }
  orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(m_DataStorage);
  return true;
}

bool QorvaXnatDownloader::IsDownloadFolderWritable() const
{
  if (m_DownloadFolder.isEmpty())
  {
    return false;
  }
  if (!QFileInfo(m_DownloadFolder).isDir())
  {
    return true; // made on the way, or said so then
  }
  // Tried, not read from the mode bits: what counts is whether a file can be made there.
  QTemporaryFile probe(m_DownloadFolder + QStringLiteral(".write-test-XXXXXX"));
  return probe.open();
}


void QorvaXnatDownloader::FilePathNotAvailableWarning(const QString & name)
{
  const QString failed = QStringLiteral("Download of ") + name + QStringLiteral(" failed! Download Path not available!");
  LUM_INFO << failed;
  ShowStatus(failed);
  QorvaMessageBox::critical(m_DialogParent, QStringLiteral("Download failed!"),
                            QStringLiteral("Download of ") + name + QStringLiteral(" failed!\nDownload Path ") +
                              m_DownloadFolder + QStringLiteral(" not available. \n\nChange Download Path in Settings!"));
  ShowPreferences();
  HideProgress();
}

void QorvaXnatDownloader::RefusedNameWarning(const QString & refusal)
{
  LUM_WARN << refusal;
  ShowStatus(refusal);
  QorvaMessageBox::critical(m_DialogParent, QStringLiteral("Download failed!"), refusal);
  HideProgress();
}

void QorvaXnatDownloader::ShowPreferences()
{
  QorvaPreferencesDialog dialog(QApplication::activeWindow());
  dialog.SetSelectedPage(PreferencePageId);
  dialog.exec();
}

void QorvaXnatDownloader::ShowProgress(const QString & title)
{
  if (m_ProgressBox)
  {
    m_ProgressBox->setTitle(title);
    m_ProgressBox->show();
  }
  if (m_ProgressBar)
  {
    m_ProgressBar->setValue(0);
  }
}

void QorvaXnatDownloader::HideProgress()
{
  if (m_ProgressBox)
  {
    m_ProgressBox->hide();
  }
}
