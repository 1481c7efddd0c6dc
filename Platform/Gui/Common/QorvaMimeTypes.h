#ifndef QorvaMimeTypes_h
#define QorvaMimeTypes_h

#include "orvaDataNode.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QMimeData;

/** The drag-and-drop format in which data nodes travel between the workbench's views (from the
 *  data manager to an item view that accepts nodes). The nodes travel as addresses, so the format
 *  is good only inside the process that made it: the data carry the process id, and data made by
 *  another process read as no nodes. The receiver uses the nodes during the drop; they belong to
 *  the data storage. */
class QorvaMimeTypes
{
public:
  /** "application/x-orva-datanode-ptrs". */
  static const QString DataNodePtrs;

  /** The nodes in the format's bytes. */
  static QByteArray FromDataNodePtrList(const QList<orva::DataNode *> & nodes);
  /** The nodes of the format's bytes; empty for bytes of another process or not of the format. */
  static QList<orva::DataNode *> ToDataNodePtrList(const QByteArray & bytes);
  /** The nodes of the data's DataNodePtrs entry (empty when it has none). */
  static QList<orva::DataNode *> ToDataNodePtrList(const QMimeData * mimeData);
  /** New drag data holding the nodes in the format. The data keeps the nodes alive as long as it
   *  exists (a drag's data lives until the drop has been handled), so a node removed from the
   *  storage while a receiver works on the drop stays valid. The caller owns the data. */
  static QMimeData * CreateMimeData(const QList<orva::DataNode *> & nodes);

  QorvaMimeTypes() = delete;
};

#endif
