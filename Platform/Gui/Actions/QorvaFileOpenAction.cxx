/*
 * Lets the user pick files and loads them into the active data storage. Run looks up the last
 * folder, shows the dialog, stores the new folder and passes the paths to OpenFiles, which also
 * works without the dialog and re-initialises the views when nodes were added. The window is held
 * weakly and locked on each use; once it has gone, the file dialog simply has no parent.
 */
#include "QorvaFileOpenAction.h"

#include "QorvaIOUtil.h"
#include "orvaModalDialogs.h"
#include "orvaRenderingManager.h"
#include "orvaWorkbenchUtil.h"

#include "sylvIPreferencesService.h"
#include "sylvPlatform.h"

#include "lumlog.h"

#include <QFileDialog>
#include <QFileInfo>

const QString QorvaFileOpenAction::PREFERENCES_NODE = QStringLiteral("org.orva.gui.qt.application/fileopen");
const QString QorvaFileOpenAction::LAST_FOLDER = QStringLiteral("LastFileOpenPath");

namespace
{

// Null when there is no preferences service; Run then starts with no remembered folder and stores
// none.
sylv::IPreferences::Pointer FolderPreferences()
{
  sylv::IPreferencesService * service = sylv::Platform::GetPreferencesService();
  return service ? service->GetSystemPreferences()->Node(QorvaFileOpenAction::PREFERENCES_NODE)
                 : sylv::IPreferences::Pointer();
}

} // namespace

QorvaFileOpenAction::QorvaFileOpenAction(const sylv::IWorkbenchWindow::Pointer & window)
  : QAction(nullptr)
  , m_Window(window)
{
  Init();
}

QorvaFileOpenAction::QorvaFileOpenAction(const QIcon & icon, const sylv::IWorkbenchWindow::Pointer & window)
  : QAction(nullptr)
  , m_Window(window)
{
  setIcon(icon);
  Init();
}

void QorvaFileOpenAction::Init()
{
  setText(QStringLiteral("&Open File..."));
  setToolTip(QStringLiteral("Open data files (images, surfaces and point sets)"));
  setObjectName(QStringLiteral("QorvaFileOpenAction"));
  setShortcut(QKeySequence::Open);
  connect(this, &QAction::triggered, this, &QorvaFileOpenAction::Run);
}

void QorvaFileOpenAction::Run()
{
  sylv::IPreferences::Pointer preferences = FolderPreferences();
  const QString folder = preferences ? preferences->Get(LAST_FOLDER, QString()) : QString();
  sylv::IWorkbenchWindow::Pointer window = m_Window.Lock();
  QWidget * parent = window && window->GetShell() ? window->GetShell()->GetControl() : nullptr;
  QFileDialog dialog(parent, QStringLiteral("Open"), folder, QorvaIOUtil::GetFileOpenFilter());
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A dismissed dialog gives an empty list, and Run then returns before the remembered folder is
  // changed.
  const bool chosen = orva::ModalDialogs::Exec(dialog, [&dialog]() { return dialog.QDialog::exec(); }) == QDialog::Accepted;
  const QStringList files = chosen ? dialog.selectedFiles() : QStringList();
  if (files.isEmpty())
  {
    return;
  }
  if (preferences)
  {
    // Stored before the load, so the folder is kept even if reading fails or is cancelled. The
    // first file stands for all: /data/a/x.nrrd stores /data/a.
    preferences->Put(LAST_FOLDER, QFileInfo(files.first()).absolutePath());
  }
  OpenFiles(files);
}

int QorvaFileOpenAction::OpenFiles(const QStringList & files)
{
  orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
  if (!storage)
  {
    LUM_WARN << "No data storage is registered: the files are not opened.";
    return 0;
  }
  sylv::IWorkbenchWindow::Pointer window = m_Window.Lock();
  QWidget * parent = window && window->GetShell() ? window->GetShell()->GetControl() : nullptr;
  orva::DataStorage::SetOfObjects::Pointer nodes = QorvaIOUtil::Load(files, *storage, parent);
  // A cancelled load, or one where each file failed, gives an empty set; the views then stay as
  // they are.
  if (nodes->Size() > 0)
  {
    orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage);
  }
  return static_cast<int>(nodes->Size());
}
