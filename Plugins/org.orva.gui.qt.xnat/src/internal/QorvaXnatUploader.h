#ifndef QorvaXnatUploader_h
#define QorvaXnatUploader_h

#include "QorvaXnatWaiting.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QGroupBox;
class QProgressBar;
class QUrl;
class zorbException;
class zorbXnatFile;
class zorbXnatObject;
class zorbXnatSession;

namespace orva
{
class BaseData;
class DataNode;
class DataStorage;
} // namespace orva

/** Uploads of the workbench's data nodes to XNAT: the node's data is saved as ".nrrd" (image),
 *  ".vtk" (surface) or ".mps" (point set) under the node's name, and sent as a new file of the
 *  destination resource (the library checks its digest). A file of that name that the server
 *  already holds in the resource is replaced only when the user says so ("<name> already exists
 *  in <resource>. Replace it?", default No), or without asking in silent mode; it is sent through
 *  the resource's own child of that name, which then holds the new copy's digest.
 *
 *  The file on disk is temporary: it is written into a private folder of its own (mode 0700, the
 *  file 0600) in "XNAT_UPLOADS" of the plug-in's data folder and removed after the upload, also
 *  when the upload fails. A node name becomes a file name only when it is a plain name
 *  (orva::CheckPathName); others are refused with a message naming them.
 *
 *  Message boxes run through orva::ModalDialogs; silent mode leaves out the question and the
 *  success box, never a failure. Server errors never leave these operations. */
class QorvaXnatUploader
{
public:
  /** The extension for a kind of data; empty for data that cannot be uploaded. */
  static QString ExtensionFor(const orva::BaseData * data);

  /** "XNAT_UPLOADS" in the plug-in's data folder (in the system's temporary folder while the
   *  plug-in is not started). */
  static QString TemporaryFolder();

  /** The folder that holds the temporary folders (TemporaryFolder()). */
  void SetTemporaryFolder(const QString & folder) { m_TemporaryFolder = folder; }
  void SetSilentMode(bool silent) { m_Silent = silent; }
  /** Whether a finished upload says so in a box (unless in silent mode); on by default. */
  void SetSuccessBoxes(bool shown) { m_SuccessBoxes = shown; }
  void SetProgressBox(QGroupBox * box, QProgressBar * bar);
  /** Told when a transfer starts and ends waiting for the server; may stay unset. Message boxes
   *  are never shown while it waits. */
  void SetWaitingHandler(QorvaXnatWaiting::Handler handler) { m_WaitingHandler = std::move(handler); }
  /** Told, when a file has been sent, one line for the view's status line: "Upload of <name>
   *  completed!" or "Upload of <name> failed!" followed by the cause ("Internal Server Error
   *  (HTTP 500)"); may stay unset. */
  using StatusHandler = std::function<void(const QString &)>;
  void SetStatusHandler(StatusHandler handler) { m_StatusHandler = std::move(handler); }

  /** Whether the node holds data of a kind that can be uploaded; when it holds data of another
   *  kind, says "Could not upload file! File-type not supported" (log and box). */
  bool CheckUploadable(const orva::DataNode * node) const;

  /** Runs `call`, which waits for the server, as a wait of this uploader's (the view that shows
   *  the upload holds back its own calls meanwhile). */
  template <typename Call>
  auto RunWaiting(Call call) const
  {
    const QorvaXnatWaiting waiting(m_WaitingHandler);
    return call();
  }

  /** Uploads the node into the resource; whether it arrived. */
  bool UploadNode(const orva::DataNode * node, zorbXnatObject * resource);

  /** Uploads a file from disk into the resource under its own name; the file object sent (a child
   *  of the resource: the one it replaced, or a new one), or null when it did not arrive, the user kept the file on the
   * server, or the session ended meanwhile (taking the resource with it). */
  zorbXnatFile * UploadLocalFile(const QString & path, zorbXnatObject * resource);

  /** Sends a file object (its local path and name set) with the progress box and the messages of
   *  an upload, replacing a file of its name only when `overwrite`; whether it arrived. The file
   *  object is not used once the server has answered (the session may have ended then). */
  bool UploadFile(zorbXnatFile * file, bool overwrite);

  /** What to do with an upload of `name` into the resource. */
  enum class Replacing
  {
    NewFile, ///< the server has no file of that name in the resource
    Replace, ///< it has one, and the user chose to replace it (or silent mode is on)
    Keep     ///< it has one that stays, the check failed (said), or the session ended while it
             ///< was checked or asked (the resource went with it): nothing is sent
  };
  /** Asks the server whether the resource holds a file of that name (the library's existence
   *  check) and, when it does, the user whether to replace it. `file` is the object to send as
   *  `name`: the resource's own child of that name, else a new child; null for Keep. */
  Replacing AskReplace(zorbXnatObject * resource, const QString & name, zorbXnatFile *& file) const;

  /** A server path cut right after its last "resources/": the server path of the resources next
   *  to the one it names; empty when it has none. */
  static QString ListingOf(const QString & serverPath);
  /** The server paths on `server` of the resources next to those the node's direct sources were
   *  downloaded from, and then the node's own when it was downloaded itself: each origin
   *  ("xnat.url", QorvaXnatOrigin) on that server cut right after its last "resources/", sources
   *  in storage order. Origins on other servers, those that name no server and those without
   *  "resources/" are left out; a path named twice counts once. */
  static QStringList ResourceListings(const orva::DataStorage & storage, const orva::DataNode * node, const QUrl & server);
  /** The names of the resources listed at those paths, the resource at `originPath` (the server
   *  path the node, or its last source, came from) first. Listings the server refuses are
   *  skipped. */
  static QStringList ProposedResourceNames(zorbXnatSession & session, const QStringList & listings,
                                           const QString & originPath = QString());
  /** The "xnat.url" of the node itself or, when it has none, of its last marked direct source. */
  static QString Origin(const orva::DataStorage & storage, const orva::DataNode * node);

  /** Says that the upload of `name` failed, with the cause: in a box (the library's own failures
   *  with their description, the server's through QorvaHttpStatusCodeHandler), in the log and to
   *  the status handler. */
  void Failed(const QString & name, const zorbException & failure) const;

private:
  QString m_TemporaryFolder;
  bool m_Silent = false;
  bool m_SuccessBoxes = true;
  QPointer<QGroupBox> m_ProgressBox;
  QPointer<QProgressBar> m_ProgressBar;
  QorvaXnatWaiting::Handler m_WaitingHandler;
  StatusHandler m_StatusHandler;
};

#endif
