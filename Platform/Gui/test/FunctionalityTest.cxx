// The older view base: its hooks in their older form, as a view on it sees them in a workbench.
#include "GuiTestSupport.h"

#include "QorvaFunctionality.h"

#include <QApplication>
#include <QDockWidget>
#include <QItemSelectionModel>
#include <QLineEdit>

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;
using tarvic::testing::RunWorkbench;

namespace
{

/** The log lines of the fixture's legacy view since the last call. */
class LegacyLines
{
public:
  explicit LegacyLines(const FrameworkRun & run)
    : m_Run(run)
  {
  }

  QStringList Next()
  {
    QStringList lines;
    const std::vector<lumlog::Message> all = m_Run.Log().Find("fixture legacy ", lumlog::Info);
    for (std::size_t i = m_Seen; i < all.size(); ++i)
    {
      lines << all[i].text.mid(QStringLiteral("fixture legacy ").size());
    }
    m_Seen = all.size();
    return lines;
  }

private:
  const FrameworkRun & m_Run;
  std::size_t m_Seen = 0;
};

} // namespace

TEST(Functionality, TheOlderHooksFollowTheWorkbench)
{
  FrameworkRun run(
    GuiPlugins() << tarvic::testing::PluginLibrary(tarvic::testing::BuiltPluginFolder(), "org.orva.gui.qt.common.legacy")
                 << tarvic::testing::PluginLibrary(TARVIC_GUI_FIXTURE_DIR, "org.tarvic.fixture.legacy"));
  ExtAdvisor advisor;
  RunWorkbench(advisor, [&run](sylv::IWorkbench * workbench) {
    LegacyLines lines(run);
    QMainWindow * window = MainWindowOf(workbench);
    window->show();
    sylv::IWorkbenchPage::Pointer page = PageOf(workbench);
    sylv::IViewPart::Pointer part = page->ShowView("org.tarvic.views.legacy");
    auto * view = dynamic_cast<QorvaFunctionality *>(part.GetPointer());
    ASSERT_TRUE(view);
    EXPECT_EQ(lines.Next(), (QStringList{ "created", "render windows available", "visible", "activated" }));
    EXPECT_TRUE(view->IsActivated());
    EXPECT_TRUE(view->IsExclusiveFunctionality());

    // The data manager's selection, in selection order.
    orva::DataNode::Pointer a = AddNode("a");
    orva::DataNode::Pointer b = AddNode("b");
    QItemSelection selection;
    selection.select(DataManagerModel(workbench)->GetIndex(b), DataManagerModel(workbench)->GetIndex(b));
    selection.select(DataManagerModel(workbench)->GetIndex(a), DataManagerModel(workbench)->GetIndex(a));
    DataManagerTree(workbench)->selectionModel()->select(selection,
                                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(lines.Next(), QStringList{ "selection: [b, a]" });

    // Another part activated, then the view again.
    page->Activate(page->FindView("org.tarvic.views.selection"));
    EXPECT_EQ(lines.Next(), QStringList{ "deactivated" });
    page->Activate(part);
    EXPECT_EQ(lines.Next(), QStringList{ "activated" });

    // Its dock hidden and shown again.
    auto * dock = window->findChild<QDockWidget *>("org.tarvic.views.legacy");
    ASSERT_TRUE(dock);
    dock->hide();
    EXPECT_EQ(lines.Next(), QStringList{ "hidden" });
    EXPECT_FALSE(view->IsVisible());
    dock->show();
    EXPECT_EQ(lines.Next(), QStringList{ "visible" });

    // The focus goes to the first widget that takes it.
    QApplication::setActiveWindow(window);
    view->SetFocus();
    EXPECT_EQ(QApplication::focusWidget(), window->findChild<QLineEdit *>("FixtureLegacyEdit"));

    // The render windows close; then the view itself.
    page->CloseEditor(page->GetActiveEditor(), false);
    EXPECT_EQ(lines.Next(), (QStringList{ "render windows closed", "render windows not available" }));
    page->HideView(part);
    EXPECT_EQ(lines.Next().first(), "closed");
  });
}
