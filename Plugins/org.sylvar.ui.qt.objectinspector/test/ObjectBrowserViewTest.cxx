// The object browser view in browser mode: its form, filter, details pane, breakpoints from the
// context menu, tool bar and memento, on a widget of its own and in a running workbench.
#include "ObjectBrowserTesting.h"

#include "sylvDebugBreakpointManager.h"
#include "sylvDebugUtil.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvObjectBrowserView.h"
#include "sylvObjectItem.h"
#include "sylvQtWorkbenchAdvisor.h"
#include "sylvShell.h"
#include "sylvWorkbenchWindowAdvisor.h"
#include "sylvXMLMemento.h"
#include "tarvicWorkbenchTesting.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace objectbrowser::testing;

namespace
{

// Both names share "ViewProbe", so one filter text can match the two classes together, while
// "alpha" or "Beta" picks out a single one.
OBJECT_BROWSER_PROBE(ViewProbeAlpha)
OBJECT_BROWSER_PROBE(ViewProbeBeta)

/** The view built on a widget of its own (no workbench), initialised with `memento`. */
struct Browser
{
  // Init hands over the memento before CreatePartControl builds the form on `parent`. The site is
  // null because there is no workbench; a null memento stands for a view opened without saved
  // state.
  explicit Browser(const sylv::IMemento::Pointer & memento = sylv::IMemento::Pointer())
    : view(new sylv::ObjectBrowserView)
  {
    view->Init(sylv::IViewSite::Pointer(), memento);
    view->CreatePartControl(&parent);
    // One fixed size for every Browser makes the column widths and splitter sizes of two of them
    // comparable, as the memento round trip needs.
    parent.resize(600, 700);
  }

