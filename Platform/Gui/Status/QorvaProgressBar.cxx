/*
 * Draws the shared progress count in a QProgressBar and hides itself when there is nothing to
 * show. It registers with orva::ProgressBar while it lives and is then driven through SetProgress.
 */
#include "QorvaProgressBar.h"

#include <QHBoxLayout>
#include <QProgressBar>

QorvaProgressBar::QorvaProgressBar(QWidget * parent, const char * name)
  : QWidget(parent)
  , m_ProgressBar(new QProgressBar(this))
{
  setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("QorvaProgressBar"));
  auto * layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_ProgressBar);
  m_ProgressBar->setMaximumWidth(200);
  m_ProgressBar->setRange(0, 1);
  m_ProgressBar->setValue(0);
  // Registering calls SetProgress at once, so the bar must exist by now; with no work under way
  // this hides the widget.
  orva::ProgressBar::GetInstance()->RegisterImplementation(this);
}

QorvaProgressBar::~QorvaProgressBar()
{
  // The registry holds plain pointers, so the widget has to leave it before it is gone.
  orva::ProgressBar::GetInstance()->UnregisterImplementation(this);
}

void QorvaProgressBar::SetProgress(unsigned int done, unsigned int total)
{
  if (total == 0)
  {
    // A range of 0 to 0 would make Qt show its moving busy display, hence 0 to 1.
    m_ProgressBar->setRange(0, 1);
    m_ProgressBar->setValue(0);
    hide();
    return;
  }
  m_ProgressBar->setRange(0, static_cast<int>(total));
  m_ProgressBar->setValue(static_cast<int>(done));
  show();
}

void QorvaProgressBar::SetPercentageVisible(bool visible)
{
  m_ProgressBar->setTextVisible(visible);
}
