#ifndef QorvaXnatSessionRegistrar_h
#define QorvaXnatSessionRegistrar_h

#include "orvaXnatSessionService.h"

#include "nubServiceRegistration.h"

/** The session manager: the one XNAT session of the workbench, built from the connection
 *  preferences, published under "org.orva.services.XnatSession" through the plug-in's module
 *  context (where the tree browser's tracker follows it), opened and disposed of. It owns the
 *  session. GUI thread only.
 *
 *  Callers look the session up first (FindRegisteredSession), register a new one only when none
 *  is there, open it, and dispose of it when opening fails:
 *
 *    QorvaXnatSessionRegistrar & registrar = QorvaXnatSessionRegistrar::Instance();
 *    if (!QorvaXnatSessionRegistrar::FindRegisteredSession())
 *      registrar.RegisterNewSession();
 *    try { registrar.OpenRegisteredSession(); }
 *    catch (const zorbException &) { registrar.DisposeSession(); ... } */
class QorvaXnatSessionRegistrar
{
public:
  /** The one instance, made on first use. */
  static QorvaXnatSessionRegistrar & Instance();
  /** Unregisters and deletes a session still there. */
  ~QorvaXnatSessionRegistrar();
  QorvaXnatSessionRegistrar(const QorvaXnatSessionRegistrar &) = delete;
  QorvaXnatSessionRegistrar & operator=(const QorvaXnatSessionRegistrar &) = delete;

  /** The session registered through the plug-in's module context, or null when none is (or the
   *  plug-in is not started). */
  static zorbXnatSession * FindRegisteredSession();

  /** Builds a session from the connection preferences (the passwords from the credential store)
   *  and registers it, closed. A session registered before is disposed of first, so there is
   *  never more than one. Nothing happens while the plug-in is not started. */
  void RegisterNewSession();
  /** Opens the registered session unless it is open; the exceptions of zorbXnatSession::open
   *  pass unchanged. Nothing happens when no session is registered. */
  void OpenRegisteredSession();
  /** Closes the registered session (ending it on the server), unregisters it and deletes it.
   *  Nothing happens when none is registered. */
  void DisposeSession();

  /** Whether the session is waiting for the server in OpenRegisteredSession or DisposeSession.
   *  Meanwhile events go on being handled; calls that arrive then do not touch the session: a
   *  second open or register does nothing, and a disposal is done once the waiting call ends. */
  bool IsWaiting() const { return m_Waiting; }

private:
  QorvaXnatSessionRegistrar() = default;
  void DisposeNow();
  void EndWaiting();

  nub::ServiceRegistration<zorbXnatSession> m_Registration;
  zorbXnatSession * m_Session = nullptr;
  bool m_Waiting = false;
  bool m_DisposeWhenDone = false;
};

#endif
