/*
 * Shows the process's resident memory as text beside a coloured dot. A timer owned by the widget
 * calls UpdateMemoryUsage, which asks orva::MemoryUtilities for fresh figures, has FormatSize turn
 * them into text and restyles the dot; no figure is kept between two calls.
 */
#include "QorvaMemoryUsageIndicatorView.h"

#include "orvaMemoryUtilities.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

QorvaMemoryUsageIndicatorView::QorvaMemoryUsageIndicatorView(QWidget * parent, Qt::WindowFlags flags)
  : QWidget(parent, flags)
  , m_Mark(new QLabel(this))
  , m_Label(new QLabel(this))
{
  setObjectName(QStringLiteral("QorvaMemoryUsageIndicatorView"));
  auto * layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 0, 2, 0);
  layout->setSpacing(4);
  m_Mark->setFixedSize(10, 10);
  layout->addWidget(m_Mark);
  layout->addWidget(m_Label);
  setToolTip(QStringLiteral("Memory used by the application"));
  auto * timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &QorvaMemoryUsageIndicatorView::UpdateMemoryUsage);
  timer->start(1000);
  // The first timeout comes a second after the start, so this direct call fills the label until
  // then.
  UpdateMemoryUsage();
}

QorvaMemoryUsageIndicatorView::~QorvaMemoryUsageIndicatorView() = default;

QString QorvaMemoryUsageIndicatorView::GetText() const
{
  return m_Label->text();
}

QString QorvaMemoryUsageIndicatorView::FormatSize(double bytes)
{
  // The unit is chosen before rounding: 524288 bytes give "512 KB", and one byte short of a
  // megabyte still takes this branch and reads "1024 KB".
  if (bytes < 1024.0 * 1024.0)
  {
    return QStringLiteral("%1 KB").arg(bytes / 1024.0, 0, 'f', 0);
  }
  if (bytes < 1024.0 * 1024.0 * 1024.0)
  {
    return QStringLiteral("%1 MB").arg(bytes / (1024.0 * 1024.0), 0, 'f', 1);
  }
  return QStringLiteral("%1 GB").arg(bytes / (1024.0 * 1024.0 * 1024.0), 0, 'f', 2);
}

void QorvaMemoryUsageIndicatorView::UpdateMemoryUsage()
{
  const double used = static_cast<double>(orva::MemoryUtilities::GetProcessMemoryUsage());
  const double total = static_cast<double>(orva::MemoryUtilities::GetTotalSizeOfPhysicalRam());
  // An unknown total (0) gives a share of 0, which avoids the division, leaves the percentage out
  // of the text and turns the mark green.
  const double share = total > 0 ? used / total : 0.0;
  m_Label->setText(total > 0 ? QStringLiteral("%1 (%2%)").arg(FormatSize(used)).arg(share * 100.0, 0, 'f', 1)
                             : FormatSize(used));
  // The limits belong to the higher step: 4 GB of 16 GB is 0.25 and green, exactly 0.5 is orange
  // and exactly 0.65 is red.
  const QString colour = share < 0.5    ? QStringLiteral("#2e9b2e")
                         : share < 0.65 ? QStringLiteral("#e08a00")
                                        : QStringLiteral("#d02020");
  m_Mark->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 5px;").arg(colour));
}
