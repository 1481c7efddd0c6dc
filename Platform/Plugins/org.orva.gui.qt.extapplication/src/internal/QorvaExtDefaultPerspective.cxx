/*
 * Lays out the default perspective, giving the data manager a 0.25 share beside the editor area.
 */
#include "QorvaExtDefaultPerspective.h"

#include "QorvaAbstractView.h"

void QorvaExtDefaultPerspective::BuildInitialLayout(const sylv::IPageLayout::Pointer & layout)
{
  layout->AddView(QorvaAbstractView::DATA_MANAGER_VIEW_ID, sylv::IPageLayout::LEFT, 0.25f, layout->GetEditorArea());
}