  QTreeView * Tree() const { return parent.findChild<QTreeView *>("m_TreeView"); }
  // This is the filtering and sorting proxy, not the object model behind it, so indexes taken from
  // it have to be fetched again once the filter has changed.
  QAbstractItemModel * Shown() const { return Tree()->model(); }
  QLineEdit * Filter() const { return parent.findChild<QLineEdit *>("m_Filter"); }
  QSplitter * Splitter() const { return parent.findChild<QSplitter *>("m_Splitter"); }
  QPlainTextEdit * Details() const { return parent.findChild<QPlainTextEdit *>("m_DetailsView"); }
  // The form puts its tool bar in the layout's menu bar slot, so it is looked up there and not by
  // object name.
  QToolBar * ToolBar() const { return qobject_cast<QToolBar *>(parent.layout()->menuBar()); }
  // Compares the whole text, case included, and returns null when no action has it.
  QAction * ToolBarAction(const QString & text) const
  {
    for (QAction * action : ToolBar()->actions())
    {
      if (action->text() == text)
      {
        return action;
      }
    }
    return nullptr;
  }
  /** The splitter's sizes once the view is shown: a hidden splitter has none of its own yet. */
  QList<int> ShownSizes()
  {
    parent.show();
    // The geometry is settled only after the window is exposed and the events queued by showing it
    // have run; sizes read earlier could still change.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QApplication::processEvents();
    return Splitter()->sizes();
  }
  // Makes the row current and replaces the selection with it in one step; Rows extends the
  // selection over the trace column too.
  void Select(const QModelIndex & index) const
  {
    Tree()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  // Members are destroyed in reverse order of declaration, so this has to stay above `parent` for
  // the view to outlive its widgets.
  sylv::SmartPointer<sylv::ObjectBrowserView> view;
  QWidget parent; // destroyed first, with the view's widgets and models
};

/** Saves `widget` as <name>.png in TARVIC_SCREENSHOT_DIR, when that is set. */
void SaveScreenshot(QWidget * widget, const QString & name)
{
  const QString folder = qEnvironmentVariable("TARVIC_SCREENSHOT_DIR");
  if (!folder.isEmpty())
  {
    // Lets pending layout and paint events run first, so that the picture shows the final state.
    // Saving to a folder that cannot be written fails the calling test.
    QApplication::processEvents();
    EXPECT_TRUE(widget->grab().save(folder + "/" + name + ".png"));
  }
}

} // namespace

TEST(ObjectBrowserView, BuildsTheBrowserForm)
{
  Browser browser;
  QWidget & form = browser.parent;
  EXPECT_EQ(form.objectName(), "QtObjectBrowserView");
  EXPECT_EQ(form.windowTitle(), "Form");
  auto * layout = qobject_cast<QVBoxLayout *>(form.layout());
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->objectName(), "verticalLayout");
  EXPECT_EQ(layout->spacing(), 2);
  EXPECT_EQ(layout->contentsMargins(), QMargins(0, 2, 0, 0));
  ASSERT_TRUE(browser.Filter());
  EXPECT_EQ(layout->itemAt(0)->widget(), browser.Filter());
  EXPECT_EQ(layout->itemAt(1)->widget(), browser.Splitter());
  EXPECT_EQ(browser.Splitter()->orientation(), Qt::Vertical);
  EXPECT_EQ(browser.Splitter()->sizePolicy(), QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding));
  EXPECT_EQ(browser.Splitter()->widget(0), browser.Tree());
  EXPECT_EQ(browser.Splitter()->widget(1), browser.Details());
  EXPECT_TRUE(browser.Details()->isReadOnly());
  EXPECT_FALSE(browser.Details()->isUndoRedoEnabled());

  // The tree view owns the proxy, the proxy the object model.
  auto * proxy = qobject_cast<QSortFilterProxyModel *>(browser.Shown());
  ASSERT_TRUE(proxy);
  EXPECT_EQ(proxy->parent(), browser.Tree());
  auto * objects = qobject_cast<sylv::QtObjectTableModel *>(proxy->sourceModel());
  ASSERT_TRUE(objects);
  // The qualified call is needed because the model's own parent(const QModelIndex &) hides
  // QObject::parent().
  EXPECT_EQ(objects->QObject::parent(), proxy);
  EXPECT_TRUE(browser.Tree()->isSortingEnabled());
  EXPECT_EQ(browser.Tree()->contextMenuPolicy(), Qt::CustomContextMenu);

  ASSERT_TRUE(browser.ToolBar());
  EXPECT_EQ(tarvic::testing::ActionTexts(browser.ToolBar()->actions()), QStringList({ "Reset", "Show Breakpoints Only" }));
  EXPECT_TRUE(browser.ToolBarAction("Show Breakpoints Only")->isCheckable());
}

TEST(ObjectBrowserView, FilterNarrowsTheClasses)
{
  ViewProbeAlpha::Pointer alpha = ViewProbeAlpha::New();
  ViewProbeAlpha::Pointer alphaAgain = alpha;
  ViewProbeBeta::Pointer beta = ViewProbeBeta::New();
  Browser browser;
  QAbstractItemModel & shown = *browser.Shown();
  // Counted before any filter is set; the last case clears the filter again, so the count after
  // the loop has to equal this one. No objects of a new class may be made in between.
  const int allClasses = shown.rowCount();

  // The cases cover lower and upper case against mixed-case class names, a match inside the name
  // ("Beta" in "ViewProbeBeta"), and the empty text, which lets every class through.
  const struct
  {
    const char * filter;
    bool alphaShown;
    bool betaShown;
  } cases[] = {
    { "viewprobealpha", true, false }, { "VIEWPROBE", true, true }, { "Beta", false, true }, { "", true, true }
  };
  for (const auto & each : cases)
  {
    browser.Filter()->setText(each.filter);
    SCOPED_TRACE(each.filter);
    EXPECT_EQ(ClassRow(shown, "ViewProbeAlpha").isValid(), each.alphaShown);
    EXPECT_EQ(ClassRow(shown, "ViewProbeBeta").isValid(), each.betaShown);
    for (int row = 0; row < shown.rowCount(); ++row)
    {
      // Checks the classes of the rest of the process as well: no row may remain whose text lacks
      // the filter.
      EXPECT_TRUE(shown.index(row, 0).data().toString().contains(each.filter, Qt::CaseInsensitive));
    }
  }
  EXPECT_EQ(shown.rowCount(), allClasses);

  // A class that passes keeps all its instances and pointers.
  browser.Filter()->setText("alpha");
  const QModelIndex instance = shown.index(0, 0, ClassRow(shown, "ViewProbeAlpha"));
  // Neither this text nor those of the pointers contain "alpha", so the rows below a class are
  // kept for their class and not for their own text. The two references are `alpha` and
  // `alphaAgain`.
  EXPECT_EQ(instance.data().toString(), " (References: 2)");
  EXPECT_EQ(shown.rowCount(instance), 2);
}

