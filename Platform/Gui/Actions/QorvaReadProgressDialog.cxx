/*
 * Shows how far a read has come and passes on the wish to stop it, once. SetFile and SetProgress
 * only change what is displayed; reject sets m_CancelRequested, after which SetFile leaves the
 * cancelling text in place while the bar may still move.
 */
#include "QorvaReadProgressDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace
{

// QProgressBar counts in int: a larger size_t is held at INT_MAX instead of turning negative.
int Clamped(std::size_t value)
{
  return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
}

} // namespace

QorvaReadProgressDialog::QorvaReadProgressDialog(QWidget * parent)
  : QDialog(parent)
  , m_File(new QLabel(this))
  , m_Bar(new QProgressBar(this))
  , m_Cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
  setObjectName(QStringLiteral("QorvaReadProgressDialog"));
  setWindowTitle(QStringLiteral("Reading files"));
  // Nothing else of the application takes input while a read is waited for.
  setWindowModality(Qt::ApplicationModal);
  m_File->setObjectName(QStringLiteral("QorvaReadProgressFile"));
  m_File->setMinimumWidth(360);
  m_Bar->setObjectName(QStringLiteral("QorvaReadProgressBar"));
  // A range of 0 to 0 makes Qt draw a busy bar, shown until a total is known.
  m_Bar->setRange(0, 0);
  m_Cancel->setObjectName(QStringLiteral("QorvaReadProgressCancel"));
  auto * buttons = new QDialogButtonBox(this);
  buttons->addButton(m_Cancel, QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &QorvaReadProgressDialog::reject);
  auto * layout = new QVBoxLayout(this);
  layout->addWidget(m_File);
  layout->addWidget(m_Bar);
  layout->addWidget(buttons);
}

QorvaReadProgressDialog::~QorvaReadProgressDialog() = default;

void QorvaReadProgressDialog::SetFile(const QString & name, int number, int count)
{
  if (m_CancelRequested)
  {
    return;
  }
  m_File->setText(count > 1 ? QStringLiteral("Reading %1 (%2 of %3)").arg(name).arg(number).arg(count)
                            : QStringLiteral("Reading %1").arg(name));
}

void QorvaReadProgressDialog::SetProgress(std::size_t done, std::size_t total)
{
  if (total == 0)
  {
    m_Bar->setRange(0, 0);
    return;
  }
  m_Bar->setRange(0, Clamped(total));
  // With done 50 and total 48 the bar is set to 48, since QProgressBar ignores a value outside its
  // range.
  m_Bar->setValue(Clamped(std::min(done, total)));
  m_Bar->setFormat(QStringLiteral("%v of %m files"));
}

void QorvaReadProgressDialog::reject()
{
  if (m_CancelRequested)
  {
    return;
  }
  // QDialog::reject is not called, so the dialog stays visible. The flag is set before the signal,
  // so a second Escape does not emit again.
  m_CancelRequested = true;
  m_Cancel->setEnabled(false);
  m_File->setText(QStringLiteral("Cancelling: nothing of the read is loaded"));
  emit CancelRequested();
}
