#ifndef orvaInteractionEventHandler_h
#define orvaInteractionEventHandler_h

#include "orvaEventConfig.h"

#include <itkObject.h>

#include <string>

namespace nub
{
class Module;
}

namespace orva
{

/** The base of whatever handles interaction events by name: it holds the EventConfig that turns
 *  events into the input names its state machine knows, and the parameters that configuration
 *  carries. */
class InteractionEventHandler : public itk::Object
{
public:
  using Self = InteractionEventHandler;
  using Superclass = itk::Object;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(InteractionEventHandler, itk::Object);

  /** Reads the configuration from the resource `file` of `module`
   *  (nub::ModuleRegistry::GetModule("OrvaTubeGraph")), or from the file `file` when no module is
   *  given. On failure logs the reason, keeps the configuration it had and returns false. */
  bool SetEventConfig(const std::string & file, const nub::Module * module = nullptr);
  void SetEventConfig(const EventConfig & config);
  const EventConfig & GetEventConfig() const { return m_EventConfig; }

protected:
  InteractionEventHandler() = default;
  ~InteractionEventHandler() override = default;

  /** Called after the configuration changed (a handler reads its parameters here). */
  virtual void ConfigurationChanged() {}

private:
  EventConfig m_EventConfig;
};

} // namespace orva

#endif
