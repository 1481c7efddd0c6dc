/*
 * Builds the dialog around one list of page records, m_Pages, which the tree, the stack and the
 * buttons reach through page ids. The constructor makes a tree item and an empty record for each
 * registry entry. Selecting an item leads to ShowItem, which creates the page and its container on
 * the first visit and only raises the container afterwards. accept and reject walk the same
 * records and pass over those that hold no page. The search hides tree items and leaves the
 * records untouched.
 */
#include "QorvaPreferencesDialog.h"

#include "orvaModalDialogs.h"

#include "sylvIPreferencesService.h"
#include "sylvPlatform.h"
#include "sylvPlatformUI.h"
#include "sylvWorkbench.h"
#include "sylvWorkbenchAdvisor.h"
#include "zorbException.h"

#include "lumlog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

// One registry entry and what has been built for it. A null container means the page was not
// visited yet; a container with a null page means that building it failed.
struct QorvaPreferencesDialog::Page
{
  sylv::PreferencePageRegistry::Page entry;
  sylv::IQtPreferencePage::Pointer page;
  QWidget * container = nullptr;
};

namespace
{
constexpr int IdRole = Qt::UserRole + 1;
}

QorvaPreferencesDialog::QorvaPreferencesDialog(QWidget * parent, Qt::WindowFlags flags)
  : QDialog(parent, flags)
  , m_Registry(new sylv::PreferencePageRegistry(sylv::Platform::GetExtensionRegistry()))
  , m_Filter(new QLineEdit(this))
  , m_Tree(new QTreeWidget(this))
  , m_Title(new QLabel(this))
  , m_Stack(new QStackedWidget(this))
{
  setObjectName(QStringLiteral("QorvaPreferencesDialog"));
  setWindowTitle(QStringLiteral("Preferences"));
  resize(900, 600);

  m_Filter->setPlaceholderText(QStringLiteral("Search"));
  m_Filter->setClearButtonEnabled(true);
  m_Tree->header()->hide();
  auto * left = new QWidget(this);
  auto * leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(m_Filter);
  leftLayout->addWidget(m_Tree);

  QFont font = m_Title->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.2);
  m_Title->setFont(font);
  auto * right = new QWidget(this);
  auto * rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(m_Title);
  rightLayout->addWidget(m_Stack, 1);
  // The stack shows this blank widget until ShowItem raises a page, for instance when the registry
  // has no pages at all.
  m_Stack->addWidget(new QWidget(m_Stack));

  auto * splitter = new QSplitter(this);
  splitter->addWidget(left);
  splitter->addWidget(right);
  // Only the right pane takes up extra width when the dialog grows; the starting sizes add up to
  // the 900 pixels set above.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({ 220, 680 });

  auto * buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QorvaPreferencesDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QorvaPreferencesDialog::reject);
  auto * layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addWidget(buttons);

  // The tree: pages below their category page; a category that names no page puts its page at the top.
  QHash<QString, QTreeWidgetItem *> items;
  for (const sylv::PreferencePageRegistry::Page & entry : m_Registry->GetPages())
  {
    auto * item = new QTreeWidgetItem(QStringList(entry.name));
    item->setData(0, IdRole, entry.id);
    items.insert(entry.id, item);
    m_Pages.push_back(std::unique_ptr<Page>(new Page{ entry, sylv::IQtPreferencePage::Pointer(), nullptr }));
  }
  // A second pass is needed because a category may name a page that comes later in the registry;
  // by now each id has its item.
  for (const sylv::PreferencePageRegistry::Page & entry : m_Registry->GetPages())
  {
    QTreeWidgetItem * parentItem = items.value(entry.category);
    // A page that names itself as its category goes to the top level, since an item cannot be its
    // own child.
    if (parentItem && entry.category != entry.id)
    {
      parentItem->addChild(items.value(entry.id));
    }
    else
    {
      m_Tree->addTopLevelItem(items.value(entry.id));
    }
  }
  m_Tree->expandAll();
  connect(m_Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem * item) { ShowItem(item); });
  connect(m_Filter, &QLineEdit::textChanged, this, &QorvaPreferencesDialog::SetFilter);

  sylv::Workbench * workbench = sylv::Workbench::GetInstance();
  // Without a workbench the id is empty, and unless an entry matches it SetSelectedPage falls back
  // to the first top-level item.
  SetSelectedPage(workbench ? workbench->GetAdvisor()->GetMainPreferencePageId() : QString());
}

// The containers belong to the stack, which the QWidget base destructor deletes after this body
// has run, so the pages are released here while their controls still exist.
QorvaPreferencesDialog::~QorvaPreferencesDialog()
{
  // The pages go before their widgets.
  for (const auto & page : m_Pages)
  {
    page->page = nullptr;
  }
}

QTreeWidgetItem * QorvaPreferencesDialog::FindItem(const QString & id) const
{
  QTreeWidgetItemIterator it(m_Tree);
  for (; *it; ++it)
  {
    if ((*it)->data(0, IdRole).toString() == id)
    {
      return *it;
    }
  }
  return nullptr;
}

void QorvaPreferencesDialog::SetSelectedPage(const QString & id)
{
  QTreeWidgetItem * item = FindItem(id);
  if (!item && m_Tree->topLevelItemCount() > 0)
  {
    item = m_Tree->topLevelItem(0);
  }
  if (item)
  {
    m_Tree->setCurrentItem(item);
    // setCurrentItem signals only a change of the current item, so this call covers an item that
    // was current already. After a real change it is a second call, which finds the container
    // built and just raises it.
    ShowItem(item);
  }
}

