#ifndef DaroViewTesting_h
#define DaroViewTesting_h

// Tests of the research group's view plug-ins: each runs a real workbench with the platform's
// data manager and one view plug-in (the platform's view testing: RunWithView, AddNode,
// SelectInDataManager; DialogRecorder for their dialogs), and checks the view template's form and
// the plug-in's skeleton.

#include "orvaDataNode.h"
#include "orvaImage.h"
#include "orvaViewTesting.h"
#include "tarvicWorkbenchTesting.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace daro::testing
{

/** A grey image of 2 x 2 x 1 voxels. */
orva::Image::Pointer SmallImage();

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
