/*
 * Shows one checkbox and ties it to a boolean in the system preferences. CreateQtControl must run
 * before Update and PerformOk, which both dereference the checkbox it makes. Update loads the
 * stored choice into the checkbox; PerformOk puts the checkbox state back, in memory only, as it
 * does not flush.
 */
#include "sylvGeneralPreferencePage.h"

#include "sylvIPreferencesService.h"
#include "sylvPlatform.h"
#include "sylvWorkbenchPreferenceConstants.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace sylv
{

namespace
{

IPreferences::Pointer SystemPreferences()
{
  IPreferencesService * service = Platform::GetPreferencesService();
  return service ? service->GetSystemPreferences() : IPreferences::Pointer();
}

} // namespace

GeneralPreferencePage::GeneralPreferencePage() = default;

void GeneralPreferencePage::CreateQtControl(QWidget * parent)
{
  m_Control = new QWidget(parent);
  auto * layout = new QVBoxLayout(m_Control);
  m_ShowIntro = new QCheckBox(QStringLiteral("Show the welcome page at start-up"), m_Control);
  m_ShowIntro->setObjectName(QStringLiteral("showIntro"));
  layout->addWidget(m_ShowIntro);
  layout->addStretch(1);
}

bool GeneralPreferencePage::PerformOk()
{
  IPreferences::Pointer preferences = SystemPreferences();
  // Without a preferences service the pointer is null, and false tells the caller that the choice
  // was not stored.
  if (!preferences)
  {
    return false;
  }
  preferences->PutBool(QString::fromLatin1(WorkbenchPreferenceConstants::SHOW_INTRO), m_ShowIntro->isChecked());
  return true;
}

// Nothing to undo: the checkbox state reaches the preferences only in PerformOk.
void GeneralPreferencePage::PerformCancel() {}

void GeneralPreferencePage::Update()
{
  m_ShowIntro->setChecked(WorkbenchPreferenceConstants::IsIntroShownAtStart());
}

} // namespace sylv
