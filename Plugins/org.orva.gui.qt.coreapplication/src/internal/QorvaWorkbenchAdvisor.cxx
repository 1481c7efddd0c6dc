/*
 * Switches on saving and restoring for the workbench and answers its questions about the window
 * advisor and the first perspective.
 */
#include "QorvaWorkbenchAdvisor.h"

#include "QorvaWorkbenchWindowAdvisor.h"

const QString QorvaWorkbenchAdvisor::DEFAULT_PERSPECTIVE_ID = QStringLiteral("org.orva.tessel.defaultperspective");

QorvaWorkbenchAdvisor::~QorvaWorkbenchAdvisor() = default;

void QorvaWorkbenchAdvisor::Initialize(sylv::IWorkbenchConfigurer::Pointer configurer)
{
  // The base class initialises first, so the setting made after it is the one that stands.
  sylv::QtWorkbenchAdvisor::Initialize(configurer);
  configurer->SetSaveAndRestore(true);
}

sylv::WorkbenchWindowAdvisor * QorvaWorkbenchAdvisor::CreateWindowAdvisor(
  sylv::IWorkbenchWindowConfigurer::Pointer configurer)
{
  return new QorvaWorkbenchWindowAdvisor(configurer);
}

QString QorvaWorkbenchAdvisor::InitialPerspectiveId()
{
  return DEFAULT_PERSPECTIVE_ID;
}
