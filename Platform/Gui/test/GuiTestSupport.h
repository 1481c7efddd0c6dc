#ifndef GuiTestSupport_h
#define GuiTestSupport_h

// What the view-base tests share: the platform's plug-ins with the fixture, a workbench whose
// window is the extended window, and small accessors.

#include "QorvaDataStorageTreeModel.h"
#include "QorvaExtWorkbenchWindowAdvisor.h"
#include "orvaWorkbenchUtil.h"
#include "sylvIWorkbench.h"
#include "sylvIWorkbenchPage.h"
#include "sylvQtWorkbenchAdvisor.h"
#include "tarvicWorkbenchTesting.h"

#include <QMainWindow>
#include <QTreeView>

#include <functional>

inline QStringList GuiPlugins()
{
  const QString built = tarvic::testing::BuiltPluginFolder();
  return { tarvic::testing::PluginLibrary(built, "org.sylvar.ui.qt"),
           tarvic::testing::PluginLibrary(built, "org.orva.gui.qt.application"),
           tarvic::testing::PluginLibrary(built, "org.orva.gui.qt.common"),
           tarvic::testing::PluginLibrary(built, "org.orva.gui.qt.datamanager"),
           tarvic::testing::PluginLibrary(TARVIC_GUI_FIXTURE_DIR, "org.tarvic.fixture.gui") };
}

/** A workbench with the extended window (configured by `configure`), opening in the fixture's
 *  perspective: the data manager, the editor area with the fixture's render windows, and the
 *  selection view. */
class ExtAdvisor : public sylv::QtWorkbenchAdvisor
{
public:
  std::function<void(QorvaExtWorkbenchWindowAdvisor *, sylv::IWorkbenchWindowConfigurer::Pointer)> configure;

  sylv::WorkbenchWindowAdvisor * CreateWindowAdvisor(sylv::IWorkbenchWindowConfigurer::Pointer configurer) override
  {
    auto * advisor = new QorvaExtWorkbenchWindowAdvisor(this, configurer);
    if (configure)
    {
      configure(advisor, configurer);
    }
    return advisor;
  }
  QString InitialPerspectiveId() override { return "org.tarvic.fixture.gui.perspective"; }
};

inline QMainWindow * MainWindowOf(sylv::IWorkbench * workbench)
{
  return qobject_cast<QMainWindow *>(workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl());
}

inline sylv::IWorkbenchPage::Pointer PageOf(sylv::IWorkbench * workbench)
{
  return workbench->GetActiveWorkbenchWindow()->GetActivePage();
}

inline QTreeView * DataManagerTree(sylv::IWorkbench * workbench)
{
  return MainWindowOf(workbench)->findChild<QTreeView *>("QorvaDataManagerTree");
}

inline QorvaDataStorageTreeModel * DataManagerModel(sylv::IWorkbench * workbench)
{
  return qobject_cast<QorvaDataStorageTreeModel *>(DataManagerTree(workbench)->model());
}

/** A new node of that name (and data) in the active storage, below `parent` when given. */
inline orva::DataNode::Pointer AddNode(const std::string & name, orva::DataNode * parent = nullptr,
                                       orva::BaseData * data = nullptr)
{
  orva::DataNode::Pointer node = orva::DataNode::New();
  node->SetName(name);
  node->SetData(data);
  orva::WorkbenchUtil::GetActiveDataStorage()->Add(node, parent);
  return node;
}

#endif
