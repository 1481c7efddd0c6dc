#ifndef orvaViewTesting_h
#define orvaViewTesting_h

// Running a view in a workbench with the data manager, for the tests of the views' plug-ins.

#include "orvaDataNode.h"
#include "orvaDataStorage.h"
#include "sylvIWorkbench.h"
#include "sylvQtWorkbenchAdvisor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tarvic::testing
{

class FrameworkRun;

/** The platform's plug-ins of a workbench with the data manager and its perspective, followed by
 *  the plug-ins named (symbolic names), all from the build's plug-in folder. */
QStringList ViewPlugins(const QStringList & symbolicNames);

/** A workbench in the ordinary window (1200 by 900), opening in the data manager's perspective:
 *  the data manager beside the editor area. */
class DataManagerAdvisor : public sylv::QtWorkbenchAdvisor
{
public:
  sylv::WorkbenchWindowAdvisor * CreateWindowAdvisor(sylv::IWorkbenchWindowConfigurer::Pointer configurer) override;
  QString InitialPerspectiveId() override;
};

/** Runs `body` in a workbench of the running framework `run` (over ViewPlugins) after showing the
 *  view `viewId`; `body` gets the workbench and its window, where the view's widgets are found by
 *  their object names. Returns false (with a test failure) when the view could not be shown beside
 *  the data manager, or when a render window part was there: the views must do without one. */
bool RunWithView(FrameworkRun & run, const QString & viewId,
                 const std::function<void(sylv::IWorkbench *, QWidget *)> & body);

/** Selects the nodes in the data manager of `window`, in this order, as one change of its
 *  selection (an empty list clears it). Selecting the selected nodes again in another order
 *  clears the selection first, since the same rows would change nothing. */
void SelectInDataManager(QWidget * window, const QList<orva::DataNode::Pointer> & nodes);
/** The same in the workbench's active window. */
void SelectInDataManager(sylv::IWorkbench * workbench, const QList<orva::DataNode::Pointer> & nodes);

/** A new node of that name (no name property when `name` is null) holding `data`, added to
 *  `storage` (the workbench's active storage when null) below `parent` when given. */
orva::DataNode::Pointer AddNode(const char * name, orva::BaseData * data, orva::DataNode * parent = nullptr,
                                orva::DataStorage * storage = nullptr);

} // namespace tarvic::testing

#endif
