/*
 * Keeps one XNAT session alive between registration and disposal, with the registry handing it out
 * and m_Session owning it. Opening and closing can let other events run, so m_Waiting marks both
 * periods and turns calls that arrive then into no-ops or a postponed disposal. EndWaiting carries
 * out what was postponed after an open.
 */
#include "QorvaXnatSessionRegistrar.h"

#include "QorvaXnatConnectionPreferences.h"
#include "org_orva_gui_qt_xnatinterface_Activator.h"

#include "sylvPlatform.h"

#include <memory>

using orva::org_orva_gui_qt_xnatinterface_Activator;

QorvaXnatSessionRegistrar & QorvaXnatSessionRegistrar::Instance()
{
  static QorvaXnatSessionRegistrar instance;
  return instance;
}

QorvaXnatSessionRegistrar::~QorvaXnatSessionRegistrar()
{
  // Withdrawn before the delete, so that the registry cannot hand out a dangling pointer.
  if (m_Registration)
  {
    m_Registration.Unregister();
  }
  delete m_Session;
}

zorbXnatSession * QorvaXnatSessionRegistrar::FindRegisteredSession()
{
  nub::ModuleContext * context = org_orva_gui_qt_xnatinterface_Activator::GetXnatModuleContext();
  if (!context)
  {
    return nullptr;
  }
  const nub::ServiceReference<zorbXnatSession> reference = context->GetServiceReference<zorbXnatSession>();
  return reference ? context->GetService(reference) : nullptr;
}

void QorvaXnatSessionRegistrar::RegisterNewSession()
{
  // DisposeSession would only be postponed now, and m_Session would be overwritten while its
  // session is still in use.
  if (m_Waiting)
  {
    return;
  }
  DisposeSession();
  nub::ModuleContext * context = org_orva_gui_qt_xnatinterface_Activator::GetXnatModuleContext();
  const sylv::IPreferences::Pointer node = QorvaXnatConnectionPreferences::Node();
  sylv::ICredentialStore * store = sylv::Platform::GetCredentialStore();
  if (!context || !node || !store)
  {
    return;
  }
  // The unique_ptr frees the session if setting the proxy or registering throws; m_Session takes
  // over only after that.
  auto session = std::make_unique<zorbXnatSession>(QorvaXnatConnectionPreferences::LoginProfile(*node, *store));
  if (const std::optional<QNetworkProxy> proxy = QorvaXnatConnectionPreferences::Proxy(*node, *store))
  {
    session->setHttpNetworkProxy(*proxy);
  }
  m_Registration = context->RegisterService<zorbXnatSession>(session.get());
  m_Session = session.release();
}

void QorvaXnatSessionRegistrar::OpenRegisteredSession()
{
  nub::ModuleContext * context = org_orva_gui_qt_xnatinterface_Activator::GetXnatModuleContext();
  if (!context || !m_Registration || m_Waiting)
  {
    return;
  }
  zorbXnatSession * session = context->GetService(m_Registration.GetReference());
  if (session && !session->isOpen())
  {
    m_Waiting = true;
    try
    {
      session->open();
    }
    catch (...)
    {
      // Also on failure, so a disposal requested during the open runs before the caller's handler;
      // the handler's own DisposeSession then finds nothing registered.
      EndWaiting();
      throw;
    }
    EndWaiting();
  }
}

void QorvaXnatSessionRegistrar::EndWaiting()
{
  m_Waiting = false;
  if (m_DisposeWhenDone)
  {
    m_DisposeWhenDone = false;
    DisposeNow();
  }
}

void QorvaXnatSessionRegistrar::DisposeSession()
{
  // For example, a disposal during open() sets the flag and returns; once open() ends, EndWaiting
  // calls DisposeNow.
  if (m_Waiting)
  {
    m_DisposeWhenDone = true;
    return;
  }
  DisposeNow();
}

void QorvaXnatSessionRegistrar::DisposeNow()
{
  if (!m_Registration)
  {
    // A registration the registry ended by itself (its module went) leaves the session to delete.
    delete m_Session;
    m_Session = nullptr;
    return;
  }
  // Close first, so that listeners hear the session's own announcement before the registry's.
  m_Waiting = true;
  m_Session->close();
  m_Waiting = false;
  m_DisposeWhenDone = false; // asked for while this one ran
  m_Registration.Unregister();
  // An empty registration makes later checks see that no session is registered.
  m_Registration = nub::ServiceRegistration<zorbXnatSession>();
  delete m_Session;
  m_Session = nullptr;
}
