/*
 * Hands the configurer on to the base advisor and leaves the menu bar it is given untouched.
 */
#include "QorvaActionBarAdvisor.h"

QorvaActionBarAdvisor::QorvaActionBarAdvisor(sylv::IActionBarConfigurer::Pointer configurer)
  : sylv::ActionBarAdvisor(configurer)
{
}

QorvaActionBarAdvisor::~QorvaActionBarAdvisor() = default;

void QorvaActionBarAdvisor::FillMenuBar(QMenuBar *) {}
