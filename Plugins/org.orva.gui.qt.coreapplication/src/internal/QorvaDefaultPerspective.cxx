/*
 * Adds nothing to the page layout, so the perspective starts without views.
 */
#include "QorvaDefaultPerspective.h"

void QorvaDefaultPerspective::BuildInitialLayout(const sylv::IPageLayout::Pointer &) {}
