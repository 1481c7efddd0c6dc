#ifndef orvaInteractionEventObserver_h
#define orvaInteractionEventObserver_h

#include "nubServiceInterface.h"

namespace orva
{

class InteractionEvent;

/** Hears every interaction event of every render window once the window's Dispatcher has
 *  processed it, without taking part in handling it (recorders, statistics, tutorials).
 *  An observer takes part by being registered as a service under this interface,
 *  "org.orva.InteractionEventObserver", in any module context:
 *
 *    m_Registration = nub::GetModuleContext()->RegisterService<orva::InteractionEventObserver>(observer, properties);
 *
 *  Observers are told on the GUI thread in the registry's order; a disabled observer is skipped. */
class InteractionEventObserver
{
public:
  virtual ~InteractionEventObserver() = default;

  /** `isHandled`: whether a data interactor or the window's navigation took the event. */
  virtual void Notify(const InteractionEvent * event, bool isHandled) = 0;

  void Enable() { m_Enabled = true; }
  void Disable() { m_Enabled = false; }
  bool IsEnabled() const { return m_Enabled; }

private:
  bool m_Enabled = true;
};

} // namespace orva

NUB_DECLARE_SERVICE_INTERFACE(orva::InteractionEventObserver, "org.orva.InteractionEventObserver")

#endif
