#include "orvaXnatSessionTracker.h"

namespace orva
{

XnatSessionTracker::XnatSessionTracker(nub::ModuleContext * context)
  : nub::ServiceTracker<zorbXnatSession>(context)
  , m_Context(context)
{
}

XnatSessionTracker::~XnatSessionTracker()
{
  Close();
}

zorbXnatSession * XnatSessionTracker::AddingService(const nub::ServiceReference<zorbXnatSession> & reference)
{
  zorbXnatSession * session = m_Context->GetService(reference);
  if (!session)
  {
    return nullptr;
  }
  if (session->isOpen())
  {
    emit Opened(session);
  }
  connect(session, &zorbXnatSession::sessionOpened, this, &XnatSessionTracker::SessionOpened);
  connect(session, &zorbXnatSession::sessionAboutToBeClosed, this, &XnatSessionTracker::SessionAboutToBeClosed);
  return session;
}

void XnatSessionTracker::RemovedService(const nub::ServiceReference<zorbXnatSession> & reference, zorbXnatSession * session)
{
  emit AboutToBeClosed(session);
  // A session that lives on after its service went is no longer this tracker's business.
  disconnect(session, nullptr, this, nullptr);
  m_Context->UngetService(reference);
}

void XnatSessionTracker::SessionOpened()
{
  emit Opened(qobject_cast<zorbXnatSession *>(sender()));
}

void XnatSessionTracker::SessionAboutToBeClosed()
{
  emit AboutToBeClosed(qobject_cast<zorbXnatSession *>(sender()));
}

} // namespace orva
