#ifndef QorvaXnatDownloader_h
#define QorvaXnatDownloader_h

#include "QorvaFlatZipExtractor.h"
#include "QorvaXnatWaiting.h"

#include <QAbstractButton>
#include <QFileInfoList>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>

class QGroupBox;
class QProgressBar;
class QWidget;
class zorbXnatFile;
class zorbXnatObject;
class zorbXnatResource;
class zorbXnatScan;

namespace orva
{
class DataStorage;
}

/** The download roads of the XNAT tree browser: a file or a DICOM series from the server into the
 *  local download folder (which mirrors the server's paths, QorvaXnatLocalPaths) and, when asked,
 *  the first downloaded file into the data storage, its node marked with the string property
 *  "xnat.url": the server and the server path of the resource it came from (QorvaXnatOrigin).
 *
 *  - Each server has a folder of its own below the download folder. A file already in its local
 *    folder is not fetched again when it has the MD5 digest the server's listing gives (or the
 *    listing gives none): the folder acts as a cache, and the status line says so. Copies left
 *    directly below the download folder by versions that kept no folder per server are not used
 *    (nothing tells which server they came from) and are left where they are.
 *  - A file the workbench has no reader for is not loaded: one message says where it was put.
 *  - A scan without a DICOM resource has nothing to download: a message says so.
 *  - A plain file arrives under a temporary name and takes its own only once it is whole.
 *  - A DICOM series (a file of the collection "DICOM", or a scan's resource "DICOM") comes as one
 *    zip into a private temporary folder, is extracted flat into the resource folder, all or
 *    nothing (QorvaFlatZipExtractor), and the zip is removed whatever happens. A resource asked for
 *    without loading ("Download" on it) comes the same way, its files at their paths inside the
 *    resource; so does a plain file that the server names with such a path ("a/same.txt").
 *  - A name from the server that cannot become a path is refused with a message naming it, and
 *    nothing is written. A download that fails or is refused also leaves no folder it made.
 *  - Files are checked against the MD5 digests the server lists (the file listing for a file,
 *    the resource's catalogue for the files of a zip): a file that differs fails the download.
 *  - While a file or a zip arrives, the progress box offers Cancel: a cancelled download ends at
 *    once, is said on the status line (no box), and leaves no file, no folder it made and no node.
 *
 *  Every message box runs through orva::ModalDialogs; in silent mode confirmations and success
 *  boxes are left out, never failures. Server calls wait in nested event loops on the GUI thread;
 *  server errors are shown by QorvaHttpStatusCodeHandler and never leave these operations. The
 *  session may end in any of those loops, taking the object tree along: the roads take what they
 *  need of an object before, touch it again only while its tree stands (QorvaXnatTreeGuard), and
 *  load what arrived whole. */
class QorvaXnatDownloader
{
public:
  /** Whether the object is one the download roads fetch: a file, or a scan (its DICOM series). */
  static bool IsDownloadable(const zorbXnatObject * object);

  /** The folder downloads go to (QorvaXnatLocalPaths::DownloadFolder). */
  void SetDownloadFolder(const QString & folder) { m_DownloadFolder = folder; }
  const QString & DownloadFolder() const { return m_DownloadFolder; }
  void SetSilentMode(bool silent) { m_Silent = silent; }
  /** The preference "Server Address": the origin of a scan without a DICOM resource. */
  void SetServerAddress(const QString & address) { m_ServerAddress = address; }
  /** Where loaded files go; nothing is loaded without one. */
  void SetDataStorage(orva::DataStorage * storage) { m_DataStorage = storage; }
  /** The parent of the "Download failed!" boxes (the tree view). */
  void SetDialogParent(QWidget * parent) { m_DialogParent = parent; }
  /** The view's progress box (its title tells what is transferred) and bar; may stay unset. */
  void SetProgressBox(QGroupBox * box, QProgressBar * bar);
  /** The Cancel button of the progress box, shown while a file or a zip arrives; may stay unset. */
  void SetCancelButton(QAbstractButton * button) { m_CancelButton = button; }
  /** Told when a transfer starts and ends waiting for the server; may stay unset. Message boxes
   *  are never shown while it waits. */
  void SetWaitingHandler(QorvaXnatWaiting::Handler handler) { m_WaitingHandler = std::move(handler); }
  /** Told an empty line when a download starts, and when it ends one line for the view's status
   *  line that says how it ended (empty when there is nothing to say); may stay unset. */
  using StatusHandler = std::function<void(const QString &)>;
  void SetStatusHandler(StatusHandler handler) { m_StatusHandler = std::move(handler); }

  /** A double click: for a file or a scan, asks "Do you want to download <name>?" (unless in
   *  silent mode; `displayText` stands in for an empty name), then downloads and loads. Other
   *  objects are left alone. */
  void DownloadOnActivation(zorbXnatObject * object, const QString & displayText);

  /** Downloads the file or the DICOM series behind the object and loads it when `load` is true.
   *  Without loading, a resource is fetched whole into its folder.
   *  Returns whether the download (and the load, when asked) went through. */
  bool Download(zorbXnatObject * object, bool load);

private:
  struct Outcome;

  bool DownloadAndLoad(zorbXnatObject * object, bool load);
  /** `announce`: whether a finished download is said in a box here (unless in silent mode); a
   *  download to be loaded is said once it is known whether it can be. */
  bool DownloadFile(zorbXnatFile * file, Outcome & outcome, bool announce);
  /** Says where a file that the workbench cannot read is: downloaded now (`fetched`), or found
   *  already there. */
  void KeptUnopened(const QString & name, const QString & path, bool fetched);
  /** The line told to the status handler when the download ends. */
  void ShowStatus(const QString & text);
  /** Says that the download of `name` stopped because the session ended (its objects went). */
  void SessionEnded(const QString & name);
  bool DownloadScan(zorbXnatScan * scan, Outcome & outcome);
  /** The zip of all files of the resource, extracted flat into `folder`. */
  bool DownloadDicomSeries(zorbXnatObject * resource, const QString & folder);
  /** All files of a resource into its local folder, as one zip, each file at its path inside the
   *  resource. */
  bool DownloadResource(zorbXnatResource * resource);
  /** The zip of the resource's files, extracted into `folder` with that layout, all or nothing; the
   *  progress box shows `title`, the messages say "Download of <what> completed!" or "... failed!". */
  bool DownloadZip(zorbXnatObject * resource, const QString & folder, const QString & title, const QString & what,
                   QorvaFlatZipExtractor::Layout layout);
  /** Loads the first of the files and marks its node with the origin. */
  bool OpenFiles(const QFileInfoList & files, const std::string & origin);

  bool IsDownloadFolderWritable() const;
  void FilePathNotAvailableWarning(const QString & name);
  void RefusedNameWarning(const QString & refusal);
  void ShowPreferences();
  void ShowProgress(const QString & title);
  void HideProgress();
  /** Offers Cancel while it lives, for the downloads of the object's session. */
  class CancelOffer;

  QString m_DownloadFolder;
  bool m_Silent = false;
  QString m_ServerAddress;
  orva::DataStorage * m_DataStorage = nullptr;
  QPointer<QWidget> m_DialogParent;
  QPointer<QGroupBox> m_ProgressBox;
  QPointer<QProgressBar> m_ProgressBar;
  QPointer<QAbstractButton> m_CancelButton;
  bool m_Cancelled = false; // Cancel was pressed during the download under way
  QorvaXnatWaiting::Handler m_WaitingHandler;
  StatusHandler m_StatusHandler;
  QString m_StatusLine;
};

#endif
