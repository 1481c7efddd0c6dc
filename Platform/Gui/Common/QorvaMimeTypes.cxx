/*
 * Packs data nodes into drag data as raw addresses and unpacks them again on the drop. The bytes
 * hold no reference to the nodes, so CreateMimeData returns an object that also stores smart
 * pointers to them. The readers return plain pointers and rely on that object, or another owner,
 * for the nodes' lifetime.
 */
#include "QorvaMimeTypes.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace
{

/** Drag data that holds its nodes. */
class DataNodeMimeData : public QMimeData
{
public:
  explicit DataNodeMimeData(const QList<orva::DataNode *> & nodes)
  {
    for (orva::DataNode * node : nodes)
    {
      m_Nodes << orva::DataNode::Pointer(node);
    }
    setData(QorvaMimeTypes::DataNodePtrs, QorvaMimeTypes::FromDataNodePtrList(nodes));
  }

private:
  QList<orva::DataNode::Pointer> m_Nodes;
};

} // namespace

const QString QorvaMimeTypes::DataNodePtrs = QStringLiteral("application/x-orva-datanode-ptrs");

QByteArray QorvaMimeTypes::FromDataNodePtrList(const QList<orva::DataNode *> & nodes)
{
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  // The header is 8 bytes of process id and 4 of count, followed by 8 bytes per address; two nodes
  // make 8 + 4 + 16 = 28 bytes.
  stream << qint64(QCoreApplication::applicationPid()) << qint32(nodes.size());
  for (orva::DataNode * node : nodes)
  {
    stream << quint64(reinterpret_cast<quintptr>(node));
  }
  return bytes;
}

QList<orva::DataNode *> QorvaMimeTypes::ToDataNodePtrList(const QByteArray & bytes)
{
  QDataStream stream(bytes);
  qint64 pid = 0;
  qint32 count = 0;
  // The count is checked against the size before the loop, in 64 bits so that the product cannot
  // overflow.
  stream >> pid >> count;
  // Addresses are meaningful only in the process that wrote them.
  if (stream.status() != QDataStream::Ok || pid != qint64(QCoreApplication::applicationPid()) || count < 0 ||
      qint64(count) * 8 > bytes.size())
  {
    return {};
  }
  QList<orva::DataNode *> nodes;
  for (qint32 i = 0; i < count; ++i)
  {
    quint64 address = 0;
    stream >> address;
    if (stream.status() != QDataStream::Ok)
    {
      // Truncated data yield no nodes instead of a partial list. A count of 3 in 28 bytes passes
      // the size check (24 is not more than 28) but fails here at the third address.
      return {};
    }
    nodes << reinterpret_cast<orva::DataNode *>(quintptr(address));
  }
  return nodes;
}

QList<orva::DataNode *> QorvaMimeTypes::ToDataNodePtrList(const QMimeData * mimeData)
{
  if (!mimeData || !mimeData->hasFormat(DataNodePtrs))
  {
    return {};
  }
  return ToDataNodePtrList(mimeData->data(DataNodePtrs));
}

QMimeData * QorvaMimeTypes::CreateMimeData(const QList<orva::DataNode *> & nodes)
{
  return new DataNodeMimeData(nodes);
}
