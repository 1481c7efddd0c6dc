/*
 * Refuses the dock's own close and emits CloseRequested instead, leaving the hiding to the
 * receiver.
 */
#include "sylvViewDock.h"

#include <QCloseEvent>

namespace sylv
{

ViewDock::ViewDock(const QString & viewId, const QString & title, QWidget * parent)
  : QDockWidget(title, parent)
{
  setObjectName(viewId);
}

void ViewDock::closeEvent(QCloseEvent * event)
{
  event->ignore();
  emit CloseRequested();
}

} // namespace sylv
