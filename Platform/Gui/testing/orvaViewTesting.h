#ifndef orvaViewTesting_h
#define orvaViewTesting_h

// Running a view in a workbench with the data manager, for the tests of the views' plug-ins.

#include "orvaDataNode.h"
#include "sylvQtWorkbenchAdvisor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QWidget;

namespace tarvic::testing
{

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

/** Selects the nodes in the data manager of `window`, in this order, as one change of its
 *  selection (an empty list clears it). */
void SelectInDataManager(QWidget * window, const QList<orva::DataNode::Pointer> & nodes);

/** Answers the next modal file dialog once it shows: `inspect` sees it first (when given); then a
 *  folder is chosen by showing it with no name typed, a file by selecting it, and an empty path
 *  cancels the dialog. */
void AnswerNextFileDialog(const QString & path, const std::function<void(QFileDialog *)> & inspect = {});

} // namespace tarvic::testing

#endif
