#include "orvaViewTesting.h"

#include "QorvaDataStorageTreeModel.h"
#include "QorvaExtWorkbenchWindowAdvisor.h"
#include "tarvicWorkbenchTesting.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tarvic::testing
{

QStringList ViewPlugins(const QStringList & symbolicNames)
{
  const QString built = BuiltPluginFolder();
  QStringList plugins;
  for (const QString & name : QStringList{"org.sylvar.ui.qt", "org.orva.gui.qt.application", "org.orva.gui.qt.common",
                                          "org.orva.gui.qt.datamanager", "org.orva.gui.qt.ext", "org.orva.gui.qt.extapplication"} +
                                symbolicNames)
  {
    plugins << PluginLibrary(built, name);
  }
  return plugins;
}

sylv::WorkbenchWindowAdvisor * DataManagerAdvisor::CreateWindowAdvisor(sylv::IWorkbenchWindowConfigurer::Pointer configurer)
{
  configurer->SetInitialSize(QPoint(1200, 900));
  return new QorvaExtWorkbenchWindowAdvisor(this, configurer);
}

QString DataManagerAdvisor::InitialPerspectiveId()
{
  return "org.orva.extapp.defaultperspective";
}

void SelectInDataManager(QWidget * window, const QList<orva::DataNode::Pointer> & nodes)
{
  auto * tree = window ? window->findChild<QTreeView *>("QorvaDataManagerTree") : nullptr;
  ASSERT_TRUE(tree) << "no data manager";
  auto * model = qobject_cast<QorvaDataStorageTreeModel *>(tree->model());
  ASSERT_TRUE(model);
  // One change of the selection, its ranges in the order of the nodes.
  QItemSelection selection;
  for (const orva::DataNode::Pointer & node : nodes)
  {
    selection.select(model->GetIndex(node), model->GetIndex(node));
  }
  tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void AnswerNextFileDialog(const QString & path, const std::function<void(QFileDialog *)> & inspect)
{
  auto * timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, path, inspect] {
    auto * dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog)
    {
      return;
    }
    timer->stop();
    timer->deleteLater();
    if (inspect)
    {
      inspect(dialog);
    }
    if (path.isEmpty())
    {
      dialog->reject();
      return;
    }
    if (QFileInfo(path).isDir())
    {
      // A folder dialog answers the folder it shows when no name is typed.
      dialog->setDirectory(path);
      if (auto * name = dialog->findChild<QLineEdit *>("fileNameEdit"))
      {
        name->clear();
      }
    }
    else
    {
      dialog->selectFile(path);
    }
    static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept (protected there) checks the choice
  });
  timer->start();
}

} // namespace tarvic::testing
