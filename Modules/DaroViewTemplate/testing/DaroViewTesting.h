#ifndef DaroViewTesting_h
#define DaroViewTesting_h

// Tests of the research group's view plug-ins: each runs a real workbench with the platform's
// data manager and one view plug-in (no render window part: the views must do without one),
// selects nodes in the data manager and clicks the view's buttons.

#include "orvaDataNode.h"
#include "orvaDataStorage.h"
#include "orvaImage.h"
#include "sylvIWorkbench.h"
#include "sylvQtWorkbenchAdvisor.h"
#include "tarvicWorkbenchTesting.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace daro::testing
{

/** The platform's plug-ins that a view needs (application, common, data manager, the extended
 *  application with its "Data Manager" perspective) and the view's own plug-in. */
QStringList ViewPlugins(const QString & symbolicName);

/** A workbench whose window opens in the perspective "Data Manager" (the data manager beside an
 *  empty editor area). */
class DataManagerAdvisor : public sylv::QtWorkbenchAdvisor
{
public:
  sylv::WorkbenchWindowAdvisor * CreateWindowAdvisor(sylv::IWorkbenchWindowConfigurer::Pointer configurer) override;
  QString InitialPerspectiveId() override;
};

/** Runs `body` in a workbench of the running framework `run` (over ViewPlugins) after showing
 *  the view `viewId`; `body` gets the workbench window, where the view's widgets are found by
 *  their object names. Returns false (with a test failure) when the view could not be shown
 *  beside the data manager, or when a render window part was there. */
bool RunWithView(tarvic::testing::FrameworkRun & run, const QString & viewId,
                 const std::function<void(sylv::IWorkbench *, QWidget *)> & body);

/** A new node of that name (no name property when `name` is null) holding `data`, added to
 *  `storage` (the workbench's active storage when null) below `parent` when given. */
orva::DataNode::Pointer AddNode(const char * name, orva::BaseData * data, orva::DataNode * parent = nullptr,
                                orva::DataStorage * storage = nullptr);

/** Selects exactly these nodes in the data manager, in this order (none clears the selection). */
void SelectInDataManager(sylv::IWorkbench * workbench, const QList<orva::DataNode::Pointer> & nodes);

/** Runs `action` and answers the first modal dialog it opens with `answer` (the dialog given);
 *  returns the dialog's text (QMessageBox) or window title (other dialogs), empty when none
 *  opened. */
QString AnswerModalDialog(const std::function<void()> & action, const std::function<void(QWidget *)> & answer);

/** A grey image of 2 x 2 x 1 voxels. */
orva::Image::Pointer SmallImage();

/** Saves a picture of `widget` as <name>.png in the folder named by the environment variable
 *  TARVIC_SCREENSHOT_DIR, when it is set (to look at the views as a user sees them). */
void SaveScreenshot(QWidget * widget, const QString & name);

/** What a form of the view template must be: the form's widget (object name, size, title) with a
 *  vertical layout "verticalLayout" of `widgets` and the spacer below them; the first widget is
 *  the red warning label "labelWarning", the second the action button (text `action`, tool tip
 *  "Do image processing"). */
struct TemplateForm
{
  QString objectName;
  QSize size;
  QString action;
};
void ExpectTemplateForm(QWidget * form, const QList<QWidget *> & widgets, const TemplateForm & expected);

/** What a view plug-in's skeleton must be. */
struct PluginSkeleton
{
  QString symbolicName;
  QString activatorClass; // qualified, "orva::Daro_Plugin_Foot_Activator"
  QByteArray manifest;
  QString viewId;
  QString viewName;
  QString viewClass;
};

/** Checks the Qt metadata, the single activator, the manifest, plugin.xml, the one registered
 *  view class (creatable by name, destroyable, null destroyable) and the red icon. */
void ExpectPluginSkeleton(const PluginSkeleton & expected);

} // namespace daro::testing

#endif
