#ifndef orvaXnatSessionTracker_h
#define orvaXnatSessionTracker_h

#include "orvaXnatSessionService.h"

#include "nubServiceTracker.h"

#include <QObject>

namespace orva
{

/** Follows the XNAT session service "org.orva.services.XnatSession" in a module context and
 *  tells when the session opens and when it is about to close.
 *
 *  Open() starts tracking: a session registered already, or registered later, is taken up; when
 *  it is open at that moment, Opened is emitted at once. From then on the session's own
 *  sessionOpened and sessionAboutToBeClosed become Opened and AboutToBeClosed; when the service
 *  is unregistered (or the tracker closes), AboutToBeClosed is emitted once more. Listeners
 *  therefore hear about the closing of a disposed session twice and must accept AboutToBeClosed
 *  for a session they have already let go. GUI thread only. */
class XnatSessionTracker : public QObject, public nub::ServiceTracker<zorbXnatSession>
{
  Q_OBJECT

public:
  explicit XnatSessionTracker(nub::ModuleContext * context);
  /** Stops tracking (AboutToBeClosed for a tracked session). */
  ~XnatSessionTracker() override;

  zorbXnatSession * AddingService(const nub::ServiceReference<zorbXnatSession> & reference) override;
  void RemovedService(const nub::ServiceReference<zorbXnatSession> & reference, zorbXnatSession * session) override;

signals:
  void Opened(zorbXnatSession * session);
  void AboutToBeClosed(zorbXnatSession * session);

private slots:
  void SessionOpened();
  void SessionAboutToBeClosed();

private:
  nub::ModuleContext * m_Context;
};

} // namespace orva

#endif
