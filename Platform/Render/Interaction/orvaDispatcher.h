#ifndef orvaDispatcher_h
#define orvaDispatcher_h

#include "orvaDataInteractor.h"
#include "orvaDisplayInteractor.h"

#include <itkObject.h>

#include <vector>

namespace orva
{

class BaseRenderer;
class InteractionEvent;
class InteractionEventObserver;

/** The way of every interaction event of one renderer (BaseRenderer::GetDispatcher): its window
 *  hands it each mouse and key event, a replay hands it recorded ones. ProcessEvent
 *  1. asks the data interactors of the nodes the renderer shows (GetDataInteractors), until one
 *     takes the event;
 *  2. else lets the renderer's navigation (GetDisplayInteractor) have it;
 *  3. then tells every enabled InteractionEventObserver service of the process, with whether the
 *     event was taken.
 *  An exception thrown by an interactor or observer is logged and goes no further. GUI thread. */
class Dispatcher : public itk::Object
{
public:
  using Self = Dispatcher;
  using Superclass = itk::Object;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(Dispatcher, itk::Object);

  /** The dispatcher of `renderer` (which owns it). */
  static Pointer New(BaseRenderer * renderer);

  /** Handles an event of this dispatcher's renderer (events of other senders are refused);
   *  returns whether an interactor or the navigation took it. */
  bool ProcessEvent(InteractionEvent * event);

  DisplayInteractor * GetDisplayInteractor() { return &m_DisplayInteractor; }

  /** The interactors asked first, in order: those of the nodes in the renderer's storage that are
   *  visible in it, a higher "layer" (0 when unset) first, among equal layers the node added
   *  later first. */
  std::vector<DataInteractor::Pointer> GetDataInteractors() const;

  /** The enabled observers registered as "org.orva.InteractionEventObserver", in registry order. */
  static std::vector<InteractionEventObserver *> GetObservers();

protected:
  explicit Dispatcher(BaseRenderer * renderer);
  ~Dispatcher() override = default;

private:
  bool AskInteractors(InteractionEvent * event);
  bool AskNavigation(InteractionEvent * event);
  void TellObservers(const InteractionEvent * event, bool handled);

  BaseRenderer * m_Renderer;
  DisplayInteractor m_DisplayInteractor;
};

} // namespace orva

#endif
