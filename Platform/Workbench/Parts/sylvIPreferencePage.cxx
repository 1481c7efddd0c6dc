/*
 * Supplies an empty default Init() and converts between untyped control pointers and QWidget for
 * Qt pages.
 */
#include "sylvIPreferencePage.h"

#include <QWidget>

namespace sylv
{

void IPreferencePage::Init(IWorkbench *) {}

void IQtPreferencePage::CreateControl(void * parent)
{
  CreateQtControl(static_cast<QWidget *>(parent));
}

void * IQtPreferencePage::GetControl() const
{
  return GetQtControl();
}

} // namespace sylv
