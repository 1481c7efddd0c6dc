/*
 * Routes an event through data interactors, then navigation, then observers. The first taker ends
 * the search, and an exception counts as not taken. The lists of interactors and observers are
 * built anew for every event, so nothing here has to follow changes to nodes, layers or
 * visibility.
 */
#include "orvaDispatcher.h"

#include "orvaBaseRenderer.h"
#include "orvaInteractionEvent.h"
#include "orvaInteractionEventObserver.h"

#include "lumlog.h"
#include "nubGetModuleContext.h"
#include "nubServiceTracker.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace orva
{
namespace
{

/** The observers of the process, followed from the first event on. */
nub::ServiceTracker<InteractionEventObserver> * ObserverTracker()
{
  static std::unique_ptr<nub::ServiceTracker<InteractionEventObserver>> tracker;
  // Without a module context no tracker is made and null is returned; the next call tries again.
  if (!tracker && nub::GetModuleContext() != nullptr)
  {
    tracker.reset(new nub::ServiceTracker<InteractionEventObserver>(nub::GetModuleContext()));
    tracker->Open();
  }
  return tracker.get();
}

// Turns an exception into false, so that ProcessEvent goes on to the next candidate.
template <typename Call>
bool Guarded(const char * what, Call call)
{
  try
  {
    return call();
  }
  catch (const std::exception & exception)
  {
    LUM_ERROR << what << " failed on an interaction event: " << exception.what();
  }
  catch (...)
  {
    LUM_ERROR << what << " failed on an interaction event.";
  }
  return false;
}

} // namespace

Dispatcher::Pointer Dispatcher::New(BaseRenderer * renderer)
{
  Pointer dispatcher = new Dispatcher(renderer);
  // ITK objects start with a reference count of one and the smart pointer adds another; dropping
  // one leaves the pointer as sole owner.
  dispatcher->UnRegister();
  return dispatcher;
}

Dispatcher::Dispatcher(BaseRenderer * renderer)
  : m_Renderer(renderer)
  , m_DisplayInteractor(renderer)
{
}

bool Dispatcher::ProcessEvent(InteractionEvent * event)
{
  if (event == nullptr || event->GetSender() != m_Renderer)
  {
    return false;
  }
  // Holds the event until the observers are told, even if a handler drops the last other
  // reference.
  const InteractionEvent::Pointer keep = event;
  const bool handled = this->AskInteractors(event) || this->AskNavigation(event);
  this->TellObservers(event, handled);
  return handled;
}

bool Dispatcher::AskInteractors(InteractionEvent * event)
{
  // The list holds smart pointers, so an interactor detached by a handler stays alive until the
  // loop ends.
  for (const DataInteractor::Pointer & interactor : this->GetDataInteractors())
  {
    if (Guarded(interactor->GetNameOfClass(), [&]() { return interactor->HandleEvent(event); }))
    {
      return true;
    }
  }
  return false;
}

bool Dispatcher::AskNavigation(InteractionEvent * event)
{
  return Guarded("The navigation", [&]() { return m_DisplayInteractor.HandleEvent(*event); });
}

void Dispatcher::TellObservers(const InteractionEvent * event, bool handled)
{
  // IsEnabled is read for all observers before the first is told, so switching one off from within
  // Notify takes effect with the next event.
  for (InteractionEventObserver * observer : GetObservers())
  {
    Guarded("An interaction event observer", [&]() {
      observer->Notify(event, handled);
      return true;
    });
  }
}

std::vector<DataInteractor::Pointer> Dispatcher::GetDataInteractors() const
{
  std::vector<std::pair<int, DataInteractor::Pointer>> ranked;
  const DataStorage * storage = m_Renderer->GetDataStorage();
  if (storage == nullptr)
  {
    return {};
  }
  DataStorage::SetOfObjects::ConstPointer nodes = storage->GetAll();
  for (const DataNode::Pointer & node : *nodes)
  {
    DataInteractor * interactor = DataInteractor::GetDataInteractorOf(node);
    if (interactor == nullptr || !node->IsVisible(m_Renderer))
    {
      continue;
    }
    int layer = 0;
    node->GetIntProperty("layer", layer, m_Renderer);
    ranked.emplace_back(layer, interactor);
  }
  // Later nodes first among equal layers: reverse, then a stable sort by layer.
  std::reverse(ranked.begin(), ranked.end());
  // Stored nodes A (layer 0), B (layer 1) and C (layer 0) are reversed to C, B, A and sorted to B,
  // C, A; an unstable sort could swap C and A.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto & a, const auto & b) { return a.first > b.first; });
  std::vector<DataInteractor::Pointer> interactors;
  for (const auto & entry : ranked)
  {
    interactors.push_back(entry.second);
  }
  return interactors;
}

std::vector<InteractionEventObserver *> Dispatcher::GetObservers()
{
  std::vector<InteractionEventObserver *> observers;
  if (nub::ServiceTracker<InteractionEventObserver> * tracker = ObserverTracker())
  {
    for (InteractionEventObserver * observer : tracker->GetServices())
    {
      if (observer != nullptr && observer->IsEnabled())
      {
        observers.push_back(observer);
      }
    }
  }
  return observers;
}

} // namespace orva
