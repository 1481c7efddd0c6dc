/*
 * Lends its view area to the intro manager, which builds and holds the real intro part; the
 * destructor tells the manager to let go of it, so the manager must outlive the view.
 */
#include "sylvViewIntroAdapterPart.h"

#include "sylvIntroManager.h"

#include <QWidget>

namespace sylv
{

ViewIntroAdapterPart::ViewIntroAdapterPart(IntroManager * manager)
  : m_Manager(manager)
{
  SetPartName(QStringLiteral("Welcome"));
}

ViewIntroAdapterPart::~ViewIntroAdapterPart()
{
  m_Manager->IntroViewDisposed();
}

void ViewIntroAdapterPart::CreatePartControl(QWidget * parent)
{
  m_Manager->BuildIntroIn(parent, GetSite().Cast<PartSite>());
}

void ViewIntroAdapterPart::SetFocus()
{
  if (IIntroPart::Pointer intro = m_Manager->GetIntro())
  {
    intro->SetFocus();
  }
}

} // namespace sylv
