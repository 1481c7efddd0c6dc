// The preferences dialog: pages by class name, search by keywords, OK and Cancel.
#include "GuiTestSupport.h"

#include "QorvaPreferencesDialog.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;
using tarvic::testing::RunWorkbench;

// Two dialogs follow each other on the same page: the first is accepted and stores its text, the
// second is rejected. What the page and the listening view heard is read from the log.
TEST(PreferencesDialog, FindsPagesByKeywordAndTellsViewsWhatOkStored)
{
  FrameworkRun run(GuiPlugins());
  ExtAdvisor advisor;
  RunWorkbench(advisor, [&run](sylv::IWorkbench *) {
    const QString fixturePage = "org.tarvic.fixture.gui.PreferencePage";
    {
      QorvaPreferencesDialog dialog;
      EXPECT_EQ(dialog.GetVisiblePageIds(), (QStringList{ "org.sylvar.ui.qt.GeneralPreferencePage", fixturePage }));
      // The filter hides pages without removing them, so clearing it brings both back.
      dialog.SetFilter("ZEBRA");
      EXPECT_EQ(dialog.GetVisiblePageIds(), QStringList{ fixturePage });
      dialog.SetFilter("");
      EXPECT_EQ(dialog.GetVisiblePageIds().size(), 2);

      EXPECT_FALSE(dialog.GetPage(fixturePage)); // made when first shown
      dialog.SetSelectedPage(fixturePage);
      EXPECT_EQ(dialog.GetSelectedPageId(), fixturePage);
      // An ASSERT, because the page has to exist before its line edit can be looked up and used.
      ASSERT_TRUE(dialog.GetPage(fixturePage));
      auto * greeting = dialog.findChild<QLineEdit *>("greeting");
      ASSERT_TRUE(greeting);
      EXPECT_EQ(greeting->text(), "hello");
      greeting->setText("good day");
      dialog.accept();
    }
    EXPECT_EQ(run.Log().Count("fixture page ok"), 1);
    EXPECT_EQ(run.Log().Count("fixture preferences changed: greeting=good day"), 1);
    {
      QorvaPreferencesDialog dialog;
      dialog.SetSelectedPage(fixturePage);
      dialog.findChild<QLineEdit *>("greeting")->setText("never stored");
      dialog.reject();
    }
    EXPECT_EQ(run.Log().Count("fixture page cancel"), 1);
    // Counted by the beginning of the message, so a change to any value would add to it. It stays
    // at 1, the change from the accepted dialog.
    EXPECT_EQ(run.Log().Count("fixture preferences changed"), 1);
  });
}
