/*
 * Turns a drop on the window into a load: DropEvent picks the local paths out of the drop, hands
 * them to QorvaIOUtil::Load with the active data storage and, if nodes came of it, re-initialises
 * the views from that storage. A drop without local files, or without a storage to take them, is
 * ignored.
 */
#include "QorvaDefaultDropTargetListener.h"

#include "QorvaIOUtil.h"
#include "orvaRenderingManager.h"
#include "orvaWorkbenchUtil.h"

#include "lumlog.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

QorvaDefaultDropTargetListener::QorvaDefaultDropTargetListener() = default;

QorvaDefaultDropTargetListener::~QorvaDefaultDropTargetListener() = default;

sylv::IDropTargetListener::Events QorvaDefaultDropTargetListener::GetDropTargetEventTypes() const
{
  return Event::DROP;
}

QStringList QorvaDefaultDropTargetListener::LocalFiles(const QMimeData * mime)
{
  QStringList files;
  if (!mime)
  {
    return files;
  }
  for (const QUrl & url : mime->urls())
  {
    if (url.isLocalFile())
    {
      files << url.toLocalFile();
    }
  }
  return files;
}

void QorvaDefaultDropTargetListener::DropEvent(QDropEvent * event)
{
  const QStringList files = LocalFiles(event->mimeData());
  orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
  if (files.isEmpty() || !storage)
  {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // Null when the drag came from another application; the progress dialog then takes the active
  // window as its parent.
  QWidget * parent = qobject_cast<QWidget *>(event->source());
  orva::DataStorage::SetOfObjects::Pointer nodes = QorvaIOUtil::Load(files, *storage, parent);
  if (nodes->Size() > 0)
  {
    orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage);
  }
}
