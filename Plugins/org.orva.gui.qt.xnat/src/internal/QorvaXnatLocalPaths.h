#ifndef QorvaXnatLocalPaths_h
#define QorvaXnatLocalPaths_h

#include <QString>

class QUrl;
class zorbPluginContext;

/** A local path made from server data, or why it was refused. */
struct QorvaXnatLocalPath
{
  QString path;    // empty when refused
  QString refusal; // empty when the path may be used; otherwise a message that names the name at fault

  bool IsRefused() const { return !refusal.isEmpty(); }
};

/** Where downloads land: the download folder, below it one folder per server, and below that one
 *  folder per XNAT resource that mirrors the resource's server path ("/data/archive/projects/P1/
 *  subjects/S1/experiments/E1/resources/R1" of https://xnat.example.org becomes "<download folder>
 *  xnat.example.org_443/P1/subjects/S1/experiments/E1/resources/R1/"). Two servers that hold the
 *  same path never share a local copy.
 *
 *  Every part of a server path and every file name is outside input: each is percent-decoded and
 *  must be a plain name (orva::CheckPathName: not empty, ".", ".." and without "/", "\", ":" or
 *  control characters such as NUL), and the joined path must stay inside the download folder
 *  (symbolic links of existing folders included). A refused path names the part at fault; nothing
 *  is created on disk by these functions but the default download folder. */
class QorvaXnatLocalPaths
{
public:
  QorvaXnatLocalPaths() = delete;

  /** The prefix removed from resource paths of data under a project. */
  static const QString ArchivePrefix;

  /** The download folder, ending with "/": the preference "Download Path" when it is not empty,
   *  otherwise the folder "XNAT_DOWNLOADS" in the plug-in's data folder (created when missing).
   *  Empty when neither is available (no preference and no plug-in context). */
  static QString DownloadFolder(const QString & preference, zorbPluginContext * context);

  /** Why a download folder cannot be used; empty when it is a folder or can be made with its
   *  missing parents. The folders are made to find out, and removed again: a download makes them
   *  when it first needs them. */
  static QString DownloadFolderProblem(const QString & folder);

  /** The folder of a server's files below the download folder (ending with "/"), named after the
   *  server's address: its host, "_", its port (the scheme's own when the address names none) and
   *  its path, each percent-encoded but for letters, digits and "-._~" ("https://xnat.example.org
   *  /xnat" gives "xnat.example.org_443%2Fxnat"): one name per server, and a plain name. */
  static QorvaXnatLocalPath ServerFolder(const QString & downloadFolder, const QUrl & server);

  /** The local folder of a resource (ending with "/") below a server's folder, from its server
   *  path. */
  static QorvaXnatLocalPath ResourceFolder(const QString & serverFolder, const QString & resourceUri);

  /** A file named by the server in a folder (made by ResourceFolder). */
  static QorvaXnatLocalPath FileIn(const QString & folder, const QString & fileName);

  /** A file that the server names with its path inside a resource ("DICOM/a/1.dcm"), at that
   *  path below the resource's folder: every part must be a plain name (an absolute path, an
   *  empty part, "." and ".." are refused), and the file must lie inside the folder. */
  static QorvaXnatLocalPath FileBelow(const QString & folder, const QString & relativePath);
};

#endif
