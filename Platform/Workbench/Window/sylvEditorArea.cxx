/*
 * Stacks a placeholder and a tab widget and shows one of them, depending on whether there are
 * tabs. Adding and removing parts both end in UpdateFront, which picks the front widget and
 * decides whether the tab bar may hide. A close button only emits CloseRequested; the tab stays
 * until RemovePart is called.
 */
#include "sylvEditorArea.h"

#include <QStackedLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>

namespace sylv
{

EditorArea::EditorArea(QWidget * parent)
  : QWidget(parent)
  , m_Layout(new QStackedLayout(this))
  , m_Placeholder(new QWidget(this))
  , m_Tabs(new QTabWidget(this))
{
  setObjectName(QStringLiteral("sylvEditorArea"));
  m_Placeholder->setObjectName(QStringLiteral("sylvEditorAreaPlaceholder"));
  m_Placeholder->setAutoFillBackground(true);
  QPalette palette = m_Placeholder->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Dark));
  m_Placeholder->setPalette(palette);
  m_Tabs->setDocumentMode(true);
  m_Tabs->setTabBarAutoHide(true);
  m_Tabs->setTabsClosable(true);
  m_Layout->addWidget(m_Placeholder);
  m_Layout->addWidget(m_Tabs);
  // Passes on the container rather than the index, since indexes shift when tabs are removed.
  connect(m_Tabs, &QTabWidget::tabCloseRequested, this, [this](int index) { emit CloseRequested(m_Tabs->widget(index)); });
  UpdateFront();
}

void EditorArea::AddPart(QWidget * container, const QString & title, const QIcon & icon, bool closable)
{
  const int index = m_Tabs->addTab(container, icon, title);
  if (!closable)
  {
    // setTabsClosable gives every tab a button, and its side depends on the style, so both sides
    // are cleared.
    m_Tabs->tabBar()->setTabButton(index, QTabBar::RightSide, nullptr);
    m_Tabs->tabBar()->setTabButton(index, QTabBar::LeftSide, nullptr);
  }
  // UpdateFront reads this property, so it must be set before the call below.
  container->setProperty("sylvClosable", closable);
  m_Tabs->setCurrentIndex(index);
  UpdateFront();
}

void EditorArea::RemovePart(QWidget * container)
{
  const int index = m_Tabs->indexOf(container);
  if (index >= 0)
  {
    m_Tabs->removeTab(index);
    // removeTab does not delete the page widget; clearing the parent hands its ownership to the
    // caller.
    container->setParent(nullptr);
  }
  UpdateFront();
}

void EditorArea::ShowPart(QWidget * container)
{
  const int index = m_Tabs->indexOf(container);
  if (index >= 0)
  {
    m_Tabs->setCurrentIndex(index);
  }
}

bool EditorArea::Contains(const QWidget * container) const
{
  return m_Tabs->indexOf(const_cast<QWidget *>(container)) >= 0;
}

QWidget * EditorArea::CurrentPart() const
{
  return m_Tabs->currentWidget();
}

int EditorArea::GetPartCount() const
{
  return m_Tabs->count();
}

void EditorArea::UpdateFront()
{
  // A closable tab (the intro) keeps the tab bar, so that its close button is always there.
  bool closable = false;
  for (int i = 0; i < m_Tabs->count(); ++i)
  {
    closable = closable || m_Tabs->widget(i)->property("sylvClosable").toBool();
  }
  // A single tab that is not closable hides the bar, while a single closable one keeps it.
  m_Tabs->setTabBarAutoHide(!closable);
  m_Layout->setCurrentWidget(m_Tabs->count() > 0 ? static_cast<QWidget *>(m_Tabs) : m_Placeholder);
}

} // namespace sylv
