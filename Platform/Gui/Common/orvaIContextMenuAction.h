#ifndef orvaIContextMenuAction_h
#define orvaIContextMenuAction_h

#include "orvaDataNode.h"
#include "orvaDataStorage.h"

#include <QList>
#include <QObject>

namespace sylv
{
class QtViewPart;
}

namespace orva
{

/** An entry that a plug-in adds to the data manager's context menu (point
 *  "org.orva.gui.qt.datamanager.contextMenuActions": `contextMenuAction` with nodeDescriptorName,
 *  label, icon and class). The data manager creates one object per entry, hands it the storage and
 *  itself, and calls Run with the selected nodes when the user picks the entry. The
 *  nodeDescriptorName names the data the entry is offered for: "Image", "Surface", "PointSet", or
 *  "Unknown" for every node. */
class IContextMenuAction
{
public:
  virtual ~IContextMenuAction() = default;

  virtual void Run(const QList<DataNode::Pointer> & selectedNodes) = 0;
  virtual void SetDataStorage(DataStorage * dataStorage) = 0;
  virtual void SetSmoothed(bool smoothed) = 0;
  virtual void SetDecimated(bool decimated) = 0;
  virtual void SetFunctionality(sylv::QtViewPart * functionality) = 0;
};

} // namespace orva

Q_DECLARE_INTERFACE(orva::IContextMenuAction, "org.orva.datamanager.IContextMenuAction")

#endif
