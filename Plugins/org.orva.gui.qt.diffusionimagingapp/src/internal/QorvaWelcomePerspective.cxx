/*
 * Adds nothing to the layout, so the editor area stands alone.
 */
#include "QorvaWelcomePerspective.h"

void QorvaWelcomePerspective::BuildInitialLayout(const sylv::IPageLayout::Pointer &) {}