TEST(ObjectBrowserView, DetailsShowTheSelectedInstance)
{
  ViewProbeAlpha::Pointer alpha = ViewProbeAlpha::New();
  Browser browser;
  browser.Filter()->setText("ViewProbeAlpha");
  QAbstractItemModel & shown = *browser.Shown();
  const QModelIndex probes = ClassRow(shown, "ViewProbeAlpha");
  const QModelIndex instance = shown.index(0, 0, probes);

  browser.Select(instance);
  const QString details = browser.Details()->toPlainText();
  EXPECT_TRUE(details.startsWith("ViewProbeAlpha (")) << details.toStdString();
  // `alpha` is the only holder, so a count of 1 also shows that describing the object added no
  // reference of its own to the number.
  EXPECT_TRUE(details.contains("Reference count: 1"));
  EXPECT_TRUE(details.contains(QStringLiteral("Trace id: %1").arg(alpha->GetTraceId())));

  browser.Select(shown.index(0, 0, instance)); // its smart pointer: the same object
  EXPECT_EQ(browser.Details()->toPlainText(), details);
  browser.Select(probes);
  // A class row stands for no single instance, and the pane then reads "0" instead of a
  // description.
  EXPECT_EQ(browser.Details()->toPlainText(), "0");
  // clearSelection leaves the current index where it is, so the emptied pane shows that the
  // details follow the selection and not the current row.
  browser.Tree()->selectionModel()->clearSelection();
  EXPECT_EQ(browser.Details()->toPlainText(), "");
}

