/*
 * Forwards the workbench's widget-building call to the view's own CreateViewControls.
 */
#include "sylvQtViewPart.h"

namespace sylv
{

QtViewPart::QtViewPart() = default;

void QtViewPart::CreatePartControl(QWidget * parent)
{
  CreateViewControls(parent);
}

} // namespace sylv
