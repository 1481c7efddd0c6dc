#ifndef QorvaDefaultDropTargetListener_h
#define QorvaDefaultDropTargetListener_h

#include "sylvIDropTargetListener.h"

#include <QStringList>

class QMimeData;

/** Loads the local files dropped onto a workbench window (a URI list) into the active data
 *  storage, like "Open File...". */
class QorvaDefaultDropTargetListener : public sylv::IDropTargetListener
{
public:
  QorvaDefaultDropTargetListener();
  ~QorvaDefaultDropTargetListener() override;

  Events GetDropTargetEventTypes() const override;
  void DropEvent(QDropEvent * event) override;

  /** The local files a drop carries. */
  static QStringList LocalFiles(const QMimeData * mime);
};

#endif
