#ifndef orvaViewTesting_h
#define orvaViewTesting_h

// Running a view in a workbench with the data manager, for the tests of the views' plug-ins.

#include "orvaDataNode.h"
#include "orvaDataStorage.h"
#include "sylvIWorkbench.h"
#include "sylvQtWorkbenchAdvisor.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QFileDialog;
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

/** An answer to a file dialog, for DialogRecorder::Answer (orvaDialogRecorder.h): `inspect` sees
 *  the dialog first (when given); then a folder is chosen by showing it with no name typed, a file
 *  by showing its folder and typing its name, and an empty path cancels. A path that does not
 *  exist, or a choice the dialog refuses, fails the test and cancels. */
std::function<int(QDialog &)> FileDialogAnswer(const QString & path, const std::function<void(QFileDialog &)> & inspect = {});

/** What the display shows of `widget` now: under Xvfb the X server's pixels (what was really
 *  painted), not a fresh drawing of the widget. */
QImage ShownOnDisplay(QWidget * widget);

/** Saves what the display shows of `widget`, once its window has been painted anew, as <name>.png
 *  in the folder named by the environment variable TARVIC_SCREENSHOT_DIR, when it is set (to look
 *  at the views as a user sees them). */
void SaveScreenshot(QWidget * widget, const QString & name);

} // namespace tarvic::testing

#endif
