#ifndef tarvicXnatHeldRequestWatch_h
#define tarvicXnatHeldRequestWatch_h

#include "tarvicXnatTestServer.h"

#include <QObject>

#include <atomic>
#include <thread>

namespace tarvic::testing
{

/** Tells a test, as the Qt signal `Held`, that the stand-in server now holds a request of the scope
 *  (a rule with "hold"), so that the test acts while the client waits for it, and then lets it go
 *  with XnatTestScope::Release: a "meanwhile" step driven by the request's arrival, never by a
 *  clock. A thread of its own waits for the server; the signal comes through the event loop of the
 *  thread that made the watch, so also inside a nested one (a client's waiting call, a dialog).
 *  Each held request is told once. Make the watch before the request is sent; the scope must
 *  outlive it.
 *
 *      scope.SetRules({ QJsonObject{ { "path", "files/a.txt$" }, { "hold", true } } });
 *      XnatHeldRequestWatch held(scope);
 *      QObject::connect(&held, &XnatHeldRequestWatch::Held, [&](const XnatLoggedRequest & request) {
 *        ... // the client waits for the request now
 *        scope.Release(request);
 *      });
 *      file->download(path); // returns once the released request is answered
 */
class XnatHeldRequestWatch : public QObject
{
  Q_OBJECT

public:
  explicit XnatHeldRequestWatch(const XnatTestScope & scope);
  /** Stops waiting (within a fraction of a second); requests still held stay held. */
  ~XnatHeldRequestWatch() override;

signals:
  void Held(const tarvic::testing::XnatLoggedRequest & request);

private:
  std::atomic<bool> m_Stopping{ false };
  std::thread m_Waiter;
};

} // namespace tarvic::testing

#endif
