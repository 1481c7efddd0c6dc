/*
 * Loads an event configuration, stores it and then tells the subclass through
 * ConfigurationChanged.
 */
#include "orvaInteractionEventHandler.h"

#include "orvaInteractionResource.h"

#include "lumlog.h"

namespace orva
{

bool InteractionEventHandler::SetEventConfig(const std::string & file, const nub::Module * module)
{
  QByteArray bytes;
  std::string error;
  // Parsing into a local leaves m_EventConfig untouched on failure; the || skips parsing when the
  // bytes could not be read.
  EventConfig config;
  if (!ReadInteractionFile(file, module, bytes, error) || !config.Read(bytes, error))
  {
    LUM_ERROR << "Event configuration " << file << " of " << this->GetNameOfClass() << " not loaded: " << error;
    return false;
  }
  this->SetEventConfig(config);
  return true;
}

void InteractionEventHandler::SetEventConfig(const EventConfig & config)
{
  m_EventConfig = config;
  // Called after the assignment, so an override sees the new configuration.
  this->ConfigurationChanged();
}

} // namespace orva