TEST(ObjectBrowserView, ContextMenuTogglesBreakpointsThatTheToolBarShowsAlone)
{
  ViewProbeAlpha::Pointer alpha = ViewProbeAlpha::New();
  ViewProbeAlpha::Pointer alphaAgain = alpha;
  ViewProbeBeta::Pointer beta = ViewProbeBeta::New();
  Browser browser;
  browser.parent.show();
  QAbstractItemModel & shown = *browser.Shown();
  QTreeView * tree = browser.Tree();
  const QModelIndex instance = shown.index(0, 0, ClassRow(shown, "ViewProbeAlpha"));
  // The second pointer is taken so that the first, under the same instance, can prove that a
  // breakpoint marks one pointer only. Its id is read from the row, which keeps the test
  // independent of the order of the pointers.
  const QModelIndex pointer = shown.index(1, 0, instance);
  const auto * pointerItem = sylv::QtObjectTableModel::ItemOf(pointer);
  ASSERT_TRUE(pointerItem);
  const unsigned int id = pointerItem->id;

  // On an instance the menu opens with nothing to toggle; on a class it does not open.
  tree->setCurrentIndex(instance);
  // The signal is emitted by hand with the same point each time. What the menu offers therefore
  // depends on the current row set just before, not on the row under the point.
  emit tree->customContextMenuRequested(QPoint(5, 5));
  // The emit returns while the menu is still open, so the view must open it without blocking; a
  // modal menu would hang the test here.
  auto * menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
  ASSERT_TRUE(menu);
  EXPECT_EQ(tarvic::testing::ActionTexts(menu->actions()), QStringList("Toggle Breakpoint"));
  QAction * toggle = menu->actions().first();
  EXPECT_FALSE(toggle->isEnabled());
  // Closed explicitly so that the next check for an active popup starts with none and can tell
  // whether a new one opened.
  menu->close();
  tree->setCurrentIndex(instance.parent());
  emit tree->customContextMenuRequested(QPoint(5, 5));
  EXPECT_FALSE(QApplication::activePopupWidget());

  // On a pointer it tells and toggles its breakpoint.
  tree->setCurrentIndex(pointer);
  emit tree->customContextMenuRequested(QPoint(5, 5));
  // The view reuses one menu, which keeps `menu` and `toggle` valid for the rest of the test.
  ASSERT_EQ(QApplication::activePopupWidget(), menu);
  EXPECT_TRUE(toggle->isEnabled());
  EXPECT_FALSE(toggle->isChecked());
  // Triggering an action from code does not close its menu, hence the close that follows.
  toggle->trigger();
  menu->close();
  EXPECT_TRUE(sylv::DebugUtil::GetBreakpointManager()->BreakAtSmartpointer(id));
  EXPECT_FALSE(pointer.data(Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_FALSE(shown.index(0, 0, instance).data(Qt::DecorationRole).isValid());

  // "Show Breakpoints Only": that pointer, its instance and its class alone.
  browser.ToolBarAction("Show Breakpoints Only")->trigger();
  // A single class row also proves that no breakpoint was left behind by another test, since the
  // breakpoint manager is shared by the whole process.
  ASSERT_EQ(shown.rowCount(), 1);
  EXPECT_EQ(shown.index(0, 0).data().toString(), "ViewProbeAlpha (1)");
  ASSERT_EQ(shown.rowCount(shown.index(0, 0)), 1);
  const QModelIndex onlyInstance = shown.index(0, 0, shown.index(0, 0));
  // The instance has two pointers, but only the one with the breakpoint is listed: showing a
  // parent does not bring back its other children.
  EXPECT_EQ(ChildTexts(shown, onlyInstance), QStringList(QStringLiteral("SmartPointer (id: %1)").arg(id)));

  // Toggled off, nothing is left to show.
  tree->setCurrentIndex(shown.index(0, 0, onlyInstance));
  emit tree->customContextMenuRequested(QPoint(5, 5));
  EXPECT_TRUE(toggle->isChecked());
  toggle->trigger();
  menu->close();
  EXPECT_FALSE(sylv::DebugUtil::GetBreakpointManager()->BreakAtSmartpointer(id));
  // Removing the last breakpoint takes the pointer, its instance and its class out at once,
  // without the filter being set again.
  EXPECT_EQ(shown.rowCount(), 0);
  browser.ToolBarAction("Show Breakpoints Only")->trigger();
  // At least the two probe classes are alive, so more than one row has to return when the toggle
  // is released.
  EXPECT_GT(shown.rowCount(), 1);

  // "Reset" empties the tree; the details go with it.
  browser.Select(shown.index(0, 0, ClassRow(shown, "ViewProbeAlpha"))); // filtered anew: new indexes
  EXPECT_NE(browser.Details()->toPlainText(), "");
  browser.ToolBarAction("Reset")->trigger();
  EXPECT_EQ(shown.rowCount(), 0);
  EXPECT_EQ(browser.Details()->toPlainText(), "");
}

TEST(ObjectBrowserView, MementoKeepsColumnsSplitterFilterAndToggle)
{
  sylv::XMLMemento::Pointer saved = sylv::XMLMemento::CreateWriteRoot("view");
  QList<int> sizes;
  int lastColumn = 0;
  {
    // The inner scope destroys this browser before the second is built, so that only the memento
    // can carry state across.
    Browser browser;
    // Shown first, because setSizes on a hidden splitter would not yet be fitted to its real
    // height.
    browser.ShownSizes();
    browser.Tree()->setColumnWidth(0, 260);
    browser.Splitter()->setSizes({ 410, 140 });
    // Read back instead of comparing with 410 and 140, as the splitter adjusts the requested sizes
    // to the height it has.
    sizes = browser.Splitter()->sizes();
    lastColumn = browser.Tree()->columnWidth(1); // the last one takes the rest of the width
    browser.Filter()->setText("Probe");
    browser.ToolBarAction("Show Breakpoints Only")->setChecked(true);
    browser.view->SaveState(saved);
    ASSERT_TRUE(browser.Tree()); // saving leaves the tree as it is
    browser.view->SetFocus();
    EXPECT_EQ(browser.parent.focusWidget(), browser.Tree()); // it has the focus whenever its window is active
  }
  // Goes through the XML text, so the values must survive being written and parsed, not just being
  // held in memory.
  sylv::XMLMemento::Pointer read = sylv::XMLMemento::CreateReadRoot(saved->SaveToString());
  Browser restored(read);
  EXPECT_EQ(restored.Tree()->columnWidth(0), 260);
  EXPECT_EQ(restored.ShownSizes(), sizes);
  // Checked after ShownSizes has shown the window, since the last column is stretched to the
  // remaining width only then.
  EXPECT_EQ(restored.Tree()->columnWidth(1), lastColumn);
  EXPECT_EQ(restored.Filter()->text(), "Probe");
  EXPECT_TRUE(restored.ToolBarAction("Show Breakpoints Only")->isChecked());
  auto * proxy = qobject_cast<QSortFilterProxyModel *>(restored.Shown());
  for (int row = 0; row < proxy->rowCount(); ++row)
  {
    EXPECT_TRUE(proxy->index(row, 0).data().toString().contains("Probe"));
  }
}

TEST(ObjectBrowserView, MementoSplitterSizesFallBack)
{
  // A missing first size becomes 200, and a missing second takes 200 without a first, otherwise
  // the value of the first: first=150 alone gives 150 and 150, while second=90 alone gives 200 and
  // 90.
  const struct
  {
    const char * splitter;
    QList<int> sizes;
  } cases[] = { { "<splitter/>", { 200, 200 } },
                { "<splitter first=\"150\"/>", { 150, 150 } },
                { "<splitter second=\"90\"/>", { 200, 90 } },
                { "<splitter first=\"120\" second=\"300\"/>", { 120, 300 } } };
  for (const auto & each : cases)
  {
    SCOPED_TRACE(each.splitter);
    Browser browser(sylv::XMLMemento::CreateReadRoot(QStringLiteral("<view>%1</view>").arg(each.splitter)));
    // Shown, the splitter shares its height out in the proportion of the sizes set.
    const QList<int> shown = browser.ShownSizes();
    ASSERT_EQ(shown.size(), 2);
    // Compares shares instead of pixels, because the form is higher than the sizes add up to. For
    // 120 and 300 the first part must get 120 / 420, about 0.286, give or take 0.01 for the handle
    // and rounding.
    EXPECT_NEAR(double(shown[0]) / (shown[0] + shown[1]), double(each.sizes[0]) / (each.sizes[0] + each.sizes[1]), 0.01);
    EXPECT_EQ(browser.Filter()->text(), "");
  }
}

namespace
{

class BrowserWindowAdvisor : public sylv::WorkbenchWindowAdvisor
{
public:
  using sylv::WorkbenchWindowAdvisor::WorkbenchWindowAdvisor;
  // The point carries a size: x is the width, y the height. It is set before the window opens, so
  // the window starts out with it.
  void PreWindowOpen() override { GetWindowConfigurer()->SetInitialSize(QPoint(1100, 800)); }
};

class BrowserAdvisor : public sylv::QtWorkbenchAdvisor
{
public:
  sylv::WorkbenchWindowAdvisor * CreateWindowAdvisor(sylv::IWorkbenchWindowConfigurer::Pointer configurer) override
  {
    return new BrowserWindowAdvisor(configurer);
  }
  // The perspective has to come from one of the plug-ins loaded by the test, so this id and the
  // library list there belong together.
  QString InitialPerspectiveId() override { return "org.tarvic.fixture.perspective.one"; }
};

} // namespace

TEST(ObjectBrowserView, ShowsTheWorkbenchsOwnObjects)
{
  const QString plugins = tarvic::testing::BuiltPluginFolder();
  // Declared before the advisor and the workbench run, so the plug-ins stay loaded until both are
  // done.
  tarvic::testing::FrameworkRun run(
    { tarvic::testing::PluginLibrary(plugins, "org.sylvar.ui.qt"),
      tarvic::testing::PluginLibrary(plugins, "org.sylvar.ui.qt.objectinspector"),
      tarvic::testing::PluginLibrary(TARVIC_WORKBENCH_FIXTURE_DIR, "org.tarvic.fixture.workbench") });
  BrowserAdvisor advisor;
  // A failed ASSERT inside this lambda leaves only the lambda, so the workbench can still shut
  // down in the normal way.
  tarvic::testing::RunWorkbench(advisor, [](sylv::IWorkbench * workbench) {
    sylv::IWorkbenchPage::Pointer page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
    // Works only if the object inspector's activator has registered the view type, so it tests the
    // plug-in's start as well.
    ASSERT_TRUE(page->ShowView("org.sylvar.ui.views.objectbrowser"));
    QWidget * window = workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl();
    auto * dock = window->findChild<QDockWidget *>("org.sylvar.ui.views.objectbrowser");
    ASSERT_TRUE(dock);
    EXPECT_EQ(dock->windowTitle(), "Object Browser");
    auto * tree = dock->findChild<QTreeView *>("m_TreeView");
    ASSERT_TRUE(tree);
    QAbstractItemModel & shown = *tree->model();

    // The workbench's own objects, the view among them.
    const QModelIndex views = ClassRow(shown, "sylv::ObjectBrowserView");
    ASSERT_TRUE(views.isValid());
    EXPECT_EQ(views.data().toString(), "sylv::ObjectBrowserView (1)");
    EXPECT_TRUE(ClassRow(shown, "sylv::WorkbenchPage").isValid());

    // A picture: a few classes, one opened to its instances and their pointers.
    dock->setFloating(true);
    dock->resize(520, 640);
    QModelIndex opened;
    for (const char * name : { "sylv::ViewDescriptor", "sylv::WorkbenchPage" })
    {
      opened = ClassRow(shown, name);
      // Validity is tested first because an invalid parent index means the root: the row count
      // would then be that of some top-level class. The first class whose first instance has a
      // pointer is taken.
      if (opened.isValid() && shown.rowCount(shown.index(0, 0, opened)) > 0)
      {
        break;
      }
    }
    ASSERT_TRUE(opened.isValid());
    tree->expand(opened);
    // Opens at most two instances, or fewer when the class has fewer.
    for (int row = 0; row < std::min(2, shown.rowCount(opened)); ++row)
    {
      tree->expand(shown.index(row, 0, opened));
    }
    tree->setColumnWidth(0, 400);
    dock->findChild<QSplitter *>("m_Splitter")->setSizes({ 470, 90 });
    tree->scrollTo(opened, QAbstractItemView::PositionAtTop);
    const QModelIndex instance = shown.index(0, 0, opened);
    tree->setCurrentIndex(instance);
    const auto * pointer = sylv::QtObjectTableModel::ItemOf(shown.index(0, 0, instance));
    ASSERT_TRUE(pointer);
    // Set directly in the manager and not through the model's SetBreakpoint, which would announce
    // the change; the repaint is therefore requested by hand.
    sylv::DebugUtil::GetBreakpointManager()->AddSmartpointerBreakpoint(pointer->id);
    tree->viewport()->update();
    SaveScreenshot(dock, "ObjectBrowser");
    // The manager outlives this test, so the breakpoint is taken out again to keep it from showing
    // up in others.
    sylv::DebugUtil::GetBreakpointManager()->RemoveSmartpointerBreakpoint(pointer->id);
  });
}