QString QorvaPreferencesDialog::GetSelectedPageId() const
{
  return m_Tree->currentItem() ? m_Tree->currentItem()->data(0, IdRole).toString() : QString();
}

sylv::IQtPreferencePage::Pointer QorvaPreferencesDialog::GetPage(const QString & id) const
{
  for (const auto & page : m_Pages)
  {
    if (page->entry.id == id)
    {
      return page->page;
    }
  }
  return sylv::IQtPreferencePage::Pointer();
}

void QorvaPreferencesDialog::ShowItem(QTreeWidgetItem * item)
{
  // currentItemChanged passes null when the tree is left without a current item.
  if (!item)
  {
    return;
  }
  const QString id = item->data(0, IdRole).toString();
  for (const auto & page : m_Pages)
  {
    if (page->entry.id != id)
    {
      continue;
    }
    if (!page->container)
    {
      // The container is recorded before the page is created, so a page that fails is not tried
      // again on later visits; its container is shown as it is.
      page->container = new QWidget(m_Stack);
      page->container->setObjectName(id);
      page->page = sylv::PreferencePageRegistry::CreatePage(page->entry);
      if (page->page)
      {
        try
        {
          page->page->Init(sylv::PlatformUI::IsWorkbenchRunning() ? sylv::PlatformUI::GetWorkbench() : nullptr);
          page->page->CreateQtControl(page->container);
          // A page that made its widget as a child of the container without laying it out.
          QWidget * control = page->page->GetQtControl();
          // A widget can have only one layout, so a container that the page has laid out itself is
          // left alone.
          if (control && control != page->container && !page->container->layout())
          {
            auto * layout = new QVBoxLayout(page->container);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(control);
          }
          page->page->Update();
        }
        catch (const std::exception & exception)
        {
          LUM_ERROR << "The preference page " << id << " could not be built: " << exception.what();
          // Dropping the half-built page keeps accept and reject from calling it.
          page->page = nullptr;
        }
      }
      // If the failed page had already given the container a layout, that layout stays and no
      // message is added.
      if (!page->page && !page->container->layout())
      {
        auto * layout = new QVBoxLayout(page->container);
        layout->addWidget(new QLabel(QStringLiteral("This page could not be opened."), page->container));
      }
      m_Stack->addWidget(page->container);
    }
    m_Title->setText(page->entry.name);
    m_Stack->setCurrentWidget(page->container);
    return;
  }
}

// The iterator visits a parent before its children. Testing each item's own flag is enough,
// because SetFilter never hides the parent of an item it keeps.
QStringList QorvaPreferencesDialog::GetVisiblePageIds() const
{
  QStringList ids;
  QTreeWidgetItemIterator it(m_Tree);
  for (; *it; ++it)
  {
    if (!(*it)->isHidden())
    {
      ids << (*it)->data(0, IdRole).toString();
    }
  }
  return ids;
}

void QorvaPreferencesDialog::SetFilter(const QString & text)
{
  // Text from a caller is first put into the field, whose textChanged signal calls this method
  // again. That second call finds both texts equal and does the filtering, so the field and the
  // tree agree.
  if (m_Filter->text() != text)
  {
    m_Filter->setText(text);
    return;
  }
  const QString wanted = text.trimmed();
  // Hides or shows an item and its subtree, and returns whether the item stays. A searched "font"
  // that matches only a child "Fonts" keeps the parent "General" as well, so the child can be
  // reached.
  std::function<bool(QTreeWidgetItem *)> filter = [&](QTreeWidgetItem * item) {
    bool keep = wanted.isEmpty() || item->text(0).contains(wanted, Qt::CaseInsensitive);
    for (const auto & page : m_Pages)
    {
      if (page->entry.id == item->data(0, IdRole).toString())
      {
        for (const QString & keyword : page->entry.keywords)
        {
          keep = keep || keyword.contains(wanted, Qt::CaseInsensitive);
        }
      }
    }
    for (int i = 0; i < item->childCount(); ++i)
    {
      // The recursive call stands to the left of the || so that it runs for each child; the other
      // way round, a kept item would leave its remaining children with the state of the previous
      // search.
      keep = filter(item->child(i)) || keep;
    }
    item->setHidden(!keep);
    return keep;
  };
  for (int i = 0; i < m_Tree->topLevelItemCount(); ++i)
  {
    filter(m_Tree->topLevelItem(i));
  }
}

int QorvaPreferencesDialog::exec()
{
  // The lambda names QDialog::exec explicitly, because a plain exec() would come back to this
  // override.
  return orva::ModalDialogs::Exec(*this, [this] { return QDialog::exec(); });
}

void QorvaPreferencesDialog::accept()
{
  for (const auto & page : m_Pages)
  {
    if (page->page && !page->page->PerformOk())
    {
      // The first page that refuses is brought to the front and the loop stops. Pages before it
      // have already had PerformOk and get it again at the next OK; pages after it have not been
      // asked.
      SetSelectedPage(page->entry.id);
      return;
    }
  }
  if (sylv::IPreferencesService * service = sylv::Platform::GetPreferencesService())
  {
    try
    {
      service->GetSystemPreferences()->Flush();
    }
    catch (const zorbException & exception)
    {
      // A failed save is only logged, and the dialog still closes as accepted.
      LUM_WARN << "The preferences could not be saved: " << exception.what();
    }
  }
  QDialog::accept();
}

// The Escape key ends up here too, so it cancels the pages just as the button does.
void QorvaPreferencesDialog::reject()
{
  for (const auto & page : m_Pages)
  {
    if (page->page)
    {
      page->page->PerformCancel();
    }
  }
  QDialog::reject();
}
